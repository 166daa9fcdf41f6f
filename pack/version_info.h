// The version information resource (RT_VERSION) of a packed Windows
// executable: the binary file and product version, and the strings
// Explorer shows, in one U.S. English, UTF-16 string table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pack/bytes.h"

/// The four numbers of a version, from a text of one to four decimal numbers
/// (0 to 65535) separated by dots; the numbers not given are 0. Throws
/// PackError for anything else.
std::array<uint16_t, 4> ParseVersionNumbers(const std::string& text);

struct VersionInfo {
    std::array<uint16_t, 4> version;  // both the file and the product version
    // The strings in the order written: name and UTF-8 value.
    std::vector<std::pair<std::string, std::string>> strings;
};

/// The resource's bytes: VS_VERSIONINFO with its fixed part, StringFileInfo
/// (table 040904B0) and VarFileInfo (Translation 0409, 1200).
Bytes VersionInfoResource(const VersionInfo& info);
