/*
 * Checks the parameters of QuorinFXAudioProcessor as a host reaches them through its apvts: six
 * float parameters in a fixed order, one shared 0 to 100 range in steps of 0.1, and their
 * defaults. It also covers the order of the saved state tree, exact ID matching, and the
 * conversions between normalised values, plain values and text. The fixture builds one processor
 * per test and looks parameters up by ID, throwing when one is absent.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One expected parameter; normalisedDefault is plainDefault divided by 100, the span of the shared
// range.
struct Row
{
    const char* id;
    const char* name;
    float plainDefault;
    float normalisedDefault;
};

// Rows stand in the order getParameters returns, which TableInDeclarationOrder checks index by
// index.
const Row parameterTable[] = {
    { "melt",       "Melt",          0.0f, 0.0f },
    { "grime",      "Grime",         0.0f, 0.0f },
    { "abyss",      "Abyss",         0.0f, 0.0f },
    { "mix",        "Mix",         100.0f, 1.0f },
    { "inputGain",  "Input Gain",   50.0f, 0.5f },
    { "outputGain", "Output Gain",  50.0f, 0.5f },
};

class ParameterLayout : public ::testing::Test
{
protected:
    // The parameter as a host reaches it, through the base class.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* found = processor.apvts.getParameter (id);

        // Throwing makes a missing ID fail the test at once instead of dereferencing null.
        if (found == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);

        return *found;
    }

    // Reads the atomic plain value, not the normalised one.
    float plainValue (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    QuorinFXAudioProcessor processor;
};
} // namespace

TEST_F (ParameterLayout, TableInDeclarationOrder)
{
    const auto& all = processor.getParameters();
    ASSERT_EQ (all.size(), static_cast<int> (std::size (parameterTable)));

    for (int i = 0; i < all.size(); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);

        auto& p = parameter (row.id);
        // The same address shows that the ordered list and the ID lookup give one object.
        EXPECT_EQ (all[i], &p);
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (&p), nullptr);
        EXPECT_EQ (p.getParameterID(), row.id);
        EXPECT_EQ (p.getVersionHint(), 1);
        EXPECT_EQ (p.getName (100), row.name);
        EXPECT_EQ (p.getLabel(), "");
        EXPECT_TRUE (p.isAutomatable());
        EXPECT_FALSE (p.isMetaParameter());
        EXPECT_FALSE (p.isOrientationInverted());
        EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = p.getNormalisableRange();
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, 100.0f);
        EXPECT_EQ (range.interval, 0.1f);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        EXPECT_EQ (plainValue (row.id), row.plainDefault);
        // Exact equality holds because 50 and 100 over a span of 100 are exact in float.
        EXPECT_EQ (p.getValue(), row.normalisedDefault);
        EXPECT_EQ (p.getDefaultValue(), row.normalisedDefault);
    }
}

// The tree's children stand in the code-point order of the IDs, not in
// declaration order; stored state reflects that order.
TEST_F (ParameterLayout, StateTreeChildrenInCodePointOrder)
{
    const auto state = processor.apvts.copyState();
    EXPECT_EQ (state.getType().toString(), "Parameters");

    // The IDs sorted by code point: "melt" comes before "mix" because e precedes i, and
    // "inputGain" before both because i precedes m.
    const char* expected[] = { "abyss", "grime", "inputGain", "melt", "mix", "outputGain" };
    ASSERT_EQ (state.getNumChildren(), static_cast<int> (std::size (expected)));

    for (int i = 0; i < state.getNumChildren(); ++i)
    {
        EXPECT_EQ (state.getChild (i).getType().toString(), "PARAM");
        EXPECT_EQ (state.getChild (i).getProperty ("id").toString(), expected[i]);
    }
}

TEST_F (ParameterLayout, IdsAreMatchedExactly)
{
    // Case changes, a trailing space and the empty string must all miss.
    for (const auto* id : { "Melt", "MELT", "Grime", "Abyss", "MIX", "inputgain", "OutputGain", "melt ", "" })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (processor.apvts.getParameter (id), nullptr);
        EXPECT_EQ (processor.apvts.getRawParameterValue (id), nullptr);
    }
}

// Host values land on the 0.1 grid as the float 0.1f * k, which is not
// always the float nearest to k / 10.
TEST_F (ParameterLayout, HostValuesSnapToTheTenthGrid)
{
    struct Case
    {
        float normalised;
        int tenths;
        const char* text;
    };

    // Normalised times 100 is rounded to the nearest tenth. 0.00049 gives 0.049 and falls to 0,
    // 0.00051 gives 0.051 and rises to 0.1, and 0.99951 gives 99.951 and reaches 100.0. Text keeps
    // one decimal.
    const Case cases[] = {
        { 0.4567f,   457, "45.7" },
        { 0.077f,     77, "7.7" },
        { 0.0f,        0, "0.0" },
        { 1.0f,     1000, "100.0" },
        { 0.00049f,    0, "0.0" },
        { 0.00051f,    1, "0.1" },
        { 0.99951f, 1000, "100.0" },
    };

    auto& melt = parameter ("melt");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.normalised);
        melt.setValueNotifyingHost (c.normalised);

        const auto expected = 0.1f * static_cast<float> (c.tenths);
        EXPECT_EQ (plainValue ("melt"), expected);
        EXPECT_EQ (melt.getCurrentValueAsText(), c.text);
        // A maximum length of 0 gives the full text.
        EXPECT_EQ (melt.getText (c.normalised, 0), c.text);
    }

    // 7.7 is held as 0.1f * 77, not as the float nearest to 7.7.
    melt.setValueNotifyingHost (0.077f);
    // Compared as doubles so that the check is exact to the last bit.
    EXPECT_EQ (static_cast<double> (plainValue ("melt")), static_cast<double> (0.1f * 77.0f));
    EXPECT_NE (plainValue ("melt"), 7.7f);
}

TEST_F (ParameterLayout, TextIsCutToTheRequestedLength)
{
    auto& mix = parameter ("mix");
    // Length 3 cuts "100.0" to "100"; lengths 0 and -1 leave it whole.
    EXPECT_EQ (mix.getText (1.0f, 3), "100");
    EXPECT_EQ (mix.getText (1.0f, 0), "100.0");
    EXPECT_EQ (mix.getText (1.0f, -1), "100.0");
}

TEST_F (ParameterLayout, TextToValue)
{
    struct Case
    {
        const char* text;
        float plain;
    };

    // Text is clamped to the range and snapped. "150" becomes 100, while "-3" and text without a
    // number become 0. "  45.74dB" becomes 45.7, ignoring the leading spaces and the unit.
    // Infinities and huge exponents go to the ends of the range.
    const Case cases[] = {
        { "150",       100.0f },
        { "-3",          0.0f },
        { "abc",         0.0f },
        { "",            0.0f },
        { "45.7",       45.7f },
        { "  45.74dB",  45.7f },
        { "12.35",      12.4f },
        { "inf",       100.0f },
        { "-inf",        0.0f },
        { "1e999",     100.0f },
        { "-1e999",      0.0f },
        // Exponents past what the framework's reader can add up without overflow.
        { "1e99999999999",  100.0f },
        { "1e-99999999999",   0.0f },
    };

    auto& mix = parameter ("mix");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        mix.setValueNotifyingHost (mix.getValueForText (c.text));
        // EXPECT_FLOAT_EQ allows a few ulps, so the snapped 0.1f * k matches the literal k / 10.
        EXPECT_FLOAT_EQ (plainValue ("mix"), c.plain);
    }
}

// A text that reads as not-a-number must never leave a parameter non-finite:
// it counts as a text without a number.
TEST_F (ParameterLayout, NotANumberTextGivesAFiniteValue)
{
    auto& grime = parameter ("grime");

    for (const auto* text : { "nan", "NaN", "-nan", " NAN", "nan(1)", "+nan" })
    {
        SCOPED_TRACE (text);
        // Setting 0.5 first shows that the zero read back comes from the text, not from an earlier
        // value.
        grime.setValueNotifyingHost (0.5f);

        const auto normalised = grime.getValueForText (text);
        EXPECT_TRUE (std::isfinite (normalised));
        grime.setValueNotifyingHost (normalised);

        EXPECT_TRUE (std::isfinite (plainValue ("grime")));
        EXPECT_EQ (plainValue ("grime"), 0.0f);
    }
}
