// The images of an icon the pack command puts into a Windows executable,
// read from an .ico file (every image it holds) or a .png image (one image).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/bytes.h"

/// One image of an icon, as an icon group resource lists it and an RT_ICON
/// resource holds it (a DIB as in the .ico, or a whole PNG file).
struct IconImage {
    uint8_t width;        // 0 stands for 256
    uint8_t height;       // 0 stands for 256
    uint8_t colourCount;  // 0 for 256 colours or more
    uint16_t planes;
    uint16_t bitCount;
    Bytes data;
};

/// The images of `bytes`, an .ico file or a PNG image, named `what` in
/// messages. Throws PackError for anything else: an icon that is no ICO or
/// PNG, an .ico whose directory or images are cut off or not images, a PNG
/// of more than 256 pixels a side.
std::vector<IconImage> ReadIconImages(const Bytes& bytes, const std::string& what);

/// The icon group resource (RT_GROUP_ICON) listing `images`, the first
/// with resource ID `firstId`, the next with the following IDs.
Bytes IconGroupResource(const std::vector<IconImage>& images, uint16_t firstId);
