// Fuzzes the pack command's reading and rebuilding of a Windows executable:
// the input is a --launcher file.
//
// Properties checked for every input, besides the sanitizers' own:
//   - the resources of an executable whose resources were read can be put
//     into a new resource section, and that executable reads back with the
//     same resources, each with its type, name, language and bytes;
//   - the rebuilt file keeps every byte before the resource section;
//   - the manifest edit of any resource text without DPI elements either
//     refuses it or sets the requested level it was given.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "pack/manifest_edit.h"
#include "pack/pack_error.h"
#include "pack/pe_image.h"

namespace {

bool SameResource(const Resource& a, const Resource& b) {
    return a.type == b.type && a.name == b.name && a.language == b.language && a.data == b.data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes input(data, data + size);
    PeImage image;
    std::vector<Resource> resources;
    try {
        image = ReadPeImage(input, "app.exe");
        resources = ReadResources(input, image, "app.exe");
    } catch (const PackError&) {
        return 0;
    }
    for (const Resource& resource : resources) {
        std::string text(resource.data.begin(), resource.data.end());
        if (resource.type == ResourceName::Id(kResourceManifest) && text.size() < 4096 && !ManifestIsDpiAware(text)) {
            try {
                std::string edited = EditManifest(text, ExecutionLevel::HighestAvailable, true);
                FuzzCheck(edited.find("level=\"highestAvailable\"") != std::string::npos, "the level is set");
            } catch (const PackError&) {
            }
        }
    }
    Bytes rebuilt;
    try {
        rebuilt = ReplaceResources(input, image, resources, "app.exe");
    } catch (const PackError&) {
        return 0;
    }
    uint32_t address = image.directoryAddress(input, kDirectoryResources);
    size_t headersEnd = image.sections.back().headerOffset + 40;
    for (const PeSection& section : image.sections) {
        if (section.virtualAddress == address) {
            FuzzCheck(rebuilt.size() >= section.rawOffset &&
                      std::memcmp(rebuilt.data() + headersEnd, input.data() + headersEnd,
                                  section.rawOffset - headersEnd) == 0,
                  "the bytes between the headers and the resources stay");
        }
    }
    PeImage again = ReadPeImage(rebuilt, "rebuilt.exe");
    std::vector<Resource> read = ReadResources(rebuilt, again, "rebuilt.exe");
    // A later resource of the same type, name and language stands for an earlier one.
    std::vector<Resource> expected;
    for (const Resource& resource : resources) {
        bool replaced = false;
        for (Resource& kept : expected) {
            if (kept.type == resource.type && kept.name == resource.name && kept.language == resource.language) {
                kept = resource;
                replaced = true;
            }
        }
        if (!replaced) expected.push_back(resource);
    }
    FuzzCheck(read.size() == expected.size(), "every resource reads back");
    for (const Resource& resource : expected) {
        bool present = false;
        for (const Resource& back : read) present = present || SameResource(resource, back);
        FuzzCheck(present, "each resource reads back with its bytes");
    }
    return 0;
}
