/*
 * Keeps the bytes written to it in memory, as a host stream that takes at most limits.piece bytes
 * per write and limits.capacity bytes in all. Reads and seeks fail, and tell reports how many
 * bytes have been kept so far.
 */
#include "ShortWriteStream.h"

#include <algorithm>

using namespace Steinberg;

namespace quorin::host
{
tresult PLUGIN_API ShortWriteStream::queryInterface (const TUID requested, void** obj)
{
    QUERY_INTERFACE (requested, obj, FUnknown::iid, IBStream)
    QUERY_INTERFACE (requested, obj, IBStream::iid, IBStream)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API ShortWriteStream::read (void*, int32, int32* numBytesRead)
{
    if (numBytesRead != nullptr)
        *numBytesRead = 0;

    return kResultFalse;
}

tresult PLUGIN_API ShortWriteStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    const auto room = limits.capacity - static_cast<int64> (bytes.getSize());
    // Example: piece 4, capacity 10, with 8 bytes already kept. A 6-byte write takes min(6, 4) =
    // 4, clamped to the 2 bytes of room, so 2 bytes.
    const auto count = static_cast<int32> (std::clamp<int64> (std::min (numBytes, limits.piece), 0, room));
    bytes.append (buffer, static_cast<size_t> (count));

    if (numBytesWritten != nullptr && limits.count != WriteLimits::Count::unreported)
        *numBytesWritten = limits.count == WriteLimits::Count::overstated ? count + 1000 : count;

    return count > 0 ? kResultOk : limits.whenFull;
}

tresult PLUGIN_API ShortWriteStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = static_cast<int64> (bytes.getSize());
    return kResultTrue;
}
} // namespace quorin::host
