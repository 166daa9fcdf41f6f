#include "cache/start_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"
#include "base/diagnostics.h"
#include "base/texts.h"
#include "cache/archive_messages.h"
#include "platform/path_rules.h"
#include "platform/platform.h"
#include "runtime/release_file.h"

namespace {

// The variable that tells the detached process which AOT configuration to
// make the cache from: it then makes the cache and runs nothing.
constexpr char kCreatingVariable[] = "JLAUNCH_START_CACHE_CREATE";

// The first four bytes of the runtime's archives: a dynamic archive's, and
// a static archive's, which an AOT cache is.
constexpr uint32_t kDynamicArchiveMagic = 0xF00BABA8u;
constexpr uint32_t kStaticArchiveMagic = 0xF00BABA2u;

constexpr char kHexDigits[] = "0123456789abcdef";

constexpr uint64_t kHashStart = 14695981039346656037ull;  // FNV-1a's offset basis

// What the start cache of this launch holds until the process ends.
struct StartCache {
    ArchiveScheme scheme = ArchiveScheme::None;
    const char* folder = nullptr;
    const char* stem = nullptr;           // "<folder>/<application>-<key>"
    const char* archive = nullptr;        // the finished archive handed to the VM
    const char* written = nullptr;        // the file that the VM writes, named when the process ends
    const char* configuration = nullptr;  // the AOT configuration recorded, or read by the maker
    bool makesCacheOnly = false;          // the detached process that makes the AOT cache
    bool refused = false;
    const char* executable = nullptr;
    char** argumentVector = nullptr;
};

StartCache cache;

const char* ArchiveExtension() { return cache.scheme == ArchiveScheme::AotCache ? ".aot" : ".jsa"; }

uint32_t ArchiveMagic() {
    return cache.scheme == ArchiveScheme::AotCache ? kStaticArchiveMagic : kDynamicArchiveMagic;
}

// The hexadecimal digits of `value`, at least `width` of them, in `digits`
// (24 bytes): by shifts, since a 64-bit division costs the 32-bit Windows
// build a helper library, and the C runtimes of old Windows know no "%llx".
const char* HexText(char* digits, uint64_t value, int width) {
    char* end = digits + 23;
    *end = '\0';
    do {
        *--end = kHexDigits[value & 15];
        value >>= 4;
    } while (value != 0 || end > digits + 23 - width);
    return end;
}

// One trace line of the start cache; the format takes one or two texts.
void TraceLine(const char* format, const char* first, const char* second = "") {
    if (!processTraceEnabled) return;
    std::printf("Start cache: ");
    std::printf(format, first, second);
    std::printf("\n");
}

// True when the file begins with the archive's magic number.
bool BeginsWithMagic(const char* path) {
    FILE* file = OpenFileForReading(path, FileReadMode::Bytes, nullptr);
    if (file == nullptr) return false;
    unsigned char head[4];
    bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return read && LittleEndian32(head) == ArchiveMagic();
}

// The hash continued by `count` bytes.
uint64_t HashBytes(uint64_t hash, const void* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ull;
    return hash;
}

// The hash of an entry's size and modification time; a missing entry counts as zeros.
uint64_t HashStamp(uint64_t hash, const char* path) {
    FileStamp stamp;
    ReadFileStamp(path, &stamp);
    uint64_t values[2] = {stamp.size, stamp.modified};
    return HashBytes(hash, values, sizeof values);
}

// Calls `visit` for each entry of a path list, as a new heap text.
void ForEachPathEntry(const char* list, void (*visit)(const char* entry, void* context), void* context) {
    if (list == nullptr) return;
    for (const char* start = list;;) {
        const char* end = std::strchr(start, kPathListSeparator);
        char* entry = CopyText(start, end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start));
        visit(entry, context);
        std::free(entry);
        if (end == nullptr) return;
        start = end + 1;
    }
}

// Keeps the first entry that is a folder (the empty entry is the current one).
void NoteFolder(const char* entry, void* context) {
    auto* folder = static_cast<const char**>(context);
    FileStamp stamp;
    bool isFolder = entry[0] == '\0' || (ReadFileStamp(entry, &stamp) && stamp.isDirectory);
    if (isFolder && *folder == nullptr) *folder = CopyText(entry[0] == '\0' ? "." : entry);
}

// The first entry of the class path that is a folder, or null: the runtime
// archives classes from JAR files only, and a folder of classes on the class
// path makes it fail.
const char* FirstFolderOnClassPath(const char* classPath) {
    const char* folder = nullptr;
    ForEachPathEntry(classPath, NoteFolder, &folder);
    return folder;
}

void HashEntryStamp(const char* entry, void* context) {
    auto* key = static_cast<uint64_t*>(context);
    *key = HashStamp(*key, entry);
}

// The size that a finished archive's name records: the hexadecimal digits
// between the stem's "-" and the extension; false when the name is not of this stem.
bool RecordedSize(const char* name, const char* stemName, uint64_t* size) {
    if (!StartsWith(name, stemName) || name[std::strlen(stemName)] != '-') return false;
    const char* digits = name + std::strlen(stemName) + 1;
    const char* end = digits;
    uint64_t value = 0;
    for (const char* digit; *end != '\0' && (digit = std::strchr(kHexDigits, *end)) != nullptr; end++) {
        value = (value << 4) | static_cast<uint64_t>(digit - kHexDigits);
    }
    if (end == digits || std::strcmp(end, ArchiveExtension()) != 0) return false;
    *size = value;
    return true;
}

const char* StemName() { return FileNameOf(cache.stem, kNativePathStyle); }

// The path of `name` in the cache folder, as a new heap text.
const char* InCacheFolder(const char* name) { return FormatNewText("%s%c%s", cache.folder, kDirSeparator, name); }

// Calls `visit` with the name of each entry of the cache folder.
void ForEachCacheFolderEntry(DirectoryEntryVisitor visit, void* context) {
    ForEachDirectoryMatch(InCacheFolder("*"), visit, context);
}

// True for a file of this application, of any key: its name begins with
// the stem's "<application>-".
bool IsFileOfThisApplication(const char* name) {
    const size_t applicationLength = 17;  // "<application>-"
    return std::strncmp(name, StemName(), applicationLength) == 0;
}

// The files of this application in the folder, as the start finds them:
// the first whole archive of this key (of the size its name records, with
// the archive's magic number) is the one to use; a damaged or second archive
// of this key and every file of an older key are removed. Files of this key
// that other starts are writing are left to them.
void ConsiderFile(const char* name, void* context) {
    auto* found = static_cast<const char**>(context);
    if (!IsFileOfThisApplication(name)) return;
    const char* stemName = StemName();
    uint64_t size = 0;
    bool archive = RecordedSize(name, stemName, &size);
    if (StartsWith(name, stemName) && !archive) return;
    const char* path = InCacheFolder(name);
    FileStamp stamp;
    if (archive && *found == nullptr) {
        if (ReadFileStamp(path, &stamp) && stamp.size == size && BeginsWithMagic(path)) {
            *found = path;
            return;
        }
        TraceLine("refused %s: %s", path, "damaged (its size or its header is not the one it was made with)");
    }
    RemoveFile(path);
}

const char* FindArchive() {
    const char* found = nullptr;
    ForEachCacheFolderEntry(ConsiderFile, &found);
    return found;
}

// Removes every file of this application but `keep`: archives of an older
// key or of another start of this key, and what starts that ended early left.
void RemoveOtherFiles(const char* name, void* context) {
    const char* keep = static_cast<const char*>(context);
    if (!IsFileOfThisApplication(name) || std::strcmp(name, keep) == 0) return;
    RemoveFile(InCacheFolder(name));
}

// Gives the file the VM wrote its finished name, which records its size,
// and removes the application's other files.
void SettleWrittenArchive() {
    FileStamp stamp;
    if (!ReadFileStamp(cache.written, &stamp)) return;
    if (!BeginsWithMagic(cache.written)) {
        RemoveFile(cache.written);
        return;
    }
    char sizeDigits[24];
    const char* finished =
        FormatNewText("%s-%s%s", cache.stem, HexText(sizeDigits, stamp.size, 1), ArchiveExtension());
    if (std::strcmp(finished, cache.written) != 0 && !RenameReplacing(cache.written, finished)) {
        RemoveFile(cache.written);
        return;
    }
    TraceLine("made %s", finished);
    ForEachCacheFolderEntry(RemoveOtherFiles, const_cast<char*>(FileNameOf(finished, kNativePathStyle)));
}

// Starts the detached process that makes the AOT cache from the configuration
// this start recorded; a configuration that was not written goes.
void StartCacheMaker() {
    FileStamp stamp;
    if (ReadFileStamp(cache.configuration, &stamp) && stamp.size > 0) {
        SetEnvironmentText(kCreatingVariable, cache.configuration);
        if (StartDetachedLauncher(cache.executable, cache.argumentVector)) {
            TraceLine("started the process that makes the cache from %s", cache.configuration);
            return;
        }
    }
    RemoveFile(cache.configuration);
}

// What must be done once the VM has ended, however the process ends.
void FinishStartCache() {
    std::fflush(stdout);
    if (cache.refused && cache.scheme != ArchiveScheme::AutoCreatedDynamic) RemoveFile(cache.archive);
    if (cache.written != nullptr) SettleWrittenArchive();
    if (cache.configuration == nullptr) return;
    if (cache.makesCacheOnly) {
        RemoveFile(cache.configuration);
    } else {
        StartCacheMaker();
    }
    std::fflush(stdout);
}

// True when a file can be made in the folder under that name (it is removed again).
bool CanWriteFile(const char* path) {
    FILE* probe = std::fopen(path, "wb");
    if (probe == nullptr) return false;
    std::fclose(probe);
    RemoveFile(path);
    return true;
}

// A file name of this process's own: "<stem>.<pid>.<suffix>", the process id in hexadecimal.
const char* OwnFileName(const char* suffix) {
    char processDigits[24];
    return FormatNewText("%s.%s.%s", cache.stem, HexText(processDigits, CurrentProcessId(), 1), suffix);
}

// The archive options of the scheme, for a finished archive or for its making.
void AppendArchiveOptions(VmOptionList* vmOptions) {
    switch (cache.scheme) {
        case ArchiveScheme::DynamicAtExit:
            if (cache.archive != nullptr) {
                AppendVmOption(vmOptions, FormatNewText("-XX:SharedArchiveFile=%s", cache.archive), nullptr);
            } else {
                AppendVmOption(vmOptions, FormatNewText("-XX:ArchiveClassesAtExit=%s", cache.written), nullptr);
            }
            break;
        case ArchiveScheme::AutoCreatedDynamic:
            AppendVmOption(vmOptions, "-XX:+AutoCreateSharedArchive", nullptr);
            AppendVmOption(vmOptions, FormatNewText("-XX:SharedArchiveFile=%s", cache.written), nullptr);
            break;
        case ArchiveScheme::AotCache:
            if (cache.makesCacheOnly) {
                AppendVmOption(vmOptions, "-XX:AOTMode=create", nullptr);
                AppendVmOption(vmOptions, FormatNewText("-XX:AOTConfiguration=%s", cache.configuration), nullptr);
                AppendVmOption(vmOptions, FormatNewText("-XX:AOTCache=%s", cache.written), nullptr);
            } else if (cache.archive != nullptr) {
                AppendVmOption(vmOptions, FormatNewText("-XX:AOTCache=%s", cache.archive), nullptr);
            } else {
                AppendVmOption(vmOptions, "-XX:AOTMode=record", nullptr);
                AppendVmOption(vmOptions, FormatNewText("-XX:AOTConfiguration=%s", cache.configuration), nullptr);
            }
            break;
        case ArchiveScheme::None:
            break;
    }
}

// The runtime's archive messages go off its default output; where the
// launcher can filter the VM's output, they go to the error stream tagged,
// for the filter to drop them and tell a refused archive.
void AppendSilencingOptions(VmOptionList* vmOptions) {
    bool aot = cache.scheme == ArchiveScheme::AotCache;
    AppendVmOption(vmOptions, aot ? "-Xlog:aot*=off,cds*=off" : "-Xlog:cds*=off", nullptr);
    if (!kVmOutputCanBeFiltered) return;
    AppendVmOption(vmOptions, aot ? "-Xlog:aot*=warning,cds*=warning:stderr:tags" : "-Xlog:cds*=warning:stderr:tags",
                   nullptr);
    AppendVmOption(vmOptions, "vfprintf", reinterpret_cast<void*>(&FilterVmOutput));
}

// The first option of the VM's, or of the variables the VM reads itself,
// with which the user decides about class sharing; null when none.
const char* UsersSharingOption(const VmOptionList& vmOptions) {
    for (int i = 0; i < vmOptions.count; i++) {
        if (DecidesClassSharing(vmOptions.options[i].optionString)) return vmOptions.options[i].optionString;
    }
    static const char* const kVariablesTheVmReads[] = {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS"};
    for (const char* variable : kVariablesTheVmReads) {
        const char* value = std::getenv(variable);
        if (value == nullptr) continue;
        for (const char* option = value; (option = std::strchr(option, '-')) != nullptr; option++) {
            if (DecidesClassSharing(option)) return variable;
        }
    }
    return nullptr;
}

// Why this launch gets no archive, or null when it gets one.
const char* ReasonForNoArchive(const StartCacheSubject& subject, const VmOptionList& vmOptions) {
    if (cache.scheme == ArchiveScheme::None) return "the runtime is older than Java 13";
    if (const char* option = UsersSharingOption(vmOptions)) return FormatNewText("the user's own %s decides", option);
    if (subject.moduleName == nullptr) {
        if (const char* folder = FirstFolderOnClassPath(subject.classPath)) {
            return FormatNewText("the class path holds the folder %s", folder);
        }
    }
    return nullptr;
}

// The files of this launch: the finished archive, or what the VM is to write.
void PlanFiles() {
    const char* creating = std::getenv(kCreatingVariable);
    if (cache.scheme == ArchiveScheme::AotCache && creating != nullptr && StartsWith(creating, cache.stem)) {
        cache.makesCacheOnly = true;
        cache.configuration = creating;
        cache.written = OwnFileName("tmp");
        return;
    }
    cache.archive = FindArchive();
    if (cache.archive != nullptr) {
        TraceLine("uses %s", cache.archive);
        if (cache.scheme == ArchiveScheme::AutoCreatedDynamic) cache.written = cache.archive;
        return;
    }
    if (cache.scheme == ArchiveScheme::AotCache) {
        cache.configuration = OwnFileName("aotconf");
        TraceLine("records %s; the cache is made once the run ends", cache.configuration);
        return;
    }
    cache.written = OwnFileName("tmp");
    TraceLine("makes %s when the run ends", cache.written);
}

}  // namespace

int FeatureVersionOf(const char* javaVersion) {
    if (javaVersion == nullptr) return 0;
    if (StartsWith(javaVersion, "1.")) javaVersion += 2;
    int version = 0;
    for (const char* digit = javaVersion; *digit >= '0' && *digit <= '9' && version < 10000; digit++) {
        version = version * 10 + (*digit - '0');
    }
    return version;
}

ArchiveScheme ArchiveSchemeFor(int featureVersion) {
    if (featureVersion >= 25) return ArchiveScheme::AotCache;
    if (featureVersion >= 19) return ArchiveScheme::AutoCreatedDynamic;
    if (featureVersion >= 13) return ArchiveScheme::DynamicAtExit;
    return ArchiveScheme::None;
}

bool DecidesClassSharing(const char* option) {
    // The -XX flags of class sharing, with or without "+" or "-" before them.
    static const char* const kSharingFlags[] = {"SharedArchiveFile",   "ArchiveClassesAtExit", "AutoCreateSharedArchive",
                                                "SharedClassListFile", "DumpLoadedClassList",  "UseSharedSpaces",
                                                "AOT"};
    if (StartsWith(option, "-Xshare")) return true;
    if (StartsWith(option, "-Xlog")) return std::strstr(option, "cds") != nullptr || std::strstr(option, "aot") != nullptr;
    if (!StartsWith(option, "-XX:")) return false;
    const char* flag = option + 4;
    if (*flag == '+' || *flag == '-') flag++;
    for (const char* sharing : kSharingFlags) {
        if (StartsWith(flag, sharing)) return true;
    }
    return false;
}

uint64_t HashText(uint64_t hash, const char* text) { return HashBytes(hash, text, std::strlen(text)); }

char* NewArchiveStem(const StartCacheSubject& subject, const char* javaVersion) {
    char* realHome = NewRealPath(subject.runtimeHome);
    bool module = subject.moduleName != nullptr;
    const char* paths = module ? subject.modulePath : subject.classPath;
    const char* named = FormatNewText("%s\n%s\n%s %s\n%s", subject.launcherPath != nullptr ? subject.launcherPath : "",
                                      realHome != nullptr ? realHome : subject.runtimeHome, module ? "-m" : "-cp",
                                      module ? subject.moduleName : "", paths != nullptr ? paths : "");
    std::free(realHome);
    uint64_t application = HashText(kHashStart, named);
    uint64_t key = HashStamp(HashText(kHashStart, javaVersion), subject.vmLibraryPath);
    ForEachPathEntry(paths, HashEntryStamp, &key);
    char applicationDigits[24];
    char keyDigits[24];
    return FormatNewText("%s-%s", HexText(applicationDigits, application, 16), HexText(keyDigits, key, 16));
}

void UseStartCache(const char* folder, const StartCacheSubject& subject, VmOptionList* vmOptions,
                   char** argumentVector) {
    FixedText<64> javaVersion;
    ReadReleaseVersion(subject.runtimeHome, javaVersion);
    cache.scheme = ArchiveSchemeFor(FeatureVersionOf(javaVersion.text()));
    const char* reason = ReasonForNoArchive(subject, *vmOptions);
    // A copy: a folder named by a descriptor row is released before main runs.
    cache.folder = folder != nullptr ? CopyText(folder) : NewUserCacheFolder();
    if (reason == nullptr && (cache.folder == nullptr || !MakeFolders(cache.folder))) {
        reason = FormatNewText("the folder %s cannot be made", cache.folder != nullptr ? cache.folder : "(none)");
    }
    if (reason == nullptr) {
        cache.stem = InCacheFolder(NewArchiveStem(subject, javaVersion.text()));
        if (!CanWriteFile(OwnFileName("tmp"))) reason = FormatNewText("the folder %s cannot be written", cache.folder);
    }
    if (reason != nullptr) {
        TraceLine("no archive: %s", reason);
        cache.scheme = ArchiveScheme::None;
        return;
    }
    cache.executable = subject.launcherPath;
    cache.argumentVector = argumentVector;
    PlanFiles();
    AppendArchiveOptions(vmOptions);
    AppendSilencingOptions(vmOptions);
    RunWhenProcessEnds(FinishStartCache);
}

bool CheckStartCacheAfterCreation() {
    // A process started to make the AOT cache never runs the application,
    // even when it could not take that part.
    if (std::getenv(kCreatingVariable) != nullptr && !cache.makesCacheOnly) return true;
    if (cache.scheme == ArchiveScheme::None) return false;
    ArchiveMessageVerdict verdict = EndArchiveMessageCreationPhase();
    if (verdict.refused && cache.archive != nullptr) {
        cache.refused = true;
        TraceLine("refused %s: %s", cache.archive, verdict.reason != nullptr ? verdict.reason : "by the runtime");
    }
    return cache.makesCacheOnly;
}
