#include "packaging/jar_discovery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/byte_order.h"
#include "base/diagnostics.h"
#include "base/growing_text.h"
#include "platform/platform.h"

// The size stamp. Its marker occurs once in the linked executable; the
// post-link step of cmake/launcher_file_size.cmake finds it and writes the
// file's size into the four bytes behind it (little-endian). Patching leaves
// the file's length alone, so the value written is exact. volatile keeps the
// compiler from folding the 0 below into the comparison: the patched bytes
// are read from the file's image at run time.
const volatile LauncherSizeStamp launcherSizeStamp = {
    {'j', 'l', 'a', 'u', 'n', 'c', 'h', ':', 's', 'i', 'z', 'e', 0xA5, 0x5A, 0xC3, 0x3C}, 0};
const volatile uint32_t& LauncherFileSize = launcherSizeStamp.size;

namespace {

// The JAR list and its search pattern are growing texts, with no fixed
// limit: a directory with many JARs is listed whole, and a folder of any
// length is taken as it is.

// What the directory search's visitor needs: the list to extend, D, and the
// pattern, which begins with D and its separator.
struct JarListing {
    GrowingText* list;
    const char* directory;
    const char* pattern;
};

void AppendJarEntry(GrowingText* list, const char* directory, const char* name) {
    if (list->length > 0) AppendCharacter(list, kPathListSeparator);
    AppendText(list, directory);
    AppendCharacter(list, kDirSeparator);
    AppendText(list, name);
}

void VisitJarEntry(const char* name, void* context) {
    JarListing* listing = static_cast<JarListing*>(context);
    if (LeavesJarOut(listing->pattern, std::strlen(listing->directory) + 1, name)) return;
    AppendJarEntry(listing->list, listing->directory, name);
}

}  // namespace

// D/patch.jar first, whether or not it exists, then every entry matching
// D/*.jar in the platform's order, unfiltered and unsorted.
const char* ListJarsIn(const char* folder) {
    GrowingText list = NewText();
    AppendJarEntry(&list, folder, "patch.jar");

    GrowingText pattern = NewText();
    AppendText(&pattern, folder);
    AppendCharacter(&pattern, kDirSeparator);
    AppendText(&pattern, "*.jar");

    JarListing listing = {&list, folder, pattern.data};
    ForEachDirectoryMatch(pattern.data, VisitJarEntry, &listing);
    std::free(pattern.data);
    return list.data;
}

bool LeavesJarOut(const char* folder, size_t folderLength, const char* name) {
    if (std::strchr(name, kPathListSeparator) == nullptr) return false;
    WriteWarningText("Warning: `%.*s%s' is left off the class path: its name holds the path separator `%c'\n",
                     static_cast<int>(folderLength), folder, name, kPathListSeparator);
    return true;
}

uint32_t FileSizeOf(const char* name) { return QueryFileSizeLow32(name); }

namespace {

// The end-of-central-directory record: "PK\5\6", disk numbers and entry
// counts, the central directory's size and offset, the comment's length.
constexpr size_t kDirectorySizeField = 12;
constexpr size_t kDirectoryOffsetField = 16;
constexpr size_t kCommentLengthField = 20;
constexpr uint32_t kDeferredToZip64 = 0xFFFFFFFF;

// A record at `at` in the tail: its comment ends where the file ends, and
// its central directory, of the size and at the offset it gives, fits
// before it. Offsets count from the ZIP's own start, which for a JAR joined
// to the launcher is after the launcher's bytes, so the directory's end can
// only lie at or before the record's position in the whole file.
bool IsEndRecordAt(const unsigned char* tail, size_t length, uint64_t fileSize, size_t at) {
    if (LittleEndian32(tail + at) != kZipEndSignature) return false;
    if (at + kZipEndLength + LittleEndian16(tail + at + kCommentLengthField) != length) return false;
    uint32_t directorySize = LittleEndian32(tail + at + kDirectorySizeField);
    uint32_t directoryOffset = LittleEndian32(tail + at + kDirectoryOffsetField);
    if (directorySize == kDeferredToZip64 || directoryOffset == kDeferredToZip64) return true;
    uint64_t recordPosition = fileSize - length + at;
    return uint64_t{directorySize} + directoryOffset <= recordPosition;
}

}  // namespace

bool EndsWithZipEndRecord(const unsigned char* tail, size_t length, uint64_t fileSize) {
    if (length < kZipEndLength || length > fileSize) return false;
    // From the last place a record fits back to the start of the tail: the
    // record nearest the end is the file's own.
    for (size_t at = length - kZipEndLength + 1; at-- > 0;) {
        if (IsEndRecordAt(tail, length, fileSize, at)) return true;
    }
    return false;
}

namespace {

// The PE header: its offset at 0x3C of the DOS header; from its signature
// "PE\0\0" on, the COFF header's size of the optional header at 20, and the
// optional header at 24, whose magic tells where its data directories lie
// and where their count is. The security directory is directory 4, eight
// bytes: the table's file offset and its size.
constexpr size_t kHeadReadSize = 1024;
constexpr size_t kPeOffsetField = 0x3C;
constexpr size_t kOptionalHeaderField = 24;
constexpr size_t kSecurityDirectory = 4;

// The table named by the file's header; none when the file cannot be read.
CertificateTable ReadCertificateTable(const char* path) {
    unsigned char head[kHeadReadSize];
    FILE* file = OpenFileForReading(path, FileReadMode::Bytes, nullptr);
    if (file == nullptr) return {};
    CertificateTable table = FindCertificateTable(head, std::fread(head, 1, sizeof head, file));
    std::fclose(file);
    return table;
}

// The record ends the tail, or, with `alignment` above 0, up to that many
// zero bytes before its end.
bool EndsWithAlignedZipEnd(const FileTail& tail, size_t alignment) {
    uint64_t end = tail.fileSize - tail.leftOut;
    for (size_t zeros = 0;; ++zeros) {
        if (EndsWithZipEndRecord(tail.bytes, tail.length - zeros, end - zeros)) return true;
        if (zeros == alignment || zeros == tail.length || tail.bytes[tail.length - zeros - 1] != 0) return false;
    }
}

}  // namespace

CertificateTable FindCertificateTable(const unsigned char* head, size_t length) {
    if (length < kPeOffsetField + 4 || head[0] != 'M' || head[1] != 'Z') return {};
    size_t pe = LittleEndian32(head + kPeOffsetField);
    size_t optional = pe + kOptionalHeaderField;
    if (pe > length || length - pe < kOptionalHeaderField + 2 || std::memcmp(head + pe, "PE\0\0", 4) != 0) return {};
    uint16_t magic = LittleEndian16(head + optional);
    size_t countField = magic == 0x10B ? 92 : magic == 0x20B ? 108 : 0;  // PE32, PE32+
    size_t entry = countField + 4 + kSecurityDirectory * 8;
    if (countField == 0 || LittleEndian16(head + pe + 20) < entry + 8 || length - optional < entry + 8) return {};
    if (LittleEndian32(head + optional + countField) <= kSecurityDirectory) return {};
    return {LittleEndian32(head + optional + entry), LittleEndian32(head + optional + entry + 4)};
}

bool CarriesAppendedJar(const char* path, uint32_t builtSize) {
    if (FileSizeOf(path) == builtSize) return false;
    CertificateTable table = ReadCertificateTable(path);
    size_t capacity = kZipEndSearchLength + kCertificateAlignment;
    unsigned char* bytes = static_cast<unsigned char*>(AllocOrDie(capacity));
    FileTail tail = {bytes, capacity, 0, 0, table.size};
    bool read = ReadFileTail(path, &tail);
    if (table.size != 0 && (!read || uint64_t{table.offset} + table.size != tail.fileSize)) {
        // A table that does not end the file is not where signing puts it:
        // the file's own end is read, as for any other file.
        table.size = 0;
        tail.leftOut = 0;
        read = ReadFileTail(path, &tail);
    }
    // A file that cannot be read shows no record, so it carries no JAR.
    bool carries = read && EndsWithAlignedZipEnd(tail, table.size != 0 ? kCertificateAlignment : 0);
    std::free(bytes);
    return carries;
}

bool HasAppendedJar(const char* launcherPath) {
    // A path that cannot be had names no file: nothing can be read, and the
    // launcher runs as a plain launcher.
    return launcherPath != nullptr && CarriesAppendedJar(launcherPath, LauncherFileSize);
}

Arguments InsertJarSelfArguments(Arguments given, const char* jarPath) {
    int count = given.count;
    ArgumentVector arguments = given.vector;
    const char* program = count > 0 ? arguments[0] : "";
    int rest = count > 1 ? count - 1 : 0;

    // Sized for every argument given: there is no cap on their number.
    ArgumentVector rewritten =
        static_cast<ArgumentVector>(AllocOrDie(sizeof(const char*) * (rest + 4)));
    rewritten[0] = program;
    rewritten[1] = "-jar";
    rewritten[2] = jarPath;
    for (int index = 0; index < rest; ++index) rewritten[3 + index] = arguments[1 + index];
    rewritten[3 + rest] = nullptr;
    return {3 + rest, rewritten};
}

PackagedCommand InsertAppendedJarArguments(const char* launcherPath, Arguments given) {
    if (!HasAppendedJar(launcherPath)) return {given, NoDesignation()};
    // The JAR is the launcher's own file, the one whose end was read.
    return {InsertJarSelfArguments(given, launcherPath), AppendedJarDesignation()};
}
