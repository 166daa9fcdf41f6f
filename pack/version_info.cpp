/*
 * Turns a dotted version text into four numbers, and builds the version resource as a tree of
 * length-prefixed nodes. The tree is made from the leaves up: a node's bytes are complete before
 * its parent copies them in, since the parent's length covers its children. Texts pass through the
 * UTF-16 conversion, so a malformed string value throws before a resource is returned.
 */
#include "pack/version_info.h"

#include "pack/pack_error.h"
#include "pack/text_encoding.h"

std::array<uint16_t, 4> ParseVersionNumbers(const std::string& text) {
    std::array<uint16_t, 4> numbers = {0, 0, 0, 0};
    auto refuse = [&]() {
        return PackError("--version " + text + ": expected one to four numbers from 0 to 65535, separated by dots");
    };
    size_t count = 0;
    size_t i = 0;
    while (true) {
        // Each round must start on a digit, which refuses an empty text, "1." and "1..2"; a count
        // of four here means a fifth number follows.
        if (count == numbers.size() || i >= text.size() || text[i] < '0' || text[i] > '9') throw refuse();
        uint32_t value = 0;
        size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<uint32_t>(text[i] - '0');
            // Checked at each digit, so the value cannot overflow however long the text is. The
            // digit limit refuses "000000", whose value stays 0.
            if (value > 65535 || ++digits > 5) throw refuse();
            i++;
        }
        numbers[count++] = static_cast<uint16_t>(value);
        if (i == text.size()) return numbers;
        if (text[i] != '.') throw refuse();
        i++;
    }
}

namespace {

// One node of the version information tree: its length, the length of its
// value, its type (1 text, 0 binary), its key, its value and its children,
// each starting on a 32-bit boundary.
Bytes Node(const std::u16string& key, const Bytes& value, uint16_t valueLength, bool text,
           const std::vector<Bytes>& children) {
    // Room for the three 16-bit header fields, filled in at the end when the total length is
    // known.
    Bytes node(6, 0);
    for (char16_t unit : key) Append16(&node, unit);
    Append16(&node, 0);
    PadTo(&node, 4);
    AppendBytes(&node, value);
    for (const Bytes& child : children) {
        // Padding goes before a child, not after it, so a node's length leaves out the gap to its
        // next sibling.
        PadTo(&node, 4);
        AppendBytes(&node, child);
    }
    Put16(&node, 0, static_cast<uint16_t>(node.size()));
    Put16(&node, 2, valueLength);
    Put16(&node, 4, text ? 1 : 0);
    return node;
}

Bytes StringNode(const std::string& name, const std::string& value) {
    std::u16string text = Utf16FromUtf8(value, name);
    Bytes bytes;
    for (char16_t unit : text) Append16(&bytes, unit);
    Append16(&bytes, 0);
    // A text value's length counts UTF-16 units with the terminator, while the binary nodes below
    // pass bytes.
    return Node(Utf16FromUtf8(name, name), bytes, static_cast<uint16_t>(text.size() + 1), true, {});
}

}  // namespace

Bytes VersionInfoResource(const VersionInfo& info) {
    const auto& v = info.version;
    uint32_t high = static_cast<uint32_t>(v[0]) << 16 | v[1];
    uint32_t low = static_cast<uint32_t>(v[2]) << 16 | v[3];
    Bytes fixed;
    // Thirteen fields of four bytes, 52 in all; the version pair stands twice, for the file and
    // then the product.
    for (uint32_t field : {0xFEEF04BDu, 0x00010000u, high, low, high, low,
                           0x3Fu,        // FileFlagsMask: VS_FFI_FILEFLAGSMASK
                           0u,           // FileFlags
                           0x00040004u,  // FileOS: VOS_NT_WINDOWS32
                           1u,           // FileType: VFT_APP
                           0u, 0u, 0u}) {
        Append32(&fixed, field);
    }
    std::vector<Bytes> strings;
    for (const auto& entry : info.strings) strings.push_back(StringNode(entry.first, entry.second));
    Bytes table = Node(u"040904B0", {}, 0, true, strings);
    Bytes stringFileInfo = Node(u"StringFileInfo", {}, 0, true, {table});
    Bytes translation;
    Append16(&translation, 0x0409);  // U.S. English
    Append16(&translation, 1200);    // UTF-16
    Bytes var = Node(u"Translation", translation, 4, false, {});
    Bytes varFileInfo = Node(u"VarFileInfo", {}, 0, true, {var});
    return Node(u"VS_VERSION_INFO", fixed, static_cast<uint16_t>(fixed.size()), false, {stringFileInfo, varFileInfo});
}
