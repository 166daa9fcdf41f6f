#include "packaging/jar_discovery.h"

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

// What the directory search's visitor needs: the list to extend and D.
struct JarListing {
    GrowingText* list;
    const char* directory;
};

void AppendJarEntry(GrowingText* list, const char* directory, const char* name) {
    if (list->length > 0) AppendCharacter(list, kPathListSeparator);
    AppendText(list, directory);
    AppendCharacter(list, kDirSeparator);
    AppendText(list, name);
}

void VisitJarEntry(const char* name, void* context) {
    JarListing* listing = static_cast<JarListing*>(context);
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

    JarListing listing = {&list, folder};
    ForEachDirectoryMatch(pattern.data, VisitJarEntry, &listing);
    std::free(pattern.data);
    return list.data;
}

uint32_t FileSizeOf(const char* name) { return QueryFileSizeLow32(name); }

namespace {

// The end-of-central-directory record: "PK\5\6", disk numbers and entry
// counts, the central directory's size and offset, the comment's length.
constexpr size_t kEndRecordLength = 22;
constexpr size_t kDirectorySizeField = 12;
constexpr size_t kDirectoryOffsetField = 16;
constexpr size_t kCommentLengthField = 20;
constexpr uint32_t kDeferredToZip64 = 0xFFFFFFFF;

bool IsEndRecordSignature(const unsigned char* at) {
    return at[0] == 'P' && at[1] == 'K' && at[2] == 5 && at[3] == 6;
}

// A record at `at` in the tail: its comment ends where the file ends, and
// its central directory, of the size and at the offset it gives, fits
// before it. Offsets count from the ZIP's own start, which for a JAR joined
// to the launcher is after the launcher's bytes, so the directory's end can
// only lie at or before the record's position in the whole file.
bool IsEndRecordAt(const unsigned char* tail, size_t length, uint64_t fileSize, size_t at) {
    if (!IsEndRecordSignature(tail + at)) return false;
    if (at + kEndRecordLength + LittleEndian16(tail + at + kCommentLengthField) != length) return false;
    uint32_t directorySize = LittleEndian32(tail + at + kDirectorySizeField);
    uint32_t directoryOffset = LittleEndian32(tail + at + kDirectoryOffsetField);
    if (directorySize == kDeferredToZip64 || directoryOffset == kDeferredToZip64) return true;
    uint64_t recordPosition = fileSize - length + at;
    return uint64_t{directorySize} + directoryOffset <= recordPosition;
}

}  // namespace

bool EndsWithZipEndRecord(const unsigned char* tail, size_t length, uint64_t fileSize) {
    if (length < kEndRecordLength || length > fileSize) return false;
    // From the last place a record fits back to the start of the tail: the
    // record nearest the end is the file's own.
    for (size_t at = length - kEndRecordLength + 1; at-- > 0;) {
        if (IsEndRecordAt(tail, length, fileSize, at)) return true;
    }
    return false;
}

bool CarriesAppendedJar(const char* path, uint32_t builtSize) {
    if (FileSizeOf(path) == builtSize) return false;
    unsigned char* bytes = static_cast<unsigned char*>(AllocOrDie(kZipEndSearchLength));
    FileTail tail = {bytes, kZipEndSearchLength, 0, 0};
    // A file that cannot be read shows no record, so it carries no JAR.
    bool carries = ReadFileTail(path, &tail) && EndsWithZipEndRecord(tail.bytes, tail.length, tail.fileSize);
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
    if (!HasAppendedJar(launcherPath)) return {given, nullptr};
    // The JAR is the launcher's own file, the one whose end was read.
    return {InsertJarSelfArguments(given, launcherPath), "1.4.2"};
}
