#include "PluginProcessor.h"

#include "StateBlobGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The framing that AudioProcessor::copyXmlToBinary writes and getXmlFromBinary reads.
constexpr juce::uint32 xmlBlobMagic = 0x21324356;

// The text that getXmlFromBinary would parse must be safe for the framework's
// XML reader; a part that it would not parse at all is harmless.
bool isSafeForXmlReader (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlBlobMagic)
        return true;

    const auto* bytes = static_cast<const char*> (data);
    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (textLength <= 0)
        return true;

    return StateBlobGuards::isSafeXmlText (bytes + 8, static_cast<size_t> (juce::jmin (sizeInBytes - 8, textLength)), StateBlobGuards::maxXmlDepth);
}

const juce::Identifier idProperty { "id" }, valueProperty { "value" }, parameterType { "PARAM" };

// A stored text and the float that the parameter holds for it differ by
// rounding alone ("7.7" against 0.1f * 77): such a text counts as the value.
bool sameWithinRounding (float a, float b)
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

// The tree answers every property change on a "PARAM" child of its state by
// linking the parameter that the child names to it and setting that
// parameter from the child's "value" (or to its default when there is none),
// compared exactly. While its "id" is empty the child names nothing and the
// tree lets it be; the "id" then goes straight back into the property, which
// tells no listener.
template <typename Change>
void changeUnheard (juce::ValueTree child, const Change& change)
{
    const auto id = child.getProperty (idProperty);
    child.setProperty (idProperty, juce::String(), nullptr);
    change (child);

    if (auto* property = const_cast<juce::var*> (child.getPropertyPointer (idProperty)))
        *property = id;
}

// Puts a restored state in place. A child that names a parameter sets it (a
// child without "value" sets its default) unless it holds that value already
// within rounding; a later child with the same "id" overrides an earlier one.
// A parameter that no child names keeps its value and gets a child with only
// its "id". A child keeps the "value" as it was stored, unless its parameter
// changed since the tree last wrote it and the stored form does not read as
// the parameter's value: then it carries the value as the tree writes it.
//
// The tree itself would set each parameter from its child with an exact
// comparison and send a parameter without a child back to its default. So the
// values are settled here first, the tree relinks a state in which every
// child reads exactly as its parameter's value (nothing moves), and the
// stored forms go back into the children afterwards without the tree hearing.
void restoreState (juce::AudioProcessorValueTreeState& apvts, juce::ValueTree restored)
{
    struct Parameter
    {
        juce::RangedAudioParameter* parameter;
        std::atomic<float>* plainValue;
        bool changed = false; // since the tree last wrote it
        int lastChild = -1;
    };

    std::vector<Parameter> parameters;

    for (auto* p : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && apvts.getParameter (ranged->paramID) == ranged)
            parameters.push_back ({ ranged, apvts.getRawParameterValue (ranged->paramID) });

    std::sort (parameters.begin(), parameters.end(),
               [] (const Parameter& a, const Parameter& b) { return a.parameter->paramID.compare (b.parameter->paramID) < 0; });

    const auto named = [&parameters] (const juce::ValueTree& child) -> Parameter*
    {
        const auto id = child.getProperty (idProperty).toString();
        const auto found = std::find_if (parameters.begin(), parameters.end(),
                                         [&id] (const Parameter& p) { return p.parameter->paramID == id; });
        return found != parameters.end() ? &*found : nullptr;
    };

    // The changes not yet written into the tree: writing them now shows which.
    {
        struct WriteWatch : juce::ValueTree::Listener
        {
            explicit WriteWatch (std::vector<Parameter>& p) : watched (p) {}

            void valueTreePropertyChanged (juce::ValueTree& child, const juce::Identifier& property) override
            {
                if (property != valueProperty)
                    return;

                for (auto& p : watched)
                    if (p.parameter->paramID == child.getProperty (idProperty).toString())
                        p.changed = true;
            }

            std::vector<Parameter>& watched;
        };

        WriteWatch watch (parameters);
        juce::ValueTree state (apvts.state);
        state.addListener (&watch);
        apvts.copyState();
        state.removeListener (&watch);
    }

    for (int i = 0; i < restored.getNumChildren(); ++i)
    {
        const auto child = restored.getChild (i);
        auto* p = named (child);

        if (p == nullptr)
            continue;

        p->lastChild = i;
        const auto defaultValue = p->parameter->convertFrom0to1 (p->parameter->getDefaultValue());
        const auto value = static_cast<float> (child.getProperty (valueProperty, defaultValue));
        const auto before = p->plainValue->load();

        if (sameWithinRounding (value, before))
            continue;

        p->parameter->setValueNotifyingHost (p->parameter->convertTo0to1 (value));
        p->changed = p->changed || p->plainValue->load() != before;
    }

    struct Stored
    {
        juce::ValueTree child;
        Parameter* parameter;
        bool hadValue;
        juce::var value;
    };

    std::vector<Stored> stored;

    for (int i = 0; i < restored.getNumChildren(); ++i)
    {
        auto child = restored.getChild (i);

        if (auto* p = named (child))
        {
            stored.push_back ({ child, i == p->lastChild ? p : nullptr, child.hasProperty (valueProperty), child.getProperty (valueProperty) });
            child.setProperty (valueProperty, static_cast<double> (p->plainValue->load()), nullptr);
        }
    }

    for (auto& p : parameters)
    {
        if (p.lastChild >= 0)
            continue;

        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, p.parameter->paramID, nullptr);
        child.setProperty (valueProperty, static_cast<double> (p.plainValue->load()), nullptr);
        restored.appendChild (child, nullptr);
        stored.push_back ({ child, &p, false, {} });
    }

    apvts.replaceState (restored);

    for (auto& s : stored)
    {
        // An earlier child with the same "id" links nothing: its stored form stays.
        const auto written = s.parameter != nullptr && s.parameter->changed
                          && ! (s.hadValue && sameWithinRounding (static_cast<float> (s.value), s.parameter->plainValue->load()));

        if (written)
            continue;

        changeUnheard (s.child, [&s] (juce::ValueTree& child)
        {
            if (s.hadValue)
                child.setProperty (valueProperty, s.value, nullptr);
            else
                child.removeProperty (valueProperty, nullptr);
        });
    }
}
} // namespace

void QuorinFXAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void QuorinFXAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! isSafeForXmlReader (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);

    // No parameter may become non-finite, whatever a project file says. Only the
    // texts that the framework would read as NaN or past the float range are
    // replaced; every other text stays as it was stored.
    for (auto child : restored)
    {
        const auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());

        if (parameter == nullptr || ! child.hasProperty (valueProperty))
            continue;

        if (const auto replacement = StateBlobGuards::replacementForValueText (child.getProperty (valueProperty).toString(),
                                                                               parameter->getNormalisableRange().getRange()))
            child.setProperty (valueProperty, *replacement, nullptr);
    }

    restoreState (apvts, restored);
}
