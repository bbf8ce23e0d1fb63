/*
 * Serves a state's bytes while misleading the reader as the StreamLie says. read may append filler
 * and misreport its count, and ISizeableStream is offered only when a size is to be reported.
 * Writes are refused, and seek only returns to the start. position counts every byte handed out.
 */
#include "LyingStream.h"

#include <algorithm>

using namespace Steinberg;

namespace quorin::host
{
LyingStream::LyingStream (const juce::MemoryBlock& blob, StreamLie lieIn)
    : bytes (static_cast<const char*> (blob.getData()), static_cast<const char*> (blob.getData()) + blob.getSize()),
      lie (lieIn)
{
}

tresult PLUGIN_API LyingStream::queryInterface (const TUID requested, void** obj)
{
    QUERY_INTERFACE (requested, obj, FUnknown::iid, IBStream)
    QUERY_INTERFACE (requested, obj, IBStream::iid, IBStream)

    if (lie.reportedSize.has_value())
        QUERY_INTERFACE (requested, obj, ISizeableStream::iid, ISizeableStream)

    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API LyingStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // With endless, reads run on to limit. For example, a 10-byte blob read with a 20-byte request
    // at position 0 delivers 10 bytes and then 10 spaces.
    const auto end = lie.endless ? limit : static_cast<int64> (bytes.size());
    const auto count = static_cast<int32> (std::clamp<int64> (numBytes, 0, end - position));
    auto* out = static_cast<char*> (buffer);

    for (int32 i = 0; i < count; ++i, ++position)
        out[i] = position < static_cast<int64> (bytes.size()) ? bytes[static_cast<size_t> (position)] : ' ';

    // fixedCount overrides everything. Otherwise an empty read reports 0 and any other read adds
    // the overstatement, so 4 bytes delivered with an overstatement of 2 reports 6.
    if (numBytesRead != nullptr)
        *numBytesRead = lie.fixedCount.value_or (count == 0 ? 0 : count + lie.overstatement);

    return kResultOk;
}

tresult PLUGIN_API LyingStream::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;

    return kResultFalse;
}

tresult PLUGIN_API LyingStream::seek (int64 pos, int32 mode, int64* result)
{
    // Only a seek to the very start is accepted.
    if (mode != kIBSeekSet || pos != 0)
        return kInvalidArgument;

    position = 0;

    if (result != nullptr)
        *result = 0;

    return kResultTrue;
}

tresult PLUGIN_API LyingStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = position;
    return kResultTrue;
}

tresult PLUGIN_API LyingStream::getStreamSize (int64& size)
{
    size = lie.reportedSize.value_or (0);
    return kResultOk;
}
} // namespace quorin::host
