// Every input is a blob as a host would hand it back from a project file. It
// goes through the audio component's setState, the whole way a host's restore
// takes (the client's trailer parse, the plug-in's guard, the framework's XML
// reader, the parameter tree), and then through a save. Besides a crash or a
// sanitizer report, a finding is any input after which a parameter is
// non-finite or off its 0.1 grid, the save fails, or the guard passes text
// that the framework's reader turns into a tree deeper than the guard's limit.
#include "processor/StateBlobGuards.h"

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

constexpr int numOwnParameters = 6;

// The client's audio component and edit controller, created and connected the
// way a host does it, kept for the whole run: building a processor per input
// would cost more than the restore under test. So that a finding still
// reproduces from its file alone, every input starts from the default state.
class Host
{
public:
    Host()
    {
        factory = GetPluginFactory();
        require (factory != nullptr && factory->countClasses() >= 2, "the module's factory lists no component and controller");

        component = create<Vst::IComponent> (0);
        controller = create<Vst::IEditController> (1);

        require (component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint)) == kResultOk
                     && controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint)) == kResultOk
                     && componentPoint->connect (controllerPoint) == kResultOk
                     && controllerPoint->connect (componentPoint) == kResultOk,
                 "component and controller do not connect");

        require (controller->getParameterCount() >= numOwnParameters, "the controller lists fewer than six parameters");

        for (int32 i = 0; i < numOwnParameters; ++i)
        {
            Vst::ParameterInfo info {};
            require (controller->getParameterInfo (i, info) == kResultOk, "no parameter info");
            parameterIds[static_cast<size_t> (i)] = info.id;
        }

        require (save (defaultState), "a new component gives no state");
    }

    ~Host()
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        componentPoint->release();
        controllerPoint->release();
        controller->terminate();
        component->terminate();
        controller->release();
        component->release();
        factory->release();
    }

    Host (const Host&) = delete;
    Host& operator= (const Host&) = delete;

    void restore (const void* data, size_t size)
    {
        // A heap copy of exactly these bytes: a read past them is a read past an
        // allocation, which AddressSanitizer reports.
        std::vector<char> bytes (static_cast<const char*> (data), static_cast<const char*> (data) + size);
        MemoryStream stream (bytes.data(), static_cast<TSize> (bytes.size()));
        component->setState (&stream); // refusing a blob is allowed; crashing on it is not
    }

    void resetToDefault()
    {
        restore (defaultState.data(), defaultState.size());
    }

    // The save after the restore, handed to the controller as a host does, and
    // the six parameters read back from there.
    void checkSaveAndParameters()
    {
        std::vector<char> saved;
        require (save (saved), "the save after the restore failed");

        // The client's controller re-reads every parameter from the processor
        // here; it answers with the SDK base class's "not implemented" all the same.
        MemoryStream stream (saved.data(), static_cast<TSize> (saved.size()));
        controller->setComponentState (&stream);

        for (const auto id : parameterIds)
        {
            // The normalised value is plain / 100 and the plain value 0.1f * k,
            // so a value on the grid is a whole number of thousandths, to float
            // precision.
            const auto normalised = controller->getParamNormalized (id);
            const auto thousandths = normalised * 1000.0;

            if (! std::isfinite (normalised) || normalised < 0.0 || normalised > 1.0
                || std::abs (thousandths - std::round (thousandths)) > 1.0e-3)
                finding ("parameter " + juce::String::toHexString (static_cast<int> (id)) + " restored as "
                         + juce::String (normalised, 17) + " (normalised)");
        }
    }

private:
    template <typename Interface>
    Interface* create (int32 classIndex)
    {
        PClassInfo info {};
        void* object = nullptr;
        require (factory->getClassInfo (classIndex, &info) == kResultOk
                     && factory->createInstance (info.cid, Interface::iid, &object) == kResultOk && object != nullptr,
                 "a class of the factory was not created");

        auto* result = static_cast<Interface*> (object);
        require (result->initialize (nullptr) == kResultOk, "a class of the factory did not initialise");
        return result;
    }

    bool save (std::vector<char>& destination)
    {
        MemoryStream stream;

        if (component->getState (&stream) != kResultOk)
            return false;

        destination.assign (stream.getData(), stream.getData() + stream.getSize());
        return ! destination.empty();
    }

    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    std::array<Vst::ParamID, numOwnParameters> parameterIds {};
    std::vector<char> defaultState;
};

int depthOf (const juce::XmlElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };

    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        for (auto* child : element->getChildIterator())
            if (! child->isTextElement())
                pending.emplace_back (child, depth + 1);
    }

    return deepest;
}

// The input read as the plug-in's own part, framed the way getXmlFromBinary
// reads it: whatever text the guard lets through, the reader must not build a
// tree deeper than the guard's limit (the reader recurses once per level).
void checkGuardAgainstReader (const uint8_t* data, size_t size)
{
    constexpr juce::uint32 xmlBlobMagic = 0x21324356;

    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlBlobMagic)
        return;

    const auto textLength = static_cast<int> (juce::ByteOrder::littleEndianInt (data + 4));

    if (textLength <= 0)
        return;

    const auto* text = reinterpret_cast<const char*> (data + 8);
    const auto numBytes = std::min (size - 8, static_cast<size_t> (textLength));

    if (! StateBlobGuards::isSafeXmlText (text, numBytes, StateBlobGuards::maxXmlDepth))
        return;

    if (const auto xml = juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (numBytes))))
        if (const auto depth = depthOf (*xml); depth > StateBlobGuards::maxXmlDepth)
            finding ("the guard passed XML that parses " + juce::String (depth) + " levels deep");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Host host;

    checkGuardAgainstReader (data, size);
    host.resetToDefault();
    host.restore (data, size);
    host.checkSaveAndParameters();
    return 0;
}
