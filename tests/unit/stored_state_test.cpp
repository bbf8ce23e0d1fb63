/*
 * Tests how the processor saves its parameters as a framed XML blob and how it restores one. Each
 * restore case starts from program 3 and takes a save as a host would. It then feeds the case's
 * blob to setStateInformation and compares the six plain values, read through plainValues in
 * parameterIds order, with the case's expected values. Where a case gives one, it also compares
 * the XML text of the next save. Helpers build XML texts and damaged blobs; framedXml, xmlTextOf
 * and the default texts come from the shared test header. Further tests cover the default save,
 * bare children, moves after a restore, and restores that must notify no listener.
 */
#include "processor/PluginProcessor.h"
#include "../common/StoredStateBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace quorin::test;

namespace
{
using Values = std::array<float, 6>; // plain values in parameter order

// Values is indexed by position in this array, so plainValues and with only work while both keep
// the same parameter order.
const char* const parameterIds[] = { "melt", "grime", "abyss", "mix", "inputGain", "outputGain" };
// Plain values of a new instance; the case whose L runs past the blob expects these because it
// still reads the whole default text.
const Values defaults { 0.0f, 0.0f, 0.0f, 100.0f, 50.0f, 50.0f };
// A restore that sets nothing must leave exactly these values, since every case calls
// setCurrentProgram (3) first.
const Values cosmicVoid { 10.0f, 5.0f, 90.0f, 60.0f, 50.0f, 50.0f }; // program 3, where each case starts

Values plainValues (QuorinFXAudioProcessor& processor)
{
    Values values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = processor.apvts.getRawParameterValue (parameterIds[i])->load();

    return values;
}

// Returns a copy with the slot whose id matches replaced; the comparison is case-sensitive, and an
// id not in parameterIds leaves the copy unchanged.
Values with (Values values, const char* id, float value)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (juce::String (parameterIds[i]) == id)
            values[i] = value;

    return values;
}

// The XML of a state with program 3's values as stored, in the order a save
// writes them, with one "value" text swapped for the case's.
juce::String cosmicVoidXml (const juce::String& id = {}, const juce::String& valueText = {}, const juce::String& root = "Parameters")
{
    // Ids sorted alphabetically; the expected next-save texts below compare against this exact
    // order.
    const std::pair<const char*, const char*> children[] = {
        { "abyss", "90.0" }, { "grime", "5.0" }, { "inputGain", "50.0" },
        { "melt", "10.0" },  { "mix", "60.0" },  { "outputGain", "50.0" },
    };

    // The root name is a parameter so that cases can try "parameters" and "Settings" as well as
    // the usual one.
    auto xml = juce::String (xmlDeclaration) + "<" + root + ">";

    for (const auto& [childId, text] : children)
        xml << "<PARAM id=\"" << childId << "\" value=\"" << (id == childId ? valueText : juce::String (text)) << "\"/>";

    return xml + "</" + root + ">";
}

// The same part with another text length L (offset 4).
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    // Writes L little-endian into bytes 4 to 7: e.g. 0x80000104 becomes 04 01 00 80, which sets
    // bit 31.
    for (int i = 0; i < 4; ++i)
        block[(size_t) (4 + i)] = static_cast<char> ((length >> (8 * i)) & 0xff);
    return block;
}

juce::MemoryBlock truncated (juce::MemoryBlock block, size_t size)
{
    // Keeps only the first size bytes, e.g. 100 stops inside the XML and 8 leaves no text after
    // the length.
    block.setSize (size);
    return block;
}

juce::MemoryBlock bytes (const char* text, size_t size)
{
    // Takes an explicit size, so raw bytes are kept as given and the block does not stop at a zero
    // byte.
    return { text, size };
}

// Opens depth elements and closes neither them nor the root, so the text is both very deep and
// unterminated.
juce::String nested (int depth)
{
    std::string xml (xmlDeclaration);
    xml += "<Parameters>";

    for (int i = 0; i < depth; ++i)
        xml += "<a>";

    return xml;
}

// One restore case: the blob given to setStateInformation, the plain values that must follow, and
// optionally the next save's text.
struct RestoreCase
{
    const char* label;
    juce::MemoryBlock blob;
    Values expected;
    juce::String expectedNextSave; // the XML text of the next save; empty: not checked
};

// Each case starts from program 3 with its values already written into the
// tree (as after a host's save), restores the blob and saves again.
std::vector<RestoreCase> restoreCases()
{
    // Every parameter named, in parameterIds order rather than the alphabetical order a save uses,
    // with values unlike program 3's.
    const auto inDeclarationOrder = juce::String (xmlDeclaration)
                                  + "<Parameters><PARAM id=\"melt\" value=\"12.5\"/><PARAM id=\"grime\" value=\"20.0\"/>"
                                    "<PARAM id=\"abyss\" value=\"30.0\"/><PARAM id=\"mix\" value=\"40.0\"/>"
                                    "<PARAM id=\"inputGain\" value=\"45.0\"/><PARAM id=\"outputGain\" value=\"55.0\"/></Parameters>";
    const auto meltOnly = juce::String (xmlDeclaration) + "<Parameters><PARAM id=\"melt\" value=\"20\"/></Parameters>";
    // A parameter that the state does not name keeps its value and gets a child
    // with its "id" alone (unchanged since the host's save, nothing to write).
    const auto meltOnlySaved = juce::String (xmlDeclaration)
                             + "<Parameters><PARAM id=\"melt\" value=\"20\"/><PARAM id=\"abyss\"/><PARAM id=\"grime\"/>"
                               "<PARAM id=\"inputGain\"/><PARAM id=\"mix\"/><PARAM id=\"outputGain\"/></Parameters>";
    // A root with no children at all; after the restore the next save writes an id-only child for
    // every parameter (allBare).
    const auto noChildren = juce::String (xmlDeclaration) + "<Parameters/>";
    const auto allBare = juce::String (xmlDeclaration)
                       + "<Parameters><PARAM id=\"abyss\"/><PARAM id=\"grime\"/><PARAM id=\"inputGain\"/>"
                         "<PARAM id=\"melt\"/><PARAM id=\"mix\"/><PARAM id=\"outputGain\"/></Parameters>";
    // A second mix child is appended after outputGain, so the later text (70) must win.
    const auto twoMix = cosmicVoidXml().replace ("</Parameters>", "<PARAM id=\"mix\" value=\"70.0\"/></Parameters>");
    const auto mixWithoutValue = cosmicVoidXml().replace ("<PARAM id=\"mix\" value=\"60.0\"/>", "<PARAM id=\"mix\"/>");
    // The bare child comes first and the valued one later; the reverse order follows in
    // valuedThenBare.
    const auto bareThenValued = cosmicVoidXml().replace ("<PARAM id=\"mix\" value=\"60.0\"/>",
                                                         "<PARAM id=\"mix\"/><PARAM id=\"mix\" value=\"70.0\"/>");
    const auto valuedThenBare = cosmicVoidXml().replace ("<PARAM id=\"mix\" value=\"60.0\"/>",
                                                         "<PARAM id=\"mix\" value=\"70.0\"/><PARAM id=\"mix\"/>");
    // An extra attribute, an unknown element, an id in the wrong case, a PARAM with no id, and
    // otherwise program 3's values; the values must stay cosmicVoid and the next save must keep
    // every stranger as written.
    const auto strangers = juce::String (xmlDeclaration)
                         + "<Parameters look=\"dark\"><PARAM id=\"melt\" value=\"10.0\" note=\"x\"/><Extra id=\"zzz\"><Deeper/></Extra>"
                           "<PARAM id=\"MELT\" value=\"99.0\"/><PARAM value=\"1.0\"/><PARAM id=\"abyss\" value=\"90.0\"/>"
                           "<PARAM id=\"grime\" value=\"5.0\"/><PARAM id=\"inputGain\" value=\"50.0\"/><PARAM id=\"mix\" value=\"60.0\"/>"
                           "<PARAM id=\"outputGain\" value=\"50.0\"/></Parameters>";
    // Base for the damaged-blob cases: a well-framed default state that restores to defaults when
    // it is read.
    const auto defaultPart = framedXml (defaultStateXml);

    // The "33.33" case lands on the 0.1 grid as 0.1f * 333, and its next save writes that float's
    // double text instead of the stored one. A case whose expectedNextSave is {} checks values
    // only. The damaged-framing, bad-XML, deep-nesting and cut-character cases expect cosmicVoid,
    // meaning the blob is refused as a whole. The "L beyond the blob" case expects defaults,
    // because the text that is there is still read.
    return {
        { "children in declaration order: kept in that order", framedXml (inDeclarationOrder),
          { 12.5f, 20.0f, 30.0f, 40.0f, 45.0f, 55.0f }, inDeclarationOrder },
        { "only melt: the others keep their values", framedXml (meltOnly),
          with (cosmicVoid, "melt", 20.0f), meltOnlySaved },
        { "no children: every parameter keeps its value", framedXml (noChildren), cosmicVoid, allBare },
        { "\"45\" is kept as written", framedXml (cosmicVoidXml ("melt", "45")),
          with (cosmicVoid, "melt", 45.0f), cosmicVoidXml ("melt", "45") },
        { "\"33.33\" goes onto the grid", framedXml (cosmicVoidXml ("melt", "33.33")),
          with (cosmicVoid, "melt", 0.1f * 333.0f), cosmicVoidXml ("melt", "33.29999923706055") },
        // The parameter holds 0.1f * 77, which the text reads as within rounding.
        { "\"7.7\" is kept as written", framedXml (cosmicVoidXml ("melt", "7.7")),
          with (cosmicVoid, "melt", 0.1f * 77.0f), cosmicVoidXml ("melt", "7.7") },
        { "\"10.000001\" reads as melt's 10: kept as written", framedXml (cosmicVoidXml ("melt", "10.000001")),
          cosmicVoid, cosmicVoidXml ("melt", "10.000001") },
        { "\"abc\" reads as 0", framedXml (cosmicVoidXml ("mix", "abc")), with (cosmicVoid, "mix", 0.0f), {} },
        { "\"250\" is limited to 100", framedXml (cosmicVoidXml ("melt", "250")), with (cosmicVoid, "melt", 100.0f), {} },
        { "\"-4\" is limited to 0", framedXml (cosmicVoidXml ("mix", "-4")), with (cosmicVoid, "mix", 0.0f), {} },
        { "\"nan\" reads as no number", framedXml (cosmicVoidXml ("mix", "nan")), with (cosmicVoid, "mix", 0.0f),
          cosmicVoidXml ("mix", "0.0") },
        { "\"-NaN\" reads as no number", framedXml (cosmicVoidXml ("mix", " -NaN")), with (cosmicVoid, "mix", 0.0f), {} },
        { "\"inf\" is limited to 100", framedXml (cosmicVoidXml ("melt", "inf")), with (cosmicVoid, "melt", 100.0f), {} },
        { "\"-inf\" is limited to 0", framedXml (cosmicVoidXml ("mix", "-inf")), with (cosmicVoid, "mix", 0.0f), {} },
        { "\"1e999\" is limited to 100", framedXml (cosmicVoidXml ("melt", "1e999")), with (cosmicVoid, "melt", 100.0f), {} },
        { "\"1e300\" (past the float range) is limited to 100", framedXml (cosmicVoidXml ("melt", "1e300")),
          with (cosmicVoid, "melt", 100.0f), {} },
        { "an exponent of eleven digits", framedXml (cosmicVoidXml ("melt", "1e99999999999")), with (cosmicVoid, "melt", 100.0f), {} },
        { "zero with an exponent of eleven digits", framedXml (cosmicVoidXml ("mix", "0e99999999999")), with (cosmicVoid, "mix", 0.0f), {} },
        { "a tiny value with an exponent of eleven digits", framedXml (cosmicVoidXml ("mix", "5e-99999999999")),
          with (cosmicVoid, "mix", 0.0f), {} },
        { "root \"parameters\": accepted, and saved under that name", framedXml (cosmicVoidXml ("melt", "45.0", "parameters")),
          with (cosmicVoid, "melt", 45.0f), cosmicVoidXml ("melt", "45.0", "parameters") },
        { "another root name: ignored", framedXml (cosmicVoidXml ("melt", "45.0", "Settings")), cosmicVoid, {} },
        { "two \"mix\" children: the later wins, both stay", framedXml (twoMix), with (cosmicVoid, "mix", 70.0f), twoMix },
        { "a child without \"value\": back to the default, which the next save writes", framedXml (mixWithoutValue),
          with (cosmicVoid, "mix", 100.0f), cosmicVoidXml ("mix", "100.0") },
        { "a bare \"mix\", then one with a value: the later wins, both stay as stored", framedXml (bareThenValued),
          with (cosmicVoid, "mix", 70.0f), bareThenValued },
        { "a \"mix\" with a value, then a bare one: the default wins and is written", framedXml (valuedThenBare),
          with (cosmicVoid, "mix", 100.0f),
          valuedThenBare.replace ("<PARAM id=\"mix\"/>", "<PARAM id=\"mix\" value=\"100.0\"/>") },
        { "what matches nothing stays in the state", framedXml (strangers), cosmicVoid, strangers },
        { "truncated in the middle of the XML", truncated (defaultPart, 100), cosmicVoid, {} },
        { "wrong magic number", framedXml (defaultStateXml, 0x21324357), cosmicVoid, {} },
        { "L of 0", withLength (defaultPart, 0), cosmicVoid, {} },
        { "L with bit 31 set", withLength (defaultPart, 0x80000104), cosmicVoid, {} },
        { "L beyond the blob: the text that is there is read", withLength (defaultPart, 0x7fffff00), defaults, {} },
        { "8 bytes only", truncated (defaultPart, 8), cosmicVoid, {} },
        { "not XML", framedXml ("Parameters melt=45"), cosmicVoid, {} },
        { "nested 100000 levels deep", framedXml (nested (100000)), cosmicVoid, {} },
        { "a document type (entity expansion)", framedXml (juce::String (xmlDeclaration) + "<!DOCTYPE Parameters [<!ENTITY a \"b\">]>"
                                                          + cosmicVoidXml().fromFirstOccurrenceOf ("?> ", false, false)),
          cosmicVoid, {} },
        { "a cut multi-byte character", framedXml (cosmicVoidXml ("melt", "45.0").replace ("<PARAM id=\"mix\"", "\xE2\x82<PARAM id=\"mix\"")),
          cosmicVoid, {} },
        { "a character cut at the very end", bytes ("\x56\x43\x32\x21\x02\x00\x00\x00<\xF0", 10), cosmicVoid, {} },
    };
}
} // namespace

TEST (StoredState, NewInstanceWritesTheDefaultBytes)
{
    QuorinFXAudioProcessor processor;
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    const auto expected = framedXml (defaultStateXml);
    // Pins the shared default frame's size, so a change to the default text is caught before the
    // byte comparison below.
    ASSERT_EQ (expected.getSize(), 269u);
    EXPECT_EQ (saved, expected) << xmlTextOf (saved);

    // Restoring it changes nothing, and the next save is the same again.
    QuorinFXAudioProcessor other;
    // Restoring into a second instance checks that a save and a restore together change nothing.
    other.setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    other.getStateInformation (again);
    EXPECT_EQ (again, expected);
}

TEST (StoredState, SaveReplacesWhatTheBlockHeld)
{
    QuorinFXAudioProcessor processor;
    // The block starts with 9 stray bytes; the save must replace them entirely rather than append
    // after them.
    juce::MemoryBlock saved ("left over", 9);
    processor.getStateInformation (saved);
    EXPECT_EQ (saved, framedXml (defaultStateXml));
}

TEST (StoredState, RestoreRules)
{
    for (const auto& c : restoreCases())
    {
        SCOPED_TRACE (c.label);
        QuorinFXAudioProcessor processor;
        // Program 3 gives the cosmicVoid values that the expected arrays are built from.
        processor.setCurrentProgram (3);
        juce::MemoryBlock hostSave;
        // The save writes program 3's values into the state tree, which is why a parameter a blob
        // does not name later saves as a bare, id-only child.
        processor.getStateInformation (hostSave);

        processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());

        const auto values = plainValues (processor);

        for (size_t i = 0; i < values.size(); ++i)
        {
            // A nan or inf text must never reach a parameter; the clamp and no-number cases rely
            // on this.
            EXPECT_TRUE (std::isfinite (values[i])) << parameterIds[i];
            EXPECT_FLOAT_EQ (values[i], c.expected[i]) << parameterIds[i];
        }

        // A restore must not change the current program, whatever the blob holds.
        EXPECT_EQ (processor.getCurrentProgram(), 3);

        juce::MemoryBlock next;
        processor.getStateInformation (next);

        // Cases with an empty expectedNextSave check values only.
        if (c.expectedNextSave.isNotEmpty())
        {
            EXPECT_EQ (xmlTextOf (next), c.expectedNextSave);
        }
    }
}

// A state that named only "melt" saves the other parameters as bare children,
// and a new instance restoring that gives them their defaults.
TEST (StoredState, BareChildrenRestoreDefaults)
{
    QuorinFXAudioProcessor first;
    first.setCurrentProgram (3);
    juce::MemoryBlock hostSave;
    // Writes program 3 into the tree so that the restore below leaves the five unnamed parameters
    // as bare children.
    first.getStateInformation (hostSave);

    const auto meltOnly = framedXml (juce::String (xmlDeclaration) + "<Parameters><PARAM id=\"melt\" value=\"20\"/></Parameters>");
    first.setStateInformation (meltOnly.getData(), (int) meltOnly.getSize());
    juce::MemoryBlock saved;
    // This save holds melt's value plus id-only children for the other five parameters.
    first.getStateInformation (saved);

    QuorinFXAudioProcessor second;
    // Program 3 is set first so that a bare child is seen resetting to the default (e.g. abyss 90
    // becomes 0), not just keeping it.
    second.setCurrentProgram (3);
    second.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto values = plainValues (second);
    const Values expected { 20.0f, 0.0f, 0.0f, 100.0f, 50.0f, 50.0f };

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i], expected[i]) << parameterIds[i];
}

// A parameter that moved since the tree last wrote it (no save in between)
// keeps its value, and its new child carries that value.
TEST (StoredState, UnnamedParameterMovedSinceTheLastWriteGetsItsValueWritten)
{
    QuorinFXAudioProcessor processor;
    processor.setCurrentProgram (3);
    juce::MemoryBlock hostSave;
    processor.getStateInformation (hostSave);
    // Normalised 0.3 on mix's 0..100 range is plain 30; there is no save after the move, so the
    // tree still holds 60.
    processor.apvts.getParameter ("mix")->setValueNotifyingHost (0.3f);

    const auto meltOnly = framedXml (juce::String (xmlDeclaration) + "<Parameters><PARAM id=\"melt\" value=\"20\"/></Parameters>");
    processor.setStateInformation (meltOnly.getData(), (int) meltOnly.getSize());

    const auto values = plainValues (processor);
    // Mix keeps 30 rather than program 3's 60, and melt takes the blob's 20.
    const Values expected { 20.0f, 5.0f, 90.0f, 30.0f, 50.0f, 50.0f };

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i], expected[i]) << parameterIds[i];

    juce::MemoryBlock next;
    processor.getStateInformation (next);
    // Mix's child carries 30.0 because its value differs from what the tree last held; the others
    // are bare.
    EXPECT_EQ (xmlTextOf (next), juce::String (xmlDeclaration)
                                     + "<Parameters><PARAM id=\"melt\" value=\"20\"/><PARAM id=\"abyss\"/><PARAM id=\"grime\"/>"
                                       "<PARAM id=\"inputGain\"/><PARAM id=\"mix\" value=\"30.0\"/><PARAM id=\"outputGain\"/></Parameters>");
}

// After a restore each parameter is still tied to its own child: a later move
// is written over the stored text, into a child that had no "value", and not
// into an earlier child with the same "id".
TEST (StoredState, MovesAfterARestoreAreWrittenIntoTheParametersChildren)
{
    QuorinFXAudioProcessor processor;
    const auto blob = framedXml (juce::String (xmlDeclaration)
                                 + "<Parameters><PARAM id=\"mix\" value=\"60.0\"/><PARAM id=\"melt\" value=\"7.7\"/>"
                                   "<PARAM id=\"mix\"/></Parameters>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Dividing by 100 gives the normalised value for these 0..100 ranges, e.g. 45.7 becomes 0.457.
    for (const auto& [id, plain] : { std::pair { "melt", 7.8f }, std::pair { "mix", 45.7f }, std::pair { "abyss", 0.1f } })
        processor.apvts.getParameter (id)->setValueNotifyingHost (plain / 100.0f);

    juce::MemoryBlock next;
    processor.getStateInformation (next);
    // Melt's text is overwritten with its new float, the second (bare) mix child takes 45.7 while
    // the first keeps 60.0, and abyss, absent from the blob, gets a new child.
    EXPECT_EQ (xmlTextOf (next), juce::String (xmlDeclaration)
                                     + "<Parameters><PARAM id=\"mix\" value=\"60.0\"/><PARAM id=\"melt\" value=\"7.800000190734863\"/>"
                                       "<PARAM id=\"mix\" value=\"45.70000076293945\"/><PARAM id=\"abyss\" value=\"0.1000000014901161\"/>"
                                       "<PARAM id=\"grime\"/><PARAM id=\"inputGain\"/><PARAM id=\"outputGain\"/></Parameters>");
}

// A restore that names every parameter with texts that read as the values
// they already hold, within rounding, sets none of them: no listener hears of
// it, and the texts stay as stored.
TEST (StoredState, TextsThatReadAsTheCurrentValuesSetNothing)
{
    // Records the index of each parameter that reports a value change.
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float) override { changed.push_back (index); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<int> changed;
    };

    QuorinFXAudioProcessor processor;
    // 0.077 makes melt 7.7 in plain terms, which the save writes as 7.700000286102295.
    processor.apvts.getParameter ("melt")->setValueNotifyingHost (0.077f);
    processor.apvts.getParameter ("grime")->setValueNotifyingHost (0.999f);
    juce::MemoryBlock hostSave;
    processor.getStateInformation (hostSave);

    // Shortens both texts to forms that read back as the same floats within rounding.
    const auto xml = xmlTextOf (hostSave).replace ("7.700000286102295", "7.7").replace ("99.90000152587891", "99.9");
    // Fails early if the save did not contain those long texts, since then the replacement did
    // nothing.
    ASSERT_NE (xml, xmlTextOf (hostSave));

    Recorder recorder;

    // Listeners are added only after the setup moves, so only changes made by the restore are
    // recorded.
    for (auto* parameter : processor.getParameters())
        parameter->addListener (&recorder);

    const auto blob = framedXml (xml);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Removed before the recorder leaves scope, so no parameter keeps a pointer to it.
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (&recorder);

    EXPECT_TRUE (recorder.changed.empty()) << recorder.changed.size() << " parameter changes";

    juce::MemoryBlock next;
    processor.getStateInformation (next);
    // The shortened texts survive into the next save because no parameter was set.
    EXPECT_EQ (xmlTextOf (next), xml);
}
