/*
 * Checks that a file ends the way a ZIP does and yields the bytes that can follow a launcher.
 * JarToAppend works backwards: FindEnd locates the end record, a ZIP64 locator just before it may
 * lead to wider fields, and the central directory is then placed by its size. A plain JAR comes
 * back unchanged, while a ZIP64 one is cut at its ZIP64 end record and gets a patched end record.
 */
#include "pack/jar_layout.h"

#include "pack/pack_error.h"
#include "packaging/zip_records.h"

namespace {

PackError NotAZip(const std::string& what, const std::string& detail) {
    return PackError(what + " is not a JAR (" + detail + ")");
}

// Where the end record stands: the last one whose comment ends the file.
size_t FindEnd(const ByteReader& reader) {
    if (reader.size() < kZipEndLength) return std::string::npos;
    size_t last = reader.size() - kZipEndLength;
    size_t first = last > kZipLongestComment ? last - kZipLongestComment : 0;
    // Testing before the decrement lets `at` reach `first` itself without wrapping when `first` is
    // 0.
    for (size_t at = last + 1; at-- > first;) {
        // The signature can also occur inside a comment, so the comment length must lead exactly
        // to the end of the file.
        if (reader.u32(at) == kZipEndSignature && at + kZipEndLength + reader.u16(at + 20) == reader.size()) return at;
    }
    return std::string::npos;
}

}  // namespace

Bytes JarToAppend(const Bytes& jar, const std::string& what) {
    ByteReader reader(jar, what);
    size_t end = FindEnd(reader);
    if (end == std::string::npos) throw NotAZip(what, "no ZIP end record at its end");
    if (reader.u16(end + 4) != 0 || reader.u16(end + 6) != 0) throw NotAZip(what, "a ZIP split over several disks");
    uint64_t count = reader.u16(end + 10);
    uint64_t centralSize = reader.u32(end + 12);
    uint64_t centralOffset = reader.u32(end + 16);
    size_t centralEnd = end;

    size_t zip64End = std::string::npos;
    if (end >= kZip64LocatorLength && reader.u32(end - kZip64LocatorLength) == kZip64LocatorSignature) {
        uint64_t at = reader.u64(end - kZip64LocatorLength + 8);
        if (!Fits(end - kZip64LocatorLength, at, kZip64EndLength) || reader.u32(at) != kZip64EndSignature) {
            throw NotAZip(what, "its ZIP64 end record is not where its locator says");
        }
        zip64End = static_cast<size_t>(at);
        count = reader.u64(at + 32);
        centralSize = reader.u64(at + 40);
        centralOffset = reader.u64(at + 48);
        centralEnd = zip64End;
    }
    // Two comparisons instead of a sum, which could overflow with 64-bit ZIP64 values.
    if (centralSize > centralEnd || centralOffset > centralEnd - centralSize) {
        throw NotAZip(what, "its central directory lies outside the file");
    }
    size_t central = static_cast<size_t>(centralEnd - centralSize);
    // With 500 bytes ahead of the ZIP, a directory found at 1500 and a recorded offset of 1000,
    // the entries start at 500.
    size_t entries = static_cast<size_t>(central - centralOffset);  // where the offsets count from
    // An empty ZIP has neither header, so there is nothing to check.
    if (count > 0 && (reader.u32(central) != kZipCentralHeaderSignature || reader.u32(entries) != kZipLocalHeaderSignature)) {
        throw NotAZip(what, "no central directory where its end record says");
    }
    if (zip64End == std::string::npos) return jar;

    // 0xFFFFFFFF itself is refused too: in these 32-bit fields it means that the value stands in a
    // ZIP64 record.
    if (centralSize >= 0xFFFFFFFFu || centralOffset >= 0xFFFFFFFFu) {
        throw PackError(what + ": a JAR whose central directory lies past 4 GiB cannot be appended");
    }
    Bytes appended(jar.begin(), jar.begin() + static_cast<ptrdiff_t>(zip64End));
    Bytes record(jar.begin() + static_cast<ptrdiff_t>(end), jar.end());
    Put16(&record, 8, static_cast<uint16_t>(count & 0xFFFF));
    Put16(&record, 10, static_cast<uint16_t>(count & 0xFFFF));
    Put32(&record, 12, static_cast<uint32_t>(centralSize));
    Put32(&record, 16, static_cast<uint32_t>(centralOffset));
    AppendBytes(&appended, record);
    return appended;
}
