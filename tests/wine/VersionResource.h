#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One node of a VS_VERSIONINFO resource tree, as stored in the module:
// wLength, wValueLength, wType, a UTF-16 key, then the value and the children,
// each aligned to four bytes.
struct VersionNode
{
    std::string key;                 // ASCII keys only in our resource
    std::uint16_t valueLength = 0;   // bytes for binary values, UTF-16 units for text
    std::uint16_t type = 0;          // 0 binary, 1 text
    std::vector<std::uint8_t> value;
    std::vector<VersionNode> children;

    // A text value up to its terminating zero, narrowed to ASCII.
    std::string text() const;
    const VersionNode* child (const std::string& name) const;
};

// Parses the resource block; returns false on a malformed tree.
bool parseVersionResource (const std::uint8_t* data, std::size_t size, VersionNode& root);

// The raw version resource (ID 1) of a loaded module; empty when it has none.
std::vector<std::uint8_t> readVersionResource (void* moduleHandle);
