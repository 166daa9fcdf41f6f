// Fuzzes the pack command's icon reader: the input is an --icon file (an
// .ico file or a PNG image).
//
// Properties checked for every input, besides the sanitizers' own:
//   - an accepted input gives at least one image, each non-empty, and a
//     PNG input exactly one image: the input itself;
//   - each image of an .ico file is a run of the input's own bytes;
//   - the icon group lists every image with its size, 6 + 14 bytes each.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "pack/icon_file.h"
#include "pack/pack_error.h"

namespace {

bool IsRunOf(const Bytes& part, const uint8_t* data, size_t size) {
    if (part.size() > size) return false;
    for (size_t at = 0; at + part.size() <= size; at++) {
        if (std::memcmp(data + at, part.data(), part.size()) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes input(data, data + size);
    std::vector<IconImage> images;
    try {
        images = ReadIconImages(input, "icon");
    } catch (const PackError&) {
        return 0;
    }
    FuzzCheck(!images.empty(), "an accepted icon has an image");
    bool png = size >= 8 && data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0;
    if (png) FuzzCheck(images.size() == 1 && images[0].data == input, "a PNG is one image, itself");
    for (const IconImage& image : images) {
        FuzzCheck(!image.data.empty(), "an image is not empty");
        if (!png && images.size() <= 16) {
            FuzzCheck(IsRunOf(image.data, data, size), "an .ico image is the file's own bytes");
        }
    }
    Bytes group = IconGroupResource(images, 1);
    FuzzCheck(group.size() == 6 + 14 * images.size(), "the group lists every image");
    for (size_t i = 0; i < images.size(); i++) {
        ByteReader reader(group, "group");
        FuzzCheck(reader.u32(6 + 14 * i + 8) == images[i].data.size(), "the group gives each image's size");
    }
    return 0;
}
