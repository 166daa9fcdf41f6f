#include "packaging/jar_archive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "base/diagnostics.h"
#include "packaging/inflater.h"
#include "platform/platform.h"

namespace {

// The records of the ZIP format that the reader meets, by their signatures
// and fixed lengths.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kEndLength = 22;
constexpr size_t kZip64LocatorLength = 20;
constexpr size_t kZip64EndLength = 56;
constexpr size_t kCentralHeaderLength = 46;
constexpr size_t kLocalHeaderLength = 30;
constexpr size_t kLongestComment = 65535;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

uint64_t LittleEndian64(const unsigned char* at) {
    return LittleEndian32(at) | (uint64_t{LittleEndian32(at + 4)} << 32);
}

JarReadOutcome Outcome(JarReadResult result, const char* reason) { return {result, reason}; }

JarReadOutcome Damaged(const char* reason) { return {JarReadResult::Damaged, reason}; }

// Where the central directory is, in the source's own offsets.
struct CentralDirectory {
    uint64_t start;
    uint64_t size;
    uint64_t entryCount;
    uint64_t zipStart;  // where the ZIP begins in the source: after any bytes put before it
};

bool ReadAt(const ArchiveSource& source, uint64_t offset, unsigned char* into, size_t length) {
    if (offset > source.size || source.size - offset < length) return false;
    return source.read(source.context, offset, into, length);
}

// The end record nearest the source's end, in `tail` (the last `length`
// bytes); its offset in the tail, or -1.
long FindEndRecord(const unsigned char* tail, size_t length) {
    if (length < kEndLength) return -1;
    for (size_t at = length - kEndLength + 1; at-- > 0;) {
        if (LittleEndian32(tail + at) == kEndSignature) return static_cast<long>(at);
    }
    return -1;
}

// The ZIP64 end record that the locator before the end record at
// `endPosition` points to: the directory's place, size and entry count.
JarReadOutcome ReadZip64Directory(const ArchiveSource& source, uint64_t endPosition, CentralDirectory* directory) {
    unsigned char locator[kZip64LocatorLength];
    if (endPosition < kZip64LocatorLength ||
        !ReadAt(source, endPosition - kZip64LocatorLength, locator, sizeof locator) ||
        LittleEndian32(locator) != kZip64LocatorSignature) {
        return Damaged("the ZIP64 end record is missing");
    }
    uint64_t locatorPosition = endPosition - kZip64LocatorLength;
    // The record is where the locator says, unless bytes were put before
    // the ZIP: then it is the one right before the locator.
    unsigned char record[kZip64EndLength];
    uint64_t recordPosition = LittleEndian64(locator + 8);
    if (!ReadAt(source, recordPosition, record, sizeof record) || LittleEndian32(record) != kZip64EndSignature) {
        recordPosition = locatorPosition - (locatorPosition < kZip64EndLength ? 0 : kZip64EndLength);
        if (!ReadAt(source, recordPosition, record, sizeof record) || LittleEndian32(record) != kZip64EndSignature) {
            return Damaged("the ZIP64 end record is missing");
        }
    }
    directory->entryCount = LittleEndian64(record + 32);
    directory->size = LittleEndian64(record + 40);
    uint64_t offset = LittleEndian64(record + 48);
    if (directory->size > recordPosition || offset > recordPosition - directory->size) {
        return Damaged("the central directory lies outside the file");
    }
    directory->start = recordPosition - directory->size;
    directory->zipStart = directory->start - offset;
    return Outcome(JarReadResult::Read, nullptr);
}

// The central directory of the source, from its end record.
JarReadOutcome FindCentralDirectory(const ArchiveSource& source, CentralDirectory* directory) {
    size_t tailLength = kEndLength + kLongestComment;
    if (source.size < tailLength) tailLength = static_cast<size_t>(source.size);
    unsigned char* tail = static_cast<unsigned char*>(AllocOrDie(tailLength + 1));
    uint64_t tailStart = source.size - tailLength;
    bool read = ReadAt(source, tailStart, tail, tailLength);
    long at = read ? FindEndRecord(tail, tailLength) : -1;
    unsigned char end[kEndLength];
    if (at >= 0) std::memcpy(end, tail + at, kEndLength);
    std::free(tail);
    if (!read) return Damaged("the file cannot be read");
    if (at < 0) return Outcome(JarReadResult::NotZip, "not a ZIP file: it has no end-of-central-directory record");

    uint64_t endPosition = tailStart + static_cast<uint64_t>(at);
    uint16_t count = LittleEndian16(end + 10);
    uint32_t size = LittleEndian32(end + 12);
    uint32_t offset = LittleEndian32(end + 16);
    if (count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF) {
        return ReadZip64Directory(source, endPosition, directory);
    }
    // A ZIP64 locator before the end record puts the directory before the locator.
    uint64_t directoryEnd = endPosition;
    unsigned char locator[4];
    if (endPosition >= kZip64LocatorLength + kZip64EndLength &&
        ReadAt(source, endPosition - kZip64LocatorLength, locator, 4) &&
        LittleEndian32(locator) == kZip64LocatorSignature) {
        return ReadZip64Directory(source, endPosition, directory);
    }
    if (size > directoryEnd || offset > directoryEnd - size) {
        return Damaged("the central directory lies outside the file");
    }
    directory->entryCount = count;
    directory->size = size;
    directory->start = directoryEnd - size;
    directory->zipStart = directory->start - offset;
    return Outcome(JarReadResult::Read, nullptr);
}

// What the central directory says of one entry.
struct EntryRecord {
    uint16_t flags;
    uint16_t method;
    uint32_t crc;
    uint64_t compressedSize;
    uint64_t size;
    uint64_t localHeaderOffset;
};

// The 64-bit values of the ZIP64 extra field that stand in for the fields
// at their 32-bit maximum, in the field's order. False when a value is
// asked for and the field lacks it.
bool ApplyZip64Extra(const unsigned char* extra, size_t extraLength, EntryRecord* record) {
    uint64_t* fields[3] = {&record->size, &record->compressedSize, &record->localHeaderOffset};
    for (size_t at = 0; at + 4 <= extraLength;) {
        uint16_t id = LittleEndian16(extra + at);
        size_t length = LittleEndian16(extra + at + 2);
        at += 4;
        if (length > extraLength - at) return false;
        if (id == kZip64ExtraId) {
            size_t used = 0;
            for (uint64_t* field : fields) {
                if (*field != 0xFFFFFFFF) continue;
                if (used + 8 > length) return false;
                *field = LittleEndian64(extra + at + used);
                used += 8;
            }
            return true;
        }
        at += length;
    }
    for (uint64_t* field : fields) {
        if (*field == 0xFFFFFFFF) return false;
    }
    return true;
}

// Walks the central directory, header by header, for the entry of that
// name. The headers are read one at a time, so the memory it takes is one
// header with its name and extra field, whatever the directory's size.
JarReadOutcome FindEntry(const ArchiveSource& source, const CentralDirectory& directory, const char* name,
                         EntryRecord* record) {
    size_t nameLength = std::strlen(name);
    uint64_t at = directory.start;
    uint64_t end = directory.start + directory.size;
    unsigned char header[kCentralHeaderLength];
    unsigned char* variable = static_cast<unsigned char*>(AllocOrDie(2 * 65535 + 1));
    JarReadOutcome outcome = Outcome(JarReadResult::NoSuchEntry, "the JAR has no such entry");
    for (uint64_t index = 0; index < directory.entryCount; index++) {
        if (end - at < kCentralHeaderLength || !ReadAt(source, at, header, sizeof header) ||
            LittleEndian32(header) != kCentralHeaderSignature) {
            outcome = Damaged("the central directory is damaged");
            break;
        }
        size_t headerNameLength = LittleEndian16(header + 28);
        size_t extraLength = LittleEndian16(header + 30);
        size_t commentLength = LittleEndian16(header + 32);
        uint64_t length = kCentralHeaderLength + headerNameLength + extraLength + commentLength;
        if (end - at < length) {
            outcome = Damaged("the central directory is damaged");
            break;
        }
        if (headerNameLength == nameLength) {
            if (!ReadAt(source, at + kCentralHeaderLength, variable, headerNameLength + extraLength)) {
                outcome = Damaged("the central directory is damaged");
                break;
            }
            if (std::memcmp(variable, name, nameLength) == 0) {
                *record = {LittleEndian16(header + 8), LittleEndian16(header + 10), LittleEndian32(header + 16),
                           LittleEndian32(header + 20), LittleEndian32(header + 24), LittleEndian32(header + 42)};
                bool complete = ApplyZip64Extra(variable + nameLength, extraLength, record);
                outcome = complete ? Outcome(JarReadResult::Read, nullptr) : Damaged("the entry's ZIP64 sizes are missing");
                break;
            }
        }
        at += length;
    }
    std::free(variable);
    return outcome;
}

// The CRC-32 of the ZIP format (polynomial 0xEDB88320), bit by bit: no
// table to carry for the few entries read.
uint32_t Crc32(const unsigned char* bytes, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// Reads the entry's data after its local header and inflates it.
JarReadOutcome ReadEntryData(const ArchiveSource& source, const CentralDirectory& directory,
                             const EntryRecord& record, size_t sizeLimit, JarEntryBytes* entry) {
    if ((record.flags & 1) != 0) return Outcome(JarReadResult::Unsupported, "the entry is encrypted");
    if (record.method != kMethodStored && record.method != kMethodDeflated) {
        return Outcome(JarReadResult::Unsupported, "the entry's compression method is not supported");
    }
    if (record.size > sizeLimit) return Outcome(JarReadResult::TooLarge, "the entry is larger than the limit");
    // Deflate adds a few bytes in a thousand to data it cannot compress.
    uint64_t compressedLimit = uint64_t{sizeLimit} + sizeLimit / 8 + 1024;
    if (compressedLimit >= SIZE_MAX) compressedLimit = SIZE_MAX - 1;
    if (record.compressedSize > compressedLimit ||
        (record.method == kMethodStored && record.compressedSize != record.size)) {
        return Damaged("the entry's sizes do not agree");
    }
    unsigned char local[kLocalHeaderLength];
    uint64_t localPosition = directory.zipStart + record.localHeaderOffset;
    if (record.localHeaderOffset > directory.start - directory.zipStart ||
        !ReadAt(source, localPosition, local, sizeof local) || LittleEndian32(local) != kLocalHeaderSignature) {
        return Damaged("the entry's local header is missing");
    }
    uint64_t dataPosition = localPosition + kLocalHeaderLength + LittleEndian16(local + 26) + LittleEndian16(local + 28);
    size_t compressedSize = static_cast<size_t>(record.compressedSize);
    size_t size = static_cast<size_t>(record.size);
    unsigned char* compressed = static_cast<unsigned char*>(AllocOrDie(compressedSize + 1));
    if (!ReadAt(source, dataPosition, compressed, compressedSize)) {
        std::free(compressed);
        return Damaged("the entry's data lies outside the file");
    }
    unsigned char* bytes = compressed;
    if (record.method == kMethodDeflated) {
        bytes = static_cast<unsigned char*>(AllocOrDie(size + 1));
        bool inflated = Inflate(compressed, compressedSize, bytes, size);
        std::free(compressed);
        if (!inflated) {
            std::free(bytes);
            return Damaged("the entry's data does not inflate to its size");
        }
    }
    if (Crc32(bytes, size) != record.crc) {
        std::free(bytes);
        return Damaged("the entry's CRC-32 does not match its data");
    }
    bytes[size] = 0;
    *entry = {bytes, size};
    return Outcome(JarReadResult::Read, nullptr);
}

// ---- The sources: a file, memory ---------------------------------------------

bool ReadFromFile(void* context, uint64_t offset, unsigned char* into, size_t length) {
    return ReadFileBytesAt(static_cast<FILE*>(context), offset, into, length);
}

struct MemoryBytes {
    const unsigned char* bytes;
};

bool ReadFromMemory(void* context, uint64_t offset, unsigned char* into, size_t length) {
    std::memcpy(into, static_cast<MemoryBytes*>(context)->bytes + offset, length);
    return true;
}

// ---- The manifest -------------------------------------------------------------

// The length of the line at `at` and of the line end after it (0 at the text's end).
size_t LineLength(const char* text, size_t length, size_t at, size_t* endLength) {
    size_t end = at;
    while (end < length && text[end] != '\r' && text[end] != '\n') end++;
    *endLength = 0;
    if (end < length) *endLength = (text[end] == '\r' && end + 1 < length && text[end + 1] == '\n') ? 2 : 1;
    return end - at;
}

bool SameIgnoringAsciiCase(const char* left, const char* right) {
    for (;; left++, right++) {
        char l = *left >= 'A' && *left <= 'Z' ? static_cast<char>(*left + 32) : *left;
        char r = *right >= 'A' && *right <= 'Z' ? static_cast<char>(*right + 32) : *right;
        if (l != r) return false;
        if (l == 0) return true;
    }
}

}  // namespace

JarReadOutcome ReadArchiveEntry(const ArchiveSource& source, const char* entryName, size_t sizeLimit,
                                JarEntryBytes* entry) {
    *entry = {nullptr, 0};
    CentralDirectory directory;
    JarReadOutcome outcome = FindCentralDirectory(source, &directory);
    if (outcome.result != JarReadResult::Read) return outcome;
    EntryRecord record;
    outcome = FindEntry(source, directory, entryName, &record);
    if (outcome.result != JarReadResult::Read) return outcome;
    return ReadEntryData(source, directory, record, sizeLimit, entry);
}

JarReadOutcome ReadArchiveEntryInMemory(const unsigned char* bytes, size_t length, const char* entryName,
                                        size_t sizeLimit, JarEntryBytes* entry) {
    MemoryBytes memory = {bytes};
    ArchiveSource source = {ReadFromMemory, &memory, length};
    return ReadArchiveEntry(source, entryName, sizeLimit, entry);
}

JarReadOutcome ReadJarEntry(const char* jarPath, const char* entryName, size_t sizeLimit, JarEntryBytes* entry) {
    *entry = {nullptr, 0};
    FileOpenFailure failure;
    FILE* file = OpenFileForReading(jarPath, FileReadMode::Bytes, &failure);
    if (file == nullptr) return Outcome(JarReadResult::CannotOpen, failure.reason);
    ArchiveSource source = {ReadFromFile, file, 0};
    JarReadOutcome outcome = Damaged("the file cannot be read");
    if (QueryOpenFileSize(file, &source.size)) outcome = ReadArchiveEntry(source, entryName, sizeLimit, entry);
    std::fclose(file);
    return outcome;
}

bool ParseManifestMainSection(const char* text, size_t length, ManifestAttributes* attributes) {
    *attributes = {nullptr, 0};
    // One attribute per line at most: the lines bound the table.
    size_t lines = 1;
    for (size_t i = 0; i < length; i++) lines += text[i] == '\n';
    for (size_t i = 0; i < length; i++) lines += text[i] == '\r';
    ManifestAttribute* items = static_cast<ManifestAttribute*>(AllocOrDie(lines * sizeof(ManifestAttribute)));
    int count = 0;
    size_t endLength = 0;
    for (size_t at = 0; at < length;) {
        size_t lineLength = LineLength(text, length, at, &endLength);
        const char* line = text + at;
        if (lineLength == 0) break;  // the main section ends at the first empty line
        const char* colon = static_cast<const char*>(std::memchr(line, ':', lineLength));
        if (line[0] == ' ' || colon == nullptr || colon == line || colon + 1 == line + lineLength ||
            colon[1] != ' ') {
            std::free(items);
            return false;
        }
        size_t nameLength = static_cast<size_t>(colon - line);
        size_t firstLength = lineLength - nameLength - 2;
        // The value's length: its first line and the continuations after it.
        size_t valueLength = firstLength;
        size_t next = at + lineLength + endLength;
        size_t continuationEnd = 0;
        for (size_t more; next < length && text[next] == ' '; next += more + continuationEnd) {
            more = LineLength(text, length, next, &continuationEnd);
            valueLength += more - 1;
        }
        char* name = static_cast<char*>(AllocOrDie(nameLength + 1 + valueLength + 1));
        std::memcpy(name, line, nameLength);
        name[nameLength] = 0;
        char* value = name + nameLength + 1;
        std::memcpy(value, colon + 2, firstLength);
        size_t filled = firstLength;
        for (at += lineLength + endLength; at < next; at += lineLength + endLength) {
            lineLength = LineLength(text, length, at, &endLength);
            std::memcpy(value + filled, text + at + 1, lineLength - 1);
            filled += lineLength - 1;
        }
        value[filled] = 0;
        items[count++] = {name, value};
    }
    *attributes = {items, count};
    return true;
}

const char* FindManifestAttribute(const ManifestAttributes& attributes, const char* name) {
    for (int i = 0; i < attributes.count; i++) {
        if (SameIgnoringAsciiCase(attributes.items[i].name, name)) return attributes.items[i].value;
    }
    return nullptr;
}

JarReadOutcome ReadJarManifest(const char* jarPath, ManifestAttributes* attributes) {
    *attributes = {nullptr, 0};
    JarEntryBytes manifest;
    JarReadOutcome outcome = ReadJarEntry(jarPath, "META-INF/MANIFEST.MF", kManifestSizeLimit, &manifest);
    if (outcome.result != JarReadResult::Read) return outcome;
    bool parsed = ParseManifestMainSection(reinterpret_cast<const char*>(manifest.bytes), manifest.length, attributes);
    std::free(manifest.bytes);
    return parsed ? outcome : Damaged("malformed manifest");
}
