/*
 * Tests the icon reader and the group listing on files built in memory. Png, Bitmap and Ico make
 * inputs just complete enough for the reader's checks, and the tests then compare the resulting
 * fields, or cut and alter the bytes to reach a particular refusal. MessageOf passes the read
 * through PackErrorMessage, so refusals are compared by their text.
 */
#include "pack/icon_file.h"

#include <gtest/gtest.h>

#include "pack/pack_test_support.h"

namespace {

// Gives 37 bytes, enough for the 33 the reader asks for. The bytes 1, 2, 3, 4 stand where the
// checksum belongs, which works because the reader does not verify it.
Bytes Png(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t value : {width, height}) {
        // PNG integers are big-endian, so the highest byte goes first: 257 becomes 0, 0, 1, 1.
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(value >> shift));
    }
    Bytes rest = {bitDepth, colourType, 0, 0, 0, 1, 2, 3, 4, 'I', 'E', 'N', 'D'};
    png.insert(png.end(), rest.begin(), rest.end());
    return png;
}

// Only the header size field is meaningful. A size below 40 would not be accepted as a bitmap.
Bytes Bitmap(size_t size) {
    Bytes bitmap(size, 0xAB);
    Put32(&bitmap, 0, 40);
    return bitmap;
}

// An .ico file of the images given, laid out as icon editors write them.
Bytes Ico(const std::vector<Bytes>& images) {
    Bytes ico;
    Append16(&ico, 0);
    Append16(&ico, 1);
    Append16(&ico, static_cast<uint16_t>(images.size()));
    // Data starts right after the directory: with two images at 6 + 32 = 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    // Directory sides run 16, 32, 64 and so on, whatever the images themselves contain.
    uint8_t side = 16;
    for (const Bytes& image : images) {
        ico.insert(ico.end(), {side, side, 0, 0});
        Append16(&ico, 1);
        Append16(&ico, 32);
        Append32(&ico, static_cast<uint32_t>(image.size()));
        Append32(&ico, offset);
        offset += static_cast<uint32_t>(image.size());
        side = static_cast<uint8_t>(side * 2);
    }
    for (const Bytes& image : images) AppendBytes(&ico, image);
    return ico;
}

std::string MessageOf(const Bytes& bytes) {
    return PackErrorMessage([&] { ReadIconImages(bytes, "icon.ico"); });
}

}  // namespace

TEST(IconImages, IcoImagesAreTakenWithTheirDirectoryFields) {
    // The PNG's header says 48 while its directory entry says 32; the width of 32 expected below
    // shows that the directory counts for an .ico.
    Bytes png = Png(48, 48, 8, 6);
    std::vector<IconImage> images = ReadIconImages(Ico({Bitmap(104), png}), "icon.ico");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width, 16);
    EXPECT_EQ(images[0].bitCount, 32);
    EXPECT_EQ(images[0].data, Bitmap(104));
    EXPECT_EQ(images[1].width, 32);
    EXPECT_EQ(images[1].data, png);
}

TEST(IconImages, PngIsOneImageSizedFromItsHeader) {
    struct Case {
        uint32_t side;
        uint8_t bitDepth, colourType;
        uint8_t entrySide;
        uint16_t bitCount;
    } cases[] = {{256, 8, 6, 0, 32}, {32, 8, 2, 32, 24}, {1, 1, 0, 1, 1}, {64, 16, 4, 64, 32}};
    // The expected bit counts are depth times channels, such as 8 * 3 = 24 and 16 * 2 = 32; a side
    // of 256 is expected as 0.
    for (const Case& c : cases) {
        Bytes png = Png(c.side, c.side, c.bitDepth, c.colourType);
        std::vector<IconImage> images = ReadIconImages(png, "image.png");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].width, c.entrySide) << c.side;
        EXPECT_EQ(images[0].height, c.entrySide) << c.side;
        EXPECT_EQ(images[0].bitCount, c.bitCount) << c.side;
        EXPECT_EQ(images[0].data, png);
    }
}

TEST(IconImages, AnythingElseIsRefusedWithItsReason) {
    Bytes cut = Ico({Bitmap(104)});
    // The entry claims 104 bytes from offset 22, up to 126, but only 125 are left.
    cut.resize(cut.size() - 1);
    // 50 bytes are long enough for a bitmap header, but the first field reads 0x07070707 instead
    // of 40.
    Bytes badImage = Ico({Bytes(50, 7)});
    Bytes noImages = Ico({});
    Bytes headerless = Png(16, 16, 8, 6);
    // The signature and the IHDR name survive, but 20 bytes are fewer than the 33 required.
    headerless.resize(20);
    Bytes shortDirectory = Ico({Bitmap(104)});
    // The count still says one image, whose directory would need 22 bytes.
    shortDirectory.resize(12);
    struct Case {
        Bytes bytes;
        const char* message;
    } cases[] = {
        {{'G', 'I', 'F', '8', '9', 'a'}, "icon.ico: not an icon (an .ico file or a PNG image)"},
        {{}, "icon.ico: not an icon (an .ico file or a PNG image)"},
        {noImages, "icon.ico: an .ico file without images"},
        {shortDirectory, "icon.ico: an .ico file whose directory is cut off"},
        {cut, "icon.ico: image 1 of the .ico file is cut off"},
        {badImage, "icon.ico: image 1 of the .ico file is neither a bitmap nor a PNG"},
        {Png(257, 16, 8, 6), "icon.ico: a PNG image of 257x16 pixels; an icon image has at most 256 pixels a side"},
        {Png(16, 16, 8, 5), "icon.ico: a PNG image with an invalid header"},
        {headerless, "icon.ico: a PNG image without its header (IHDR)"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageOf(c.bytes), c.message);
}

TEST(IconImages, GroupListsEachImageWithItsResourceId) {
    std::vector<IconImage> images = ReadIconImages(Ico({Bitmap(104), Bitmap(200)}), "icon.ico");
    Bytes group = IconGroupResource(images, 1);
    // A 6-byte header and two 14-byte entries, so the entries start at offsets 6 and 20. Within an
    // entry the data size is at 8 and the ID at 12.
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    ByteReader reader(group, "group");
    EXPECT_EQ(reader.u16(2), 1);
    EXPECT_EQ(reader.u16(4), 2);
    EXPECT_EQ(reader.u8(6), 16);
    EXPECT_EQ(reader.u32(6 + 8), 104u);
    EXPECT_EQ(reader.u16(6 + 12), 1);
    EXPECT_EQ(reader.u8(20), 32);
    EXPECT_EQ(reader.u32(20 + 8), 200u);
    EXPECT_EQ(reader.u16(20 + 12), 2);
}
