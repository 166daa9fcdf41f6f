// Windows executables (PE32 and PE32+) as the pack command reads and
// rebuilds them: the headers and section table, the resources, and a new
// resource section in place of the old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pack/bytes.h"

/// A resource type or name: a number, or a text (named resources).
struct ResourceName {
    bool isText;
    uint16_t id;          // when not isText
    std::u16string text;  // when isText

    static ResourceName Id(uint16_t number) { return ResourceName{false, number, {}}; }
    static ResourceName Text(std::u16string name) { return ResourceName{true, 0, std::move(name)}; }
    bool operator==(const ResourceName& other) const {
        return isText == other.isText && (isText ? text == other.text : id == other.id);
    }
};

/// One resource: the leaf of the type / name / language tree.
struct Resource {
    ResourceName type;
    ResourceName name;
    uint16_t language;
    uint32_t codePage;
    Bytes data;
};

constexpr uint16_t kResourceIcon = 3;        // RT_ICON
constexpr uint16_t kResourceData = 10;       // RT_RCDATA
constexpr uint16_t kResourceIconGroup = 14;  // RT_GROUP_ICON
constexpr uint16_t kResourceVersion = 16;    // RT_VERSION
constexpr uint16_t kResourceManifest = 24;   // RT_MANIFEST

struct PeSection {
    size_t headerOffset;  // of its entry in the section table
    uint32_t virtualSize;
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

/// The parts of a PE file that the pack command reads and changes.
struct PeImage {
    bool is64;                 // PE32+
    uint16_t subsystem;        // 2 windowed (GUI), 3 console
    size_t optionalHeaderOffset;
    size_t dataDirectoryOffset;
    uint32_t dataDirectoryCount;
    uint32_t sectionAlignment;
    uint32_t fileAlignment;
    std::vector<PeSection> sections;

    /// Data directory `index`: its RVA and size (0, 0 when absent).
    uint32_t directoryAddress(const Bytes& file, uint32_t index) const;
    uint32_t directorySize(const Bytes& file, uint32_t index) const;
};

constexpr uint32_t kDirectoryResources = 2;
constexpr uint32_t kDirectorySecurity = 4;  // the certificate table: a file offset, not an RVA
constexpr uint32_t kDirectoryRelocations = 5;

/// True when `file` starts as a PE file does (an MZ header pointing to the
/// "PE\0\0" signature).
bool LooksLikePe(const Bytes& file);

/// The headers and sections of `file`, named `what` in messages; throws
/// PackError for a PE that is damaged or not an x86 or x64 executable.
PeImage ReadPeImage(const Bytes& file, const std::string& what);

/// Every resource of the image, in the order of its resource directory.
/// Throws PackError for a resource directory that is damaged.
std::vector<Resource> ReadResources(const Bytes& file, const PeImage& image, const std::string& what);

/// A resource section holding `resources`, sorted as Windows searches them
/// (named entries first by their text, then numbers in ascending order),
/// for the section's address `sectionAddress`.
Bytes ResourceSection(const std::vector<Resource>& resources, uint32_t sectionAddress);

/// A copy of `file` whose resource section holds `resources`. The section
/// keeps its address; the sections after it (only the base relocations may
/// follow it) move by whole alignments, their data unchanged. The headers
/// follow: section table, image size, size of initialised data, resource
/// and relocation directories. A certificate table is dropped (it would no
/// longer match). The checksum is left for UpdatePeChecksum.
Bytes ReplaceResources(const Bytes& file, const PeImage& image, const std::vector<Resource>& resources,
                       const std::string& what);

/// Writes the PE checksum of `file` (with `image`'s headers) into its optional header.
void UpdatePeChecksum(Bytes* file, const PeImage& image);
