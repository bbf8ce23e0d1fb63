// Every input is a blob as a host would hand it back from a project file. It
// goes through the audio component's setState, the whole way a host's restore
// takes (the client's trailer parse, the plug-in's guard, the framework's XML
// reader, the parameter tree), and then through a save and a reopen. Besides a
// crash or a sanitizer report, a finding is any input
// - whose XML text the guard passes although a conforming parser (expat) finds
//   it not well-formed or nested deeper than the guard's limit, or the
//   framework's reader builds another tree from it than that parser;
// - after which a value the processor holds is non-finite, outside its range
//   or off its grid;
// - after which the save fails, or a new instance restoring that save holds
//   other values or saves other bytes (what plays is what reopens);
// - before which the reset to the default state leaves other values or bytes
//   than a new instance holds and saves.
#include "processor/PluginProcessor.h"
#include "processor/StateBlobGuards.h"
#include "tests/common/XmlOracle.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
using namespace Steinberg;

[[noreturn]] void finding (const juce::String& what)
{
    // abort() is what libFuzzer turns into a crash-* file and a failed run.
    std::fprintf (stderr, "\nquorin_state_fuzz: %s\n", what.toRawUTF8());
    std::abort();
}

void require (bool condition, const char* what)
{
    if (! condition)
        finding (what);
}

// The processor that the client created last.
juce::AudioProcessor* newestProcessor = nullptr;
} // namespace

// The client makes each processor through createPluginFilter; the link sends
// its call through here (--wrap, see CMakeLists.txt), which is how the target
// reaches the processor behind a component it made.
extern "C" juce::AudioProcessor* __real__Z18createPluginFilterv();

extern "C" juce::AudioProcessor* __wrap__Z18createPluginFilterv()
{
    newestProcessor = __real__Z18createPluginFilterv();
    return newestProcessor;
}

namespace
{
constexpr size_t numOwnParameters = 6;

using Bytes = std::vector<char>;
using Values = std::array<float, numOwnParameters>;

bool sameValues (const Values& a, const Values& b)
{
    // Bit for bit: the same floats, and a NaN never counts as a match.
    const auto isNaN = [] (float v) { return std::isnan (v); };
    return std::memcmp (a.data(), b.data(), sizeof (Values)) == 0 && std::none_of (a.begin(), a.end(), isNaN);
}

// One audio component of the client and the processor behind it.
class Instance
{
public:
    explicit Instance (IPluginFactory& factory)
    {
        PClassInfo info {};
        void* object = nullptr;
        require (factory.getClassInfo (0, &info) == kResultOk
                     && factory.createInstance (info.cid, Vst::IComponent::iid, &object) == kResultOk && object != nullptr,
                 "the audio component was not created");
        component = static_cast<Vst::IComponent*> (object);
        require (component->initialize (nullptr) == kResultOk, "the audio component did not initialise");

        auto* processor = dynamic_cast<QuorinFXAudioProcessor*> (newestProcessor);
        require (processor != nullptr, "the component's processor was not seen being created");

        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                ranged != nullptr && processor->apvts.getParameter (ranged->paramID) == ranged)
                parameters.push_back ({ ranged, processor->apvts.getRawParameterValue (ranged->paramID) });

        require (parameters.size() == numOwnParameters, "the processor holds other than six parameters");
    }

    ~Instance()
    {
        component->terminate();
        component->release();
    }

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    tresult restore (const void* data, size_t size)
    {
        // A heap copy of exactly these bytes: a read past them is a read past an
        // allocation, which AddressSanitizer reports.
        Bytes bytes (static_cast<const char*> (data), static_cast<const char*> (data) + size);
        MemoryStream stream (bytes.data(), static_cast<TSize> (bytes.size()));
        return component->setState (&stream);
    }

    tresult restore (const Bytes& bytes) { return restore (bytes.data(), bytes.size()); }

    Bytes save()
    {
        MemoryStream stream;
        require (component->getState (&stream) == kResultOk, "getState failed");

        Bytes saved (stream.getData(), stream.getData() + stream.getSize());
        require (! saved.empty(), "getState gave no bytes");
        return saved;
    }

    // What the processing reads: the tree's plain values, not the normalised
    // copies in the client's controller (which limits those itself).
    Values values() const
    {
        Values result {};

        for (size_t i = 0; i < numOwnParameters; ++i)
            result[i] = parameters[i].plainValue->load();

        return result;
    }

    void checkValuesPlayable() const
    {
        for (const auto& [parameter, plainValue] : parameters)
        {
            const auto value = plainValue->load();
            const auto& range = parameter->getNormalisableRange();
            const auto steps = (value - range.start) / range.interval;

            if (! std::isfinite (value) || value < range.start || value > range.end
                || std::abs (steps - std::round (steps)) > 1.0e-3f)
                finding ("the processor holds " + juce::String (value, 9) + " for " + parameter->paramID);
        }
    }

    juce::String describe (const Values& values) const
    {
        juce::StringArray parts;

        for (size_t i = 0; i < numOwnParameters; ++i)
            parts.add (parameters[i].parameter->paramID + "=" + juce::String (values[i], 9));

        return parts.joinIntoString (" ");
    }

    Vst::IComponent& get() { return *component; }

private:
    struct Parameter
    {
        juce::RangedAudioParameter* parameter;
        std::atomic<float>* plainValue;
    };

    Vst::IComponent* component = nullptr;
    std::vector<Parameter> parameters;
};

// Two instances for the whole run: the one that plays, connected to an edit
// controller the way a host does it, and one that stands for the project
// reopened later. Building them per input would cost more than the restore
// under test; so that a finding still reproduces from its file alone, both
// start every input from the default state, and that reset is checked too.
class Host
{
public:
    Host() : factory (GetPluginFactory())
    {
        require (factory != nullptr && factory->countClasses() >= 2, "the module's factory lists no component and controller");

        played = std::make_unique<Instance> (*factory);
        defaultState = played->save();
        defaultValues = played->values();
        reopened = std::make_unique<Instance> (*factory);
        require (reopened->save() == defaultState, "two new instances save different states");

        PClassInfo info {};
        void* object = nullptr;
        require (factory->getClassInfo (1, &info) == kResultOk
                     && factory->createInstance (info.cid, Vst::IEditController::iid, &object) == kResultOk && object != nullptr,
                 "the edit controller was not created");
        controller = static_cast<Vst::IEditController*> (object);
        require (controller->initialize (nullptr) == kResultOk, "the edit controller did not initialise");

        require (played->get().queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint)) == kResultOk
                     && controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint)) == kResultOk
                     && componentPoint->connect (controllerPoint) == kResultOk
                     && controllerPoint->connect (componentPoint) == kResultOk,
                 "component and controller do not connect");
    }

    ~Host()
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        componentPoint->release();
        controllerPoint->release();
        controller->terminate();
        controller->release();
        reopened.reset();
        played.reset();
        factory->release();
    }

    Host (const Host&) = delete;
    Host& operator= (const Host&) = delete;

    void run (const uint8_t* data, size_t size)
    {
        resetToDefault (*played);
        resetToDefault (*reopened);

        played->restore (data, size); // refusing a blob is allowed; crashing on it is not
        played->checkValuesPlayable();
        const auto values = played->values();
        const auto saved = played->save();

        // A host hands the save to its controller. The client's controller reads
        // every parameter from the processor here and then answers with the SDK
        // base class's "not implemented" all the same.
        Bytes copy (saved);
        MemoryStream stream (copy.data(), static_cast<TSize> (copy.size()));
        controller->setComponentState (&stream);

        require (reopened->restore (saved) == kResultOk, "a new instance refuses the state that the restore saved");

        if (const auto reopenedValues = reopened->values(); ! sameValues (reopenedValues, values))
            finding ("a new instance holds other values after restoring the save: played "
                     + played->describe (values) + ", reopened " + reopened->describe (reopenedValues));

        if (reopened->save() != saved)
            finding ("a new instance restoring the save saves other bytes");
    }

private:
    void resetToDefault (Instance& instance)
    {
        require (instance.restore (defaultState) == kResultOk, "the default state is refused");

        // The bytes alone could hide a value left behind: the restore keeps a
        // stored text that the parameter already holds within rounding.
        if (const auto values = instance.values(); ! sameValues (values, defaultValues))
            finding ("the reset to the default state leaves other values than a new instance holds: "
                     + instance.describe (values));

        if (instance.save() != defaultState)
            finding ("the reset to the default state leaves other bytes than a new instance saves");
    }

    IPluginFactory* factory = nullptr;
    std::unique_ptr<Instance> played, reopened;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    Bytes defaultState;
    Values defaultValues {};
};

int depthOf (const quorin::test::OracleElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const quorin::test::OracleElement*, int>> pending { { &root, 1 } };

    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        for (const auto& child : element->children)
            pending.emplace_back (&child, depth + 1);
    }

    return deepest;
}

// The input read as the plug-in's own part, framed the way getXmlFromBinary
// reads it (the text ends at its length or at a zero byte): whatever text the
// guard lets through must be a well-formed document no deeper than the
// guard's limit, from which the framework's reader builds the oracle's tree.
// The depth is the oracle's, so a text too deep for the reader's recursion
// is reported before that reader could overflow the stack on it.
void checkGuardAgainstOracle (const uint8_t* data, size_t size)
{
    constexpr juce::uint32 xmlBlobMagic = 0x21324356;

    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlBlobMagic)
        return;

    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (data + 4));

    if (textLength <= 0)
        return;

    const auto* text = reinterpret_cast<const char*> (data + 8);
    const auto* end = text + std::min (size - 8, static_cast<size_t> (textLength));
    const auto numBytes = static_cast<size_t> (std::find (text, end, '\0') - text);

    if (! StateBlobGuards::isSafeXmlText (text, numBytes, StateBlobGuards::maxXmlDepth))
        return;

    const auto oracle = quorin::test::parseWithExpat (std::string_view (text, numBytes));

    if (! oracle)
        finding ("the guard passed a text that is not well-formed XML");

    if (const auto depth = depthOf (*oracle); depth > StateBlobGuards::maxXmlDepth)
        finding ("the guard passed a text that nests " + juce::String (depth) + " elements deep");

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (numBytes)));

    if (xml == nullptr)
        finding ("the guard passed a well-formed text that the framework's reader does not read");

    if (const auto difference = quorin::test::treeDifference (*oracle, *xml); ! difference.empty())
        finding ("the framework's reader builds another tree than the oracle: " + juce::String (difference));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Host host;

    checkGuardAgainstOracle (data, size);
    host.run (data, size);
    return 0;
}
