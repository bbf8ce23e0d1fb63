#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ibstream.h>

#include <optional>
#include <vector>

// The SDK's interfaces are COM-style: no virtual destructors, lifetime through
// release(). The stream below is never deleted through an interface pointer.
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace quorin::host
{
// How a host stream misleads the reader of a state.
struct StreamLie
{
    // What getStreamSize answers; no value: the stream has no ISizeableStream.
    std::optional<Steinberg::int64> reportedSize;

    // Added to the count of every read that delivers something, which then
    // claims more than was delivered, and more than was asked for.
    Steinberg::int32 overstatement = 0;

    // The count every read reports instead, whatever it delivered.
    std::optional<Steinberg::int32> fixedCount;

    // After its bytes, filler for ever (but for the limit below).
    bool endless = false;
};

// A host stream over a state that lies about it as told. It never hands out
// more than limit bytes in all, so that a reader that trusts it fails a test
// rather than the machine.
class LyingStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    static constexpr Steinberg::int64 limit = 64 * 1024 * 1024;

    LyingStream (const juce::MemoryBlock& bytes, StreamLie lie);
    virtual ~LyingStream() = default;

    // Everything handed out so far, filler included.
    Steinberg::int64 delivered() const { return position; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override { return Steinberg::kResultFalse; }

private:
    std::vector<char> bytes;
    StreamLie lie;
    Steinberg::int64 position = 0;
};
} // namespace quorin::host

#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif
