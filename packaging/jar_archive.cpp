#include "packaging/jar_archive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "base/diagnostics.h"
#include "packaging/inflater.h"
#include "packaging/zip_records.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

// The steps below return the result they came to: Read when they succeeded.
using Result = JarReadResult;

// The largest central directory read: 64 MiB, some 700,000 entries.
constexpr uint64_t kDirectoryLimit = 64u << 20;

// The ZIP in the source: where it begins (after whatever was put before
// it), and its central directory, read whole.
struct Zip {
    uint64_t start;
    unsigned char* directory;
    size_t directorySize;
};

bool ReadAt(const ArchiveSource& source, uint64_t offset, unsigned char* into, size_t length) {
    if (offset > source.size || source.size - offset < length) return false;
    return source.read(source.context, offset, into, length);
}

// The offset of the end record nearest the source's end, within its last
// 65,557 bytes; false when there is none.
bool FindEndRecord(const ArchiveSource& source, uint64_t* position) {
    size_t length = kZipEndLength + kZipLongestComment;
    if (source.size < length) length = static_cast<size_t>(source.size);
    unsigned char* tail = static_cast<unsigned char*>(AllocOrDie(length + 1));
    bool found = false;
    if (ReadAt(source, source.size - length, tail, length)) {
        for (size_t at = length < kZipEndLength ? 0 : length - kZipEndLength + 1; !found && at-- > 0;) {
            found = LittleEndian32(tail + at) == kZipEndSignature;
            *position = source.size - length + at;
        }
    }
    std::free(tail);
    return found;
}

// The central directory that the end record at `endPosition` gives, or the
// ZIP64 end record when a locator stands before it. The ZIP64 record is
// taken right before the locator, where every writer puts it (the place the
// locator gives counts from the ZIP's start, which bytes put before the ZIP
// move). The directory ends where the record after it begins, which places
// the ZIP's start.
Result ReadCentralDirectory(const ArchiveSource& source, uint64_t endPosition, Zip* zip) {
    unsigned char record[kZip64EndLength];
    if (!ReadAt(source, endPosition, record, kZipEndLength)) return Result::Damaged;
    uint64_t size = LittleEndian32(record + 12);
    uint64_t offset = LittleEndian32(record + 16);
    uint64_t directoryEnd = endPosition;
    unsigned char locator[kZip64LocatorLength];
    if (endPosition >= kZip64LocatorLength + kZip64EndLength &&
        ReadAt(source, endPosition - kZip64LocatorLength, locator, sizeof locator) &&
        LittleEndian32(locator) == kZip64LocatorSignature) {
        directoryEnd = endPosition - kZip64LocatorLength - kZip64EndLength;
        if (!ReadAt(source, directoryEnd, record, sizeof record) || LittleEndian32(record) != kZip64EndSignature) {
            return Result::Damaged;
        }
        size = LittleEndian64(record + 40);
        offset = LittleEndian64(record + 48);
    }
    if (size > directoryEnd || offset > directoryEnd - size) return Result::Damaged;
    if (size > kDirectoryLimit) return Result::TooLarge;
    zip->start = directoryEnd - size - offset;
    zip->directorySize = static_cast<size_t>(size);
    zip->directory = static_cast<unsigned char*>(AllocOrDie(zip->directorySize + 1));
    return ReadAt(source, directoryEnd - size, zip->directory, zip->directorySize) ? Result::Read : Result::Damaged;
}

// What the central directory says of one entry.
struct EntryRecord {
    uint16_t flags;
    uint16_t method;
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

// The central directory's header of the entry of that name.
Result FindEntry(const Zip& zip, const char* name, EntryRecord* record) {
    size_t nameLength = std::strlen(name);
    const unsigned char* at = zip.directory;
    size_t left = zip.directorySize;
    // The directory is walked to its end, whatever count the end record
    // gives: a JAR of 65,536 entries or more, appended by the pack command,
    // keeps its count modulo 65,536 there, and the runtimes count the
    // entries themselves too.
    while (left > 0) {
        if (left < kZipCentralHeaderLength || LittleEndian32(at) != kZipCentralHeaderSignature) return Result::Damaged;
        size_t headerNameLength = LittleEndian16(at + 28);
        size_t extraLength = LittleEndian16(at + 30);
        size_t length = kZipCentralHeaderLength + headerNameLength + extraLength + LittleEndian16(at + 32);
        if (left < length) return Result::Damaged;
        if (headerNameLength == nameLength && std::memcmp(at + kZipCentralHeaderLength, name, nameLength) == 0) {
            *record = {LittleEndian16(at + 8), LittleEndian16(at + 10), LittleEndian32(at + 20),
                       LittleEndian32(at + 24), LittleEndian32(at + 42)};
            return ApplyZip64Extra(at + kZipCentralHeaderLength + nameLength, extraLength, record) ? Result::Read : Result::Damaged;
        }
        at += length;
        left -= length;
    }
    return Result::NoSuchEntry;
}

// Reads the entry's data after its local header and inflates it.
Result ReadEntryData(const ArchiveSource& source, const Zip& zip, const EntryRecord& record, size_t sizeLimit,
                          JarEntryBytes* entry) {
    if ((record.flags & 1) != 0 || (record.method != kMethodStored && record.method != kMethodDeflated)) {
        return Result::Unsupported;
    }
    if (record.size > sizeLimit) return Result::TooLarge;
    // Deflate adds a few bytes in a thousand to data it cannot compress.
    uint64_t compressedLimit = uint64_t{sizeLimit} + sizeLimit / 8 + 1024;
    if (compressedLimit >= SIZE_MAX) compressedLimit = SIZE_MAX - 1;
    unsigned char local[kZipLocalHeaderLength];
    uint64_t localPosition = zip.start + record.localHeaderOffset;
    if (record.compressedSize > compressedLimit || (record.method == kMethodStored && record.compressedSize != record.size) ||
        record.localHeaderOffset > source.size || !ReadAt(source, localPosition, local, sizeof local) ||
        LittleEndian32(local) != kZipLocalHeaderSignature) {
        return Result::Damaged;
    }
    uint64_t dataPosition = localPosition + kZipLocalHeaderLength + LittleEndian16(local + 26) + LittleEndian16(local + 28);
    size_t compressedSize = static_cast<size_t>(record.compressedSize);
    size_t size = static_cast<size_t>(record.size);
    unsigned char* bytes = static_cast<unsigned char*>(AllocOrDie(compressedSize + 1));
    bool read = ReadAt(source, dataPosition, bytes, compressedSize);
    if (read && record.method == kMethodDeflated) {
        unsigned char* compressed = bytes;
        bytes = static_cast<unsigned char*>(AllocOrDie(size + 1));
        read = Inflate(compressed, compressedSize, bytes, size);
        std::free(compressed);
    }
    if (!read) {
        std::free(bytes);
        return Result::Damaged;
    }
    bytes[size] = 0;
    *entry = {bytes, size};
    return Result::Read;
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
    Zip zip = {0, nullptr, 0};
    EntryRecord record;
    uint64_t endPosition = 0;
    Result result = FindEndRecord(source, &endPosition) ? Result::Read : Result::NotZip;
    if (result == Result::Read) result = ReadCentralDirectory(source, endPosition, &zip);
    if (result == Result::Read) result = FindEntry(zip, entryName, &record);
    if (result == Result::Read) result = ReadEntryData(source, zip, record, sizeLimit, entry);
    std::free(zip.directory);
    return {result, nullptr};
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
    JarReadOutcome outcome = {Result::Damaged, nullptr};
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

// From the last attribute back: of a name given twice, the value written
// last holds, as in the runtime's own reading of the manifest.
const char* FindManifestAttribute(const ManifestAttributes& attributes, const char* name) {
    for (int i = attributes.count; i-- > 0;) {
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
    return parsed ? outcome : JarReadOutcome{Result::Damaged, nullptr};
}

const char* JarReadResultText(JarReadResult result) {
    switch (result) {
        case JarReadResult::Read:
            return "read";
        case JarReadResult::CannotOpen:
            return "cannot be opened";
        case JarReadResult::NotZip:
            return "not a ZIP file";
        case JarReadResult::Damaged:
            return "damaged ZIP file";
        case JarReadResult::NoSuchEntry:
            return "no such entry";
        case JarReadResult::TooLarge:
            return "entry too large";
        default:
            return "unsupported entry";
    }
}
