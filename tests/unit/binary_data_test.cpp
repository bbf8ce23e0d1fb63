/*
 * Checks the embedded artwork resource from four sides: the generated lists hold exactly one
 * entry, name lookups find it only by its exact identifier, its bytes form a JPEG with a fixed run
 * of header segments, and JUCE decodes it to a 1080 by 1080 image. headerSegments walks the
 * markers up to the scan header, and the form test indexes that list by position. Its ASSERT on
 * the marker sequence therefore has to pass before segments[0] to segments[9] are read.
 */
#include "BinaryData.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <string>
#include <vector>

// This compiles only if the size is a constant expression greater than zero, so an empty resource
// stops the build rather than a test.
static_assert (BinaryData::quorinengine_jpgSize > 0, "the size is a compile-time constant");

TEST (BinaryData, Lists)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, 1);
    EXPECT_STREQ (BinaryData::namedResourceList[0], "quorinengine_jpg");
    EXPECT_STREQ (BinaryData::originalFilenames[0], "quorin-engine.jpg");
}

TEST (BinaryData, LookupsByName)
{
    struct Case
    {
        const char* name;
        bool found;
    };

    // Only the identifier finds the artwork: not its file name, not another case.
    const std::vector<Case> cases {
        { "quorinengine_jpg", true },
        { "quorin-engine.jpg", false },
        { "QUORINENGINE_JPG", false },
        { "Quorinengine_jpg", false },
        { "quorinengine_jpg ", false },
        { "quorinengine", false },
        { "\xC3\xA9", false },
        { "", false },
        { nullptr, false },
    };

    for (const auto& c : cases)
    {
        // A null name cannot build a std::string, so it gets its own label for the failure
        // messages.
        const std::string what = c.name == nullptr ? "null" : "\"" + std::string (c.name) + "\"";

        // Starting at -1 shows that a miss writes 0 into size rather than leaving it untouched.
        int size = -1;
        const char* data = BinaryData::getNamedResource (c.name, size);
        EXPECT_EQ (data, c.found ? BinaryData::quorinengine_jpg : nullptr) << what;
        EXPECT_EQ (size, c.found ? BinaryData::quorinengine_jpgSize : 0) << what;

        const char* original = BinaryData::getNamedResourceOriginalFilename (c.name);
        if (c.found)
            EXPECT_STREQ (original, "quorin-engine.jpg") << what;
        else
            EXPECT_EQ (original, nullptr) << what;
    }
}

namespace
{
struct Segment
{
    int marker;
    const unsigned char* payload;
    int length;  // of the payload
};

// The segments from the start of the file up to and including the scan header.
std::vector<Segment> headerSegments (const unsigned char* data, int size)
{
    std::vector<Segment> segments;
    // Begins at 2, past the two-byte start-of-image marker. The walk stops when fewer than four
    // bytes remain or the next byte is not 0xFF.
    int pos = 2;

    while (pos + 4 <= size && data[pos] == 0xFF)
    {
        const int marker = data[pos + 1];
        // The stored big-endian length counts its own two bytes, so the payload is two shorter: a
        // stored 16 gives the 14-byte JFIF payload checked below.
        const int length = (data[pos + 2] << 8 | data[pos + 3]) - 2;
        segments.push_back ({ marker, data + pos + 4, length });
        pos += 4 + length;

        // The scan header is the last segment recorded, since the coded image data follows it.
        if (marker == 0xDA)
            break;
    }

    return segments;
}
} // namespace

TEST (BinaryData, ArtworkIsABaselineJpegOfTheExpectedForm)
{
    const auto* data = reinterpret_cast<const unsigned char*> (BinaryData::quorinengine_jpg);
    const int size = BinaryData::quorinengine_jpgSize;

    ASSERT_GT (size, 4);
    // The first four bytes are the start-of-image marker followed directly by the APP0 marker.
    EXPECT_EQ (std::vector<int> (data, data + 4), (std::vector<int> { 0xFF, 0xD8, 0xFF, 0xE0 }));
    // The last two bytes are the end-of-image marker.
    EXPECT_EQ (std::vector<int> (data + size - 2, data + size), (std::vector<int> { 0xFF, 0xD9 }));

    const auto segments = headerSegments (data, size);
    std::vector<int> markers;
    for (const auto& s : segments)
        markers.push_back (s.marker);

    // JFIF, ICC profile, two quantisation tables, frame, four Huffman tables, scan:
    // no EXIF, no comment, no restart interval.
    ASSERT_EQ (markers, (std::vector<int> { 0xE0, 0xE2, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA }));

    // Copies count payload bytes from offset from into ints, so gtest compares and prints them as
    // numbers.
    const auto bytes = [] (const Segment& s, int from, int count) {
        return std::vector<int> (s.payload + from, s.payload + from + count);
    };

    // JFIF 1.01, aspect ratio only, 1:1, no thumbnail.
    EXPECT_EQ (segments[0].length, 14);
    EXPECT_EQ (std::memcmp (segments[0].payload, "JFIF\0", 5), 0);
    EXPECT_EQ (bytes (segments[0], 5, 9), (std::vector<int> { 1, 1, 0, 0, 1, 0, 1, 0, 0 }));

    // One ICC chunk holding an sRGB-style v4 display profile.
    const auto& icc = segments[1];
    // The 14-byte chunk header plus the 128-byte profile header must be present before the fixed
    // offsets below are read.
    ASSERT_GT (icc.length, 14 + 128);
    EXPECT_EQ (std::memcmp (icc.payload, "ICC_PROFILE\0\x01\x01", 14), 0);
    const auto* profile = icc.payload + 14;
    // The profile's big-endian size must equal the rest of the segment, which shows the whole
    // profile sits in this one chunk.
    const int profileSize = profile[0] << 24 | profile[1] << 16 | profile[2] << 8 | profile[3];
    EXPECT_EQ (profileSize, icc.length - 14);
    EXPECT_EQ (profile[8], 4) << "major version";
    EXPECT_EQ (std::memcmp (profile + 12, "mntrRGB XYZ ", 12), 0);
    EXPECT_EQ (std::memcmp (profile + 36, "acsp", 4), 0);

    // 8-bit tables 0 and 1.
    EXPECT_EQ (segments[2].length, 65);
    EXPECT_EQ (segments[2].payload[0], 0x00);
    EXPECT_EQ (segments[3].length, 65);
    EXPECT_EQ (segments[3].payload[0], 0x01);

    // Baseline, 8 bits, 1080 x 1080, Y 2x2 on table 0, Cb and Cr 1x1 on table 1.
    EXPECT_EQ (bytes (segments[4], 0, 15),
               (std::vector<int> { 8, 0x04, 0x38, 0x04, 0x38, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1 }));

    // DC and AC for tables 0 and 1.
    EXPECT_EQ ((std::vector<int> { segments[5].payload[0], segments[6].payload[0], segments[7].payload[0], segments[8].payload[0] }),
               (std::vector<int> { 0x00, 0x10, 0x01, 0x11 }));

    // One interleaved scan of all three components.
    EXPECT_EQ (bytes (segments[9], 0, segments[9].length), (std::vector<int> { 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0 }));
}

TEST (BinaryData, ArtworkDecodes)
{
    // The format is chosen from the bytes themselves, so this also confirms that JUCE recognises
    // the data as an image.
    const auto image = juce::ImageFileFormat::loadFrom (BinaryData::quorinengine_jpg,
                                                        static_cast<size_t> (BinaryData::quorinengine_jpgSize));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1080);
    EXPECT_EQ (image.getHeight(), 1080);
}
