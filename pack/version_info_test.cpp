/*
 * Checks the version parser by its results and exact refusal messages, and the resource by walking
 * its bytes. The walk goes down from the root: a node's value offset leads to its data or, when it
 * has no value, to its first child, and a node's length leads to its next sibling. Offsets count
 * from the start of the resource, so rounding them to four matches the builder's padding.
 */
#include "pack/version_info.h"

#include <gtest/gtest.h>

#include <string>

#include "pack/pack_test_support.h"

namespace {

std::string MessageOf(const std::string& text) {
    return PackErrorMessage([&] { ParseVersionNumbers(text); });
}

// A node of the version tree as Windows reads it: length, value length,
// type, key; the key read as ASCII.
struct Node {
    uint16_t length, valueLength, type;
    std::string key;
    size_t value;  // where the value starts
};

Node NodeAt(const Bytes& bytes, size_t at) {
    ByteReader reader(bytes, "version");
    Node node{reader.u16(at), reader.u16(at + 2), reader.u16(at + 4), "", 0};
    size_t i = at + 6;
    for (; reader.u16(i) != 0; i += 2) node.key.push_back(static_cast<char>(reader.u16(i)));
    // Steps over the key's terminator and rounds up to a multiple of four. The root's 15-character
    // key ends at 36, so its value starts at 40.
    node.value = (i + 2 + 3) / 4 * 4;
    return node;
}

}  // namespace

TEST(VersionNumbers, OneToFourNumbersTheMissingOnesZero) {
    EXPECT_EQ(ParseVersionNumbers("7"), (std::array<uint16_t, 4>{7, 0, 0, 0}));
    EXPECT_EQ(ParseVersionNumbers("1.2"), (std::array<uint16_t, 4>{1, 2, 0, 0}));
    // Leading zeros are accepted up to five digits, so "00012" is 12, while the six digits of
    // "000000" are refused below.
    EXPECT_EQ(ParseVersionNumbers("65535.0.00012.3"), (std::array<uint16_t, 4>{65535, 0, 12, 3}));
    const std::string tail = ": expected one to four numbers from 0 to 65535, separated by dots";
    for (const char* bad : {"", "1.2.3.4.5", "1..2", "1.", ".1", "65536", "1.-2", "v1", "1.2 ", "000000"}) {
        EXPECT_EQ(MessageOf(bad), std::string("--version ") + bad + tail) << bad;
    }
}

TEST(VersionInfoResource, TreeHasTheFixedPartTheStringTableAndTheTranslation) {
    VersionInfo info{{1, 2, 3, 4}, {{"ProductName", "Äpp"}, {"OriginalFilename", "App.exe"}}};
    Bytes bytes = VersionInfoResource(info);
    Node root = NodeAt(bytes, 0);
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    EXPECT_EQ(root.length, bytes.size());
    EXPECT_EQ(root.valueLength, 52);
    ByteReader reader(bytes, "version");
    EXPECT_EQ(reader.u32(root.value), 0xFEEF04BDu);
    EXPECT_EQ(reader.u32(root.value + 8), 0x00010002u);   // file version, high
    EXPECT_EQ(reader.u32(root.value + 12), 0x00030004u);  // file version, low
    EXPECT_EQ(reader.u32(root.value + 16), 0x00010002u);  // product version
    EXPECT_EQ(reader.u32(root.value + 20), 0x00030004u);

    // The fixed part ends at 40 + 52 = 92, already a multiple of four, so the first child follows
    // without padding.
    Node stringFileInfo = NodeAt(bytes, root.value + 52);
    EXPECT_EQ(stringFileInfo.key, "StringFileInfo");
    Node table = NodeAt(bytes, stringFileInfo.value);
    EXPECT_EQ(table.key, "040904B0");
    Node product = NodeAt(bytes, table.value);
    EXPECT_EQ(product.key, "ProductName");
    EXPECT_EQ(product.valueLength, 4);  // three characters and the terminator
    // The two UTF-8 bytes of the first letter have become a single UTF-16 unit.
    EXPECT_EQ(reader.u16(product.value), 0xC4);
    // The second string starts after the first one's length, rounded up because that length leaves
    // out the padding between siblings.
    Node file = NodeAt(bytes, (table.value + product.length + 3) / 4 * 4);
    EXPECT_EQ(file.key, "OriginalFilename");
    EXPECT_EQ(reader.u16(file.value), 'A');

    Node varFileInfo = NodeAt(bytes, (stringFileInfo.length + root.value + 52 + 3) / 4 * 4);
    EXPECT_EQ(varFileInfo.key, "VarFileInfo");
    Node translation = NodeAt(bytes, varFileInfo.value);
    EXPECT_EQ(translation.key, "Translation");
    // Language and code page are two 16-bit values read as one: 0x0409 comes first and lands in
    // the low half, 1200 (0x04B0) in the high half.
    EXPECT_EQ(reader.u32(translation.value), 0x04B00409u);
}
