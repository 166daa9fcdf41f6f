/*
 * Turns the bytes of an icon into IconImage records, and such records into the group resource that
 * lists them. ReadIconImages decides by the leading bytes, not by a file name: a PNG becomes one
 * record whose fields are worked out from its header, while an .ico yields one record for each
 * directory entry, with the fields copied from it. IconGroupResource writes only the listing, so
 * the image data must be stored separately under the same IDs it hands out.
 */
#include "pack/icon_file.h"

#include <cstring>

#include "pack/pack_error.h"

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kIconDirectorySize = 6;  // reserved, type, count
constexpr size_t kIconFileEntrySize = 16;
constexpr uint32_t kBitmapInfoHeaderSize = 40;

// The size is tested first, so memcmp never reads past a short or empty buffer.
bool IsPng(const uint8_t* data, size_t size) { return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0; }

// A PNG's width, height and bits a pixel, from its IHDR chunk, which must
// come first.
IconImage PngImage(const Bytes& bytes, const std::string& what) {
    ByteReader reader(bytes, what);
    auto bigEndian32 = [&](size_t at) {
        reader.need(at, 4);
        return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
               static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    // 33 bytes are the signature (8), the chunk length (4), its type (4), the 13 bytes of IHDR
    // data and the checksum (4). Once this passes, the fixed offsets read below are all inside the
    // buffer. The checksum is not compared.
    if (bytes.size() < 33 || bigEndian32(8) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) {
        throw PackError(what + ": a PNG image without its header (IHDR)");
    }
    uint32_t width = bigEndian32(16);
    uint32_t height = bigEndian32(20);
    uint8_t bitDepth = bytes[24];
    uint8_t colourType = bytes[25];
    // Samples a pixel for each PNG colour type; type 3 stores one palette index. A type not
    // listed, such as 5, leaves channels at 0 and is refused below.
    static const struct {
        uint8_t colourType;
        uint8_t channels;
    } kChannels[] = {{0, 1}, {2, 3}, {3, 1}, {4, 2}, {6, 4}};
    uint8_t channels = 0;
    for (const auto& entry : kChannels) {
        if (entry.colourType == colourType) channels = entry.channels;
    }
    if (width == 0 || height == 0 || channels == 0 || bitDepth == 0 || bitDepth > 16) {
        throw PackError(what + ": a PNG image with an invalid header");
    }
    // This must come before the narrowing to uint8_t: 257 would otherwise become 1.
    if (width > 256 || height > 256) {
        throw PackError(what + ": a PNG image of " + std::to_string(width) + "x" + std::to_string(height) +
                        " pixels; an icon image has at most 256 pixels a side");
    }
    IconImage image;
    image.width = static_cast<uint8_t>(width == 256 ? 0 : width);
    image.height = static_cast<uint8_t>(height == 256 ? 0 : height);
    image.colourCount = 0;
    image.planes = 1;
    // 8 bits with colour type 6 give 8 * 4 = 32 bits a pixel.
    image.bitCount = static_cast<uint16_t>(bitDepth * channels);
    image.data = bytes;
    return image;
}

std::vector<IconImage> IcoImages(const Bytes& bytes, const std::string& what) {
    ByteReader reader(bytes, what);
    uint16_t count = reader.u16(4);
    if (count == 0) throw PackError(what + ": an .ico file without images");
    // The whole directory is checked before any entry is read: one image needs 6 + 16 = 22 bytes.
    if (!Fits(bytes.size(), kIconDirectorySize, static_cast<uint64_t>(count) * kIconFileEntrySize)) {
        throw PackError(what + ": an .ico file whose directory is cut off");
    }
    std::vector<IconImage> images;
    for (uint16_t i = 0; i < count; i++) {
        size_t entry = kIconDirectorySize + i * kIconFileEntrySize;
        uint32_t size = reader.u32(entry + 8);
        uint32_t offset = reader.u32(entry + 12);
        // Image data may lie anywhere in the file. Fits compares without adding offset and size,
        // so large values cannot wrap around.
        if (size == 0 || !Fits(bytes.size(), offset, size)) {
            throw PackError(what + ": image " + std::to_string(i + 1) + " of the .ico file is cut off");
        }
        const uint8_t* data = bytes.data() + offset;
        // A bitmap starts with the size of its own header, 40. Testing the length first keeps the
        // reader from throwing, so a shorter image still gets the PNG test.
        bool bitmap = size >= kBitmapInfoHeaderSize && ByteReader(data, size, what).u32(0) == kBitmapInfoHeaderSize;
        if (!bitmap && !IsPng(data, size)) {
            throw PackError(what + ": image " + std::to_string(i + 1) + " of the .ico file is neither a bitmap nor a PNG");
        }
        IconImage image;
        image.width = reader.u8(entry);
        image.height = reader.u8(entry + 1);
        image.colourCount = reader.u8(entry + 2);
        image.planes = reader.u16(entry + 4);
        image.bitCount = reader.u16(entry + 6);
        image.data.assign(data, data + size);
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace

std::vector<IconImage> ReadIconImages(const Bytes& bytes, const std::string& what) {
    if (IsPng(bytes.data(), bytes.size())) return {PngImage(bytes, what)};
    // Reserved word 0, then type 1, little-endian. A cursor file has type 2 and is refused.
    if (bytes.size() >= kIconDirectorySize && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0) {
        return IcoImages(bytes, what);
    }
    throw PackError(what + ": not an icon (an .ico file or a PNG image)");
}

Bytes IconGroupResource(const std::vector<IconImage>& images, uint16_t firstId) {
    Bytes group;
    Append16(&group, 0);
    Append16(&group, 1);
    Append16(&group, static_cast<uint16_t>(images.size()));
    uint16_t id = firstId;
    // An entry takes 14 bytes instead of the 16 in an .ico: the 4-byte file offset gives way to a
    // 2-byte resource ID. IDs follow the order of the images.
    for (const IconImage& image : images) {
        group.push_back(image.width);
        group.push_back(image.height);
        group.push_back(image.colourCount);
        group.push_back(0);
        Append16(&group, image.planes);
        Append16(&group, image.bitCount);
        Append32(&group, static_cast<uint32_t>(image.data.size()));
        Append16(&group, id++);
    }
    return group;
}
