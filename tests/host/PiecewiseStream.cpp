/*
 * Feeds a saved state to the hosted component's setState through a stream that reports its true
 * size. Each read gives out at most pieceSize bytes, so a reader that expects one read to fill its
 * buffer gets short reads. setComponentStateInPieces builds the stream on its own stack over a
 * copy of the blob and returns the component's result unchanged.
 */
#include "PiecewiseStream.h"
#include "HostedPlugin.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Steinberg;

// The SDK's interfaces are COM-style: no virtual destructors, lifetime through
// release(). The stream below is never deleted through an interface pointer.
#if defined (__GNUC__)
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace
{
// Lives on the caller's stack and outlives the component's use of it, so its
// reference count is moot.
class PiecewiseStream : public IBStream, public ISizeableStream
{
public:
    PiecewiseStream (const juce::MemoryBlock& blob, int pieceSizeIn)
        : bytes (static_cast<const char*> (blob.getData()), static_cast<const char*> (blob.getData()) + blob.getSize()),
          pieceSize (pieceSizeIn)
    {
    }

    virtual ~PiecewiseStream() = default;

    // ISizeableStream is always offered, so the reader can learn the full size up front.
    tresult PLUGIN_API queryInterface (const TUID requested, void** obj) override
    {
        QUERY_INTERFACE (requested, obj, FUnknown::iid, IBStream)
        QUERY_INTERFACE (requested, obj, IBStream::iid, IBStream)
        QUERY_INTERFACE (requested, obj, ISizeableStream::iid, ISizeableStream)
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto left = static_cast<int64> (bytes.size()) - position;
        // The request is capped by pieceSize and by what is left, and never goes below zero. With
        // 10 bytes left and pieceSize 3, a request of 100 gives 3; with 2 left it gives 2.
        const auto count = static_cast<int32> (std::clamp<int64> (std::min<int64> (numBytes, pieceSize), 0, left));

        std::copy_n (bytes.data() + position, count, static_cast<char*> (buffer));
        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        // An exhausted stream still answers kResultOk, with a count of 0.
        return kResultOk;
    }

    tresult PLUGIN_API write (void*, int32, int32* numBytesWritten) override
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;

        return kResultFalse;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end, so pos -4 on a 10-byte stream
        // lands at 6.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : static_cast<int64> (bytes.size());
        const auto target = base + pos;

        // A target outside 0 to the size is refused and leaves position unchanged.
        if (target < 0 || target > static_cast<int64> (bytes.size()))
            return kInvalidArgument;

        position = target;

        if (result != nullptr)
            *result = position;

        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;

        *pos = position;
        return kResultTrue;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = static_cast<int64> (bytes.size());
        return kResultOk;
    }

    tresult PLUGIN_API setStreamSize (int64) override { return kResultFalse; }

private:
    std::vector<char> bytes;
    int pieceSize;
    int64 position = 0;
};
} // namespace

namespace quorin::host
{
tresult setComponentStateInPieces (juce::AudioPluginInstance& instance, const juce::MemoryBlock& blob, int pieceSize)
{
    auto* component = getIComponent (instance);

    if (component == nullptr)
    {
        ADD_FAILURE() << "no VST3 component";
        return kInternalError;
    }

    // The stream lives only until this function returns, so the component must be done with it by
    // the time setState returns.
    PiecewiseStream stream (blob, pieceSize);
    return component->setState (static_cast<IBStream*> (&stream));
}
} // namespace quorin::host
