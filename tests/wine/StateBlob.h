#pragma once

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/common/memorystream.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// A stored state as the module writes it and a host keeps it, built without the
// framework: the plug-in's part (magic number, text length, the XML text, a zero
// byte) followed by the framework's trailer, whose private tree holds "Bypass"
// alone.
inline std::vector<std::uint8_t> storedStateBlob (const std::string& xml, bool bypass = false)
{
    std::vector<std::uint8_t> blob { 0x56, 0x43, 0x32, 0x21 };
    const auto appendLittleEndian = [&blob] (std::uint64_t value, int numBytes)
    {
        for (int i = 0; i < numBytes; ++i)
            blob.push_back (static_cast<std::uint8_t> (value >> (8 * i)));
    };
    const auto appendText = [&blob] (const std::string& text) { blob.insert (blob.end(), text.begin(), text.end()); };

    appendLittleEndian (xml.size(), 4);
    appendText (xml);
    blob.push_back (0);

    const std::string privateName = "JUCEPrivateData";
    const std::uint8_t tree[] { 0, 1, 1, 'B', 'y', 'p', 'a', 's', 's', 0, 1, 1, std::uint8_t (bypass ? 2 : 3), 0 };
    appendLittleEndian (0, 8);
    appendText (privateName);
    blob.insert (blob.end(), std::begin (tree), std::end (tree));
    appendLittleEndian (privateName.size() + sizeof (tree), 8);
    appendText (privateName);
    return blob;
}

// What the next save writes, as a host would keep it (empty when the save fails).
inline std::vector<std::uint8_t> savedState (Steinberg::Vst::IComponent& component)
{
    auto stream = Steinberg::owned (new Steinberg::MemoryStream());
    if (component.getState (stream) != Steinberg::kResultOk)
        return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*> (stream->getData());
    return { bytes, bytes + stream->getSize() };
}

// A host's two steps when it loads a project: the component reads the state,
// then the controller reads the same bytes.
inline void restoreState (Steinberg::Vst::IComponent& component, Steinberg::Vst::IEditController& controller,
                          std::vector<std::uint8_t> blob)
{
    auto stream = Steinberg::owned (new Steinberg::MemoryStream (blob.data(), static_cast<Steinberg::TSize> (blob.size())));
    component.setState (stream);
    stream->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
    controller.setComponentState (stream);
}
