#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ibstream.h>

#include <limits>

// The SDK's interfaces are COM-style: no virtual destructors, lifetime through
// release(). The stream below is never deleted through an interface pointer.
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace quorin::host
{
// How a host stream takes the bytes of a save.
struct WriteLimits
{
    Steinberg::int32 piece = std::numeric_limits<Steinberg::int32>::max(); // most bytes taken per write
    Steinberg::int64 capacity = std::numeric_limits<Steinberg::int64>::max(); // most bytes taken in all
    Steinberg::tresult whenFull = Steinberg::kResultOk; // the answer of a write that takes nothing

    enum class Count { exact, overstated, unreported };
    Count count = Count::exact; // what a write reports it took
};

// A host stream that keeps what it takes, within the limits it was given.
class ShortWriteStream : public Steinberg::IBStream
{
public:
    explicit ShortWriteStream (WriteLimits limitsIn) : limits (limitsIn) {}
    virtual ~ShortWriteStream() = default;

    const juce::MemoryBlock& taken() const { return bytes; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void*, Steinberg::int32, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64, Steinberg::int32, Steinberg::int64*) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

private:
    WriteLimits limits;
    juce::MemoryBlock bytes;
};
} // namespace quorin::host

#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif
