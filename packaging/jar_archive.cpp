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

// Why a read failed. The steps below return one of these (null when they
// succeeded); those of the first group name results of their own, every
// other one is damage.
const char kNotZip[] = "not a ZIP file (no end record)";
const char kNoSuchEntry[] = "no such entry";
const char kTooLarge[] = "entry too large";
const char kEncrypted[] = "entry encrypted";
const char kOtherMethod[] = "compression method not supported";
const char kUnreadable[] = "read error";
const char kDirectoryOutside[] = "central directory outside the file";
const char kDirectoryDamaged[] = "central directory damaged";
const char kEntryOutside[] = "entry outside the file";
const char kEntryDamaged[] = "entry data damaged";

JarReadOutcome OutcomeOf(const char* reason) {
    JarReadResult result = JarReadResult::Damaged;
    if (reason == nullptr) result = JarReadResult::Read;
    if (reason == kNotZip) result = JarReadResult::NotZip;
    if (reason == kNoSuchEntry) result = JarReadResult::NoSuchEntry;
    if (reason == kTooLarge) result = JarReadResult::TooLarge;
    if (reason == kEncrypted || reason == kOtherMethod) result = JarReadResult::Unsupported;
    return {result, reason};
}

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

// The directory of `size` bytes, `offset` from the ZIP's start, that ends
// where the record after it (at `end`) begins: its place in the source, and
// so where the ZIP starts, after whatever was put before it.
const char* PlaceDirectory(uint64_t end, uint64_t size, uint64_t offset, CentralDirectory* directory) {
    if (size > end || offset > end - size) return kDirectoryOutside;
    directory->size = size;
    directory->start = end - size;
    directory->zipStart = directory->start - offset;
    return nullptr;
}

// The ZIP64 end record that the locator before the end record at
// `endPosition` points to. The record is where the locator says, unless
// bytes were put before the ZIP: then it is the one right before the locator.
const char* ReadZip64Directory(const ArchiveSource& source, uint64_t endPosition, CentralDirectory* directory) {
    unsigned char locator[kZip64LocatorLength];
    unsigned char record[kZip64EndLength];
    if (endPosition < kZip64LocatorLength + kZip64EndLength) return kDirectoryDamaged;
    uint64_t locatorPosition = endPosition - kZip64LocatorLength;
    if (!ReadAt(source, locatorPosition, locator, sizeof locator)) return kDirectoryDamaged;
    uint64_t recordPosition = LittleEndian64(locator + 8);
    for (int attempt = 0; attempt < 2; attempt++) {
        if (ReadAt(source, recordPosition, record, sizeof record) && LittleEndian32(record) == kZip64EndSignature) {
            directory->entryCount = LittleEndian64(record + 32);
            return PlaceDirectory(recordPosition, LittleEndian64(record + 40), LittleEndian64(record + 48), directory);
        }
        recordPosition = locatorPosition - kZip64EndLength;
    }
    return kDirectoryDamaged;
}

// The central directory of the source, from the end record nearest its end.
const char* FindCentralDirectory(const ArchiveSource& source, CentralDirectory* directory) {
    size_t tailLength = kEndLength + kLongestComment;
    if (source.size < tailLength) tailLength = static_cast<size_t>(source.size);
    uint64_t tailStart = source.size - tailLength;
    unsigned char* tail = static_cast<unsigned char*>(AllocOrDie(tailLength + 1));
    const char* failure = ReadAt(source, tailStart, tail, tailLength) ? kNotZip : kUnreadable;
    size_t at = tailLength < kEndLength ? 0 : tailLength - kEndLength + 1;
    while (failure == kNotZip && at-- > 0) {
        if (LittleEndian32(tail + at) == kEndSignature) failure = nullptr;
    }
    unsigned char end[kEndLength];
    if (failure == nullptr) std::memcpy(end, tail + at, kEndLength);
    std::free(tail);
    if (failure != nullptr) return failure;

    // The ZIP64 records stand in when a field is at its maximum, or when a
    // locator stands before the end record.
    uint64_t endPosition = tailStart + at;
    unsigned char locator[4];
    bool zip64 = LittleEndian16(end + 10) == 0xFFFF || LittleEndian32(end + 12) == 0xFFFFFFFF ||
                 LittleEndian32(end + 16) == 0xFFFFFFFF ||
                 (endPosition >= kZip64LocatorLength &&
                  ReadAt(source, endPosition - kZip64LocatorLength, locator, sizeof locator) &&
                  LittleEndian32(locator) == kZip64LocatorSignature);
    if (zip64) return ReadZip64Directory(source, endPosition, directory);
    directory->entryCount = LittleEndian16(end + 10);
    return PlaceDirectory(endPosition, LittleEndian32(end + 12), LittleEndian32(end + 16), directory);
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
// asked for and the extra fields lack it.
bool ApplyZip64Extra(const unsigned char* extra, size_t extraLength, EntryRecord* record) {
    uint64_t* fields[3] = {&record->size, &record->compressedSize, &record->localHeaderOffset};
    size_t at = 0;
    while (at + 4 <= extraLength && LittleEndian16(extra + at) != kZip64ExtraId) {
        at += 4 + LittleEndian16(extra + at + 2);
    }
    size_t used = at + 4;
    size_t fieldEnd = at + 4 <= extraLength ? used + LittleEndian16(extra + at + 2) : 0;
    if (fieldEnd > extraLength) return false;
    for (uint64_t* field : fields) {
        if (*field != 0xFFFFFFFF) continue;
        if (used + 8 > fieldEnd) return false;
        *field = LittleEndian64(extra + used);
        used += 8;
    }
    return true;
}

// Walks the central directory, header by header, for the entry of that
// name. The headers are read one at a time, so the memory it takes is one
// header with its name and extra field, whatever the directory's size.
const char* FindEntry(const ArchiveSource& source, const CentralDirectory& directory, const char* name,
                      EntryRecord* record) {
    size_t nameLength = std::strlen(name);
    uint64_t at = directory.start;
    uint64_t end = directory.start + directory.size;
    unsigned char header[kCentralHeaderLength];
    unsigned char* variable = static_cast<unsigned char*>(AllocOrDie(2 * 65535 + 1));
    const char* failure = kNoSuchEntry;
    for (uint64_t index = 0; index < directory.entryCount && failure == kNoSuchEntry; index++) {
        failure = kDirectoryDamaged;
        if (end - at < kCentralHeaderLength || !ReadAt(source, at, header, sizeof header) ||
            LittleEndian32(header) != kCentralHeaderSignature) {
            break;
        }
        size_t headerNameLength = LittleEndian16(header + 28);
        size_t extraLength = LittleEndian16(header + 30);
        uint64_t length = kCentralHeaderLength + headerNameLength + extraLength + LittleEndian16(header + 32);
        if (end - at < length) break;
        failure = kNoSuchEntry;
        if (headerNameLength != nameLength) {
            at += length;
            continue;
        }
        if (!ReadAt(source, at + kCentralHeaderLength, variable, headerNameLength + extraLength)) {
            failure = kDirectoryDamaged;
            break;
        }
        if (std::memcmp(variable, name, nameLength) == 0) {
            *record = {LittleEndian16(header + 8), LittleEndian16(header + 10), LittleEndian32(header + 16),
                       LittleEndian32(header + 20), LittleEndian32(header + 24), LittleEndian32(header + 42)};
            failure = ApplyZip64Extra(variable + nameLength, extraLength, record) ? nullptr : kDirectoryDamaged;
        }
        at += length;
    }
    std::free(variable);
    return failure;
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
const char* ReadEntryData(const ArchiveSource& source, const CentralDirectory& directory, const EntryRecord& record,
                          size_t sizeLimit, JarEntryBytes* entry) {
    if ((record.flags & 1) != 0) return kEncrypted;
    if (record.method != kMethodStored && record.method != kMethodDeflated) return kOtherMethod;
    if (record.size > sizeLimit) return kTooLarge;
    // Deflate adds a few bytes in a thousand to data it cannot compress.
    uint64_t compressedLimit = uint64_t{sizeLimit} + sizeLimit / 8 + 1024;
    if (compressedLimit >= SIZE_MAX) compressedLimit = SIZE_MAX - 1;
    if (record.compressedSize > compressedLimit || (record.method == kMethodStored && record.compressedSize != record.size)) {
        return kEntryDamaged;
    }
    unsigned char local[kLocalHeaderLength];
    uint64_t localPosition = directory.zipStart + record.localHeaderOffset;
    if (record.localHeaderOffset > directory.start - directory.zipStart ||
        !ReadAt(source, localPosition, local, sizeof local) || LittleEndian32(local) != kLocalHeaderSignature) {
        return kEntryOutside;
    }
    uint64_t dataPosition = localPosition + kLocalHeaderLength + LittleEndian16(local + 26) + LittleEndian16(local + 28);
    size_t compressedSize = static_cast<size_t>(record.compressedSize);
    size_t size = static_cast<size_t>(record.size);
    unsigned char* bytes = static_cast<unsigned char*>(AllocOrDie(compressedSize + 1));
    const char* failure = ReadAt(source, dataPosition, bytes, compressedSize) ? nullptr : kEntryOutside;
    if (failure == nullptr && record.method == kMethodDeflated) {
        unsigned char* compressed = bytes;
        bytes = static_cast<unsigned char*>(AllocOrDie(size + 1));
        if (!Inflate(compressed, compressedSize, bytes, size)) failure = kEntryDamaged;
        std::free(compressed);
    }
    if (failure == nullptr && Crc32(bytes, size) != record.crc) failure = kEntryDamaged;
    if (failure != nullptr) {
        std::free(bytes);
        return failure;
    }
    bytes[size] = 0;
    *entry = {bytes, size};
    return nullptr;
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
    EntryRecord record;
    const char* failure = FindCentralDirectory(source, &directory);
    if (failure == nullptr) failure = FindEntry(source, directory, entryName, &record);
    if (failure == nullptr) failure = ReadEntryData(source, directory, record, sizeLimit, entry);
    return OutcomeOf(failure);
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
    if (file == nullptr) return {JarReadResult::CannotOpen, failure.reason};
    ArchiveSource source = {ReadFromFile, file, 0};
    JarReadOutcome outcome = OutcomeOf(kUnreadable);
    if (QueryOpenFileSize(file, &source.size)) outcome = ReadArchiveEntry(source, entryName, sizeLimit, entry);
    std::fclose(file);
    return outcome;
}

bool ParseManifestMainSection(char* text, size_t length, ManifestAttributes* attributes) {
    *attributes = {nullptr, 0};
    // One attribute per line at most: the lines bound the table.
    size_t lines = 1;
    for (size_t i = 0; i < length; i++) lines += text[i] == '\n' || text[i] == '\r';
    ManifestAttribute* items = static_cast<ManifestAttribute*>(AllocOrDie(lines * sizeof(ManifestAttribute)));
    int count = 0;
    char* valueEnd = nullptr;  // where the value being read ends, and its next continuation goes
    size_t endLength = 0;
    for (size_t at = 0; at < length; at += endLength) {
        size_t lineLength = LineLength(text, length, at, &endLength);
        char* line = text + at;
        at += lineLength;
        if (lineLength == 0) break;  // the main section ends at the first empty line
        char* colon = static_cast<char*>(std::memchr(line, ':', lineLength));
        if (line[0] == ' ' && valueEnd != nullptr) {
            // A continuation moves up to the end of the value, over the line end before it.
            std::memmove(valueEnd, line + 1, lineLength - 1);
            valueEnd += lineLength - 1;
        } else if (line[0] != ' ' && colon != nullptr && colon != line && colon + 1 < line + lineLength &&
                   colon[1] == ' ') {
            *colon = 0;
            items[count++] = {line, colon + 2};
            valueEnd = line + lineLength;
        } else {
            std::free(items);
            return false;
        }
        *valueEnd = 0;  // the line end (or the text's terminator), already measured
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
    // The attributes are texts within the manifest's bytes, which stay.
    bool parsed = ParseManifestMainSection(reinterpret_cast<char*>(manifest.bytes), manifest.length, attributes);
    return parsed ? outcome : JarReadOutcome{JarReadResult::Damaged, "malformed manifest"};
}
