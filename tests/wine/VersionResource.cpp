/*
 * Reads the Windows VS_VERSIONINFO resource of a loaded module and parses it into a tree of
 * VersionNode. parseNode reads one node's header, key and value, then recurses over the children
 * until the node's wLength is used up. Each child is bounded by its parent's end.
 * parseVersionResource starts this recursion at offset zero over the whole buffer. On other
 * platforms readVersionResource returns an empty vector.
 */
#include "VersionResource.h"

#if defined (_WIN32)
 #include <windows.h>
#endif

namespace
{
// Rounds up to the next multiple of four, so 5 becomes 8 and 8 stays 8.
std::size_t alignedToFour (std::size_t offset) { return (offset + 3) & ~static_cast<std::size_t> (3); }

std::uint16_t readWord (const std::uint8_t* data, std::size_t offset)
{
    return static_cast<std::uint16_t> (data[offset] | (data[offset + 1] << 8));
}

bool parseNode (const std::uint8_t* data, std::size_t offset, std::size_t limit, VersionNode& node, std::size_t& end)
{
    // The six bytes are the fixed header of three words: wLength, wValueLength and wType.
    if (offset + 6 > limit)
        return false;

    const std::size_t length = readWord (data, offset);
    end = offset + length;
    // Rejecting lengths under six also guarantees that the child loop below advances by at least
    // six bytes per child.
    if (length < 6 || end > limit)
        return false;

    node.valueLength = readWord (data, offset + 2);
    node.type = readWord (data, offset + 4);

    auto position = offset + 6;
    for (;;)
    {
        if (position + 2 > end)
            return false;
        const auto unit = readWord (data, position);
        position += 2;
        // Only the low byte of each key unit is kept. A key with no zero unit before end fails the
        // parse.
        if (unit == 0)
            break;
        node.key.push_back (static_cast<char> (unit));
    }

    position = alignedToFour (position);
    // Text values count UTF-16 units. For example, "1.0.0" with its terminator has valueLength 6
    // and occupies 12 bytes.
    const std::size_t valueBytes = node.type == 1 ? node.valueLength * 2u : node.valueLength;
    if (position + valueBytes > end)
        return false;
    node.value.assign (data + position, data + position + valueBytes);
    position = alignedToFour (position + valueBytes);

    while (position < end)
    {
        VersionNode child;
        std::size_t childEnd = 0;
        if (! parseNode (data, position, end, child, childEnd))
            return false;
        node.children.push_back (std::move (child));
        // Children are padded to four bytes. If a padded end lands at or past the parent's end,
        // the loop stops.
        position = alignedToFour (childEnd);
    }
    return true;
}
} // namespace

std::string VersionNode::text() const
{
    std::string result;
    // Stops at the first zero unit, or at the last whole pair of bytes when an odd byte is left
    // over.
    for (std::size_t i = 0; i + 1 < value.size(); i += 2)
    {
        const auto unit = readWord (value.data(), i);
        if (unit == 0)
            break;
        result.push_back (static_cast<char> (unit));
    }
    return result;
}

const VersionNode* VersionNode::child (const std::string& name) const
{
    for (const auto& c : children)
        if (c.key == name)
            return &c;
    return nullptr;
}

bool parseVersionResource (const std::uint8_t* data, std::size_t size, VersionNode& root)
{
    std::size_t end = 0;
    return parseNode (data, 0, size, root, end);
}

std::vector<std::uint8_t> readVersionResource ([[maybe_unused]] void* moduleHandle)
{
#if defined (_WIN32)
    auto module = reinterpret_cast<HMODULE> (moduleHandle);
    auto resource = FindResourceW (module, MAKEINTRESOURCEW (1), MAKEINTRESOURCEW (16)); // RT_VERSION
    if (resource == nullptr)
        return {};
    auto loaded = LoadResource (module, resource);
    const auto* bytes = static_cast<const std::uint8_t*> (LockResource (loaded));
    if (bytes == nullptr)
        return {};
    // The resource bytes are copied into the returned vector, so the result does not point into
    // the module's mapped image.
    return { bytes, bytes + SizeofResource (module, resource) };
#else
    return {};
#endif
}
