/*
 * Stores a ReferenceBlock as an eight-byte magic, then the two counts in native byte order, then
 * all input floats followed by all output floats. read checks the magic and the count bounds
 * before it resizes anything. Both functions return false on any short read or write. The
 * unique_ptr deleter closes the FILE on every return path.
 */
#include "ReferenceBlock.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr char magic[8] = { 'Q', 'R', 'F', 'X', 'R', 'E', 'F', '1' };

struct FileCloser { void operator() (std::FILE* f) const { std::fclose (f); } };
using File = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

bool ReferenceBlock::write (const std::string& path) const
{
    File file { std::fopen (path.c_str(), "wb") };
    if (file == nullptr)
        return false;
    // Both vectors are written with input.size() floats, so output must hold at least as many
    // floats as input.
    const auto count = input.size();
    return std::fwrite (magic, 1, sizeof (magic), file.get()) == sizeof (magic)
        && std::fwrite (&numChannels, sizeof (numChannels), 1, file.get()) == 1
        && std::fwrite (&numSamples, sizeof (numSamples), 1, file.get()) == 1
        && std::fwrite (input.data(), sizeof (float), count, file.get()) == count
        && std::fwrite (output.data(), sizeof (float), count, file.get()) == count;
}

bool ReferenceBlock::read (const std::string& path)
{
    File file { std::fopen (path.c_str(), "rb") };
    if (file == nullptr)
        return false;
    char header[sizeof (magic)] {};
    if (std::fread (header, 1, sizeof (header), file.get()) != sizeof (header)
        || std::memcmp (header, magic, sizeof (magic)) != 0
        || std::fread (&numChannels, sizeof (numChannels), 1, file.get()) != 1
        || std::fread (&numSamples, sizeof (numSamples), 1, file.get()) != 1
        || numChannels > 8 || numSamples > (1u << 20))
        return false;
    // The counts are widened to size_t before multiplying, so the product cannot wrap in 32 bits.
    const std::size_t count = std::size_t { numChannels } * numSamples;
    input.resize (count);
    output.resize (count);
    return std::fread (input.data(), sizeof (float), count, file.get()) == count
        && std::fread (output.data(), sizeof (float), count, file.get()) == count;
}
