// The platform seam on POSIX systems (Linux).
#include "platform/platform.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "platform/path_rules.h"

// ---- The running executable ----------------------------------------------

// The link's target is read into ever larger blocks until one holds it whole.
char* NewExecutablePath() {
    for (size_t capacity = 256;; capacity *= 2) {
        char* path = static_cast<char*>(std::malloc(capacity));
        if (path == nullptr) return nullptr;
        ssize_t written = readlink("/proc/self/exe", path, capacity);
        if (written < 0) {
            std::free(path);
            return nullptr;
        }
        if (static_cast<size_t>(written) < capacity) {
            path[written] = '\0';
            return path;
        }
        std::free(path);
    }
}

// ---- Files and directories -----------------------------------------------

bool PathExists(const char* path) {
    struct stat status;
    return stat(path, &status) == 0;
}

uint32_t QueryFileSizeLow32(const char* path) {
    struct stat status;
    if (stat(path, &status) != 0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(static_cast<uint64_t>(status.st_size) & 0xFFFFFFFFu);
}

// Reads exactly `length` bytes at `offset` of the open file; false when
// they cannot all be read.
static bool ReadExactlyAt(int file, uint64_t offset, unsigned char* into, size_t length) {
    while (length > 0) {
        ssize_t got = pread(file, into, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
    return true;
}

bool ReadFileTail(const char* path, FileTail* tail) {
    tail->length = 0;
    tail->fileSize = 0;
    int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return false;
    struct stat status;
    bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                static_cast<uint64_t>(status.st_size) >= tail->leftOut;
    if (read) {
        uint64_t fileSize = static_cast<uint64_t>(status.st_size);
        uint64_t end = fileSize - tail->leftOut;
        size_t wanted = end < tail->capacity ? static_cast<size_t>(end) : tail->capacity;
        read = ReadExactlyAt(file, end - wanted, tail->bytes, wanted);
        if (read) {
            tail->length = wanted;
            tail->fileSize = fileSize;
        }
    }
    close(file);
    return read;
}

// True when `name` ends in `suffix`, letters compared without regard to case.
static bool EndsWithIgnoringCase(const char* name, const char* suffix) {
    size_t nameLength = std::strlen(name);
    size_t suffixLength = std::strlen(suffix);
    return nameLength >= suffixLength && strcasecmp(name + nameLength - suffixLength, suffix) == 0;
}

bool ForEachDirectoryMatch(const char* pattern, DirectoryEntryVisitor visit, void* context) {
    // The pattern is <directory>/*<suffix>: split it into the two parts.
    const char* star = std::strrchr(pattern, '*');
    const char* separator = std::strrchr(pattern, kDirSeparator);
    if (star == nullptr || separator == nullptr || separator + 1 != star) return false;
    size_t directoryLength = static_cast<size_t>(separator - pattern);
    char* directory = directoryLength == 0 ? CopyText("/") : CopyText(pattern, directoryLength);
    DIR* listing = opendir(directory);
    std::free(directory);
    if (listing == nullptr) return false;
    bool matched = false;
    while (struct dirent* entry = readdir(listing)) {
        if (!EndsWithIgnoringCase(entry->d_name, star + 1)) continue;
        visit(entry->d_name, context);
        matched = true;
    }
    closedir(listing);
    return matched;
}

// Records why a file gave nothing to read, when the caller asked.
static void RecordOpenFailure(FileOpenFailure* failure, bool missing, const char* reason) {
    if (failure == nullptr) return;
    failure->missing = missing;
    failure->reason = reason;
}

FILE* OpenFileForReading(const char* path, FileReadMode, FileOpenFailure* failure) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, and some devices
    // wait too; with it the open returns at once, and fstat tells what it is.
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        RecordOpenFailure(failure, errno == ENOENT || errno == ENOTDIR, std::strerror(errno));
        return nullptr;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        RecordOpenFailure(failure, false, kNotRegularFileReason);
        return nullptr;
    }
    // A regular file's reads never wait for a writer; the flag goes anyway,
    // so the stream reads as one from fopen does.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(descriptor, "r");
    if (file == nullptr) {
        RecordOpenFailure(failure, false, std::strerror(errno));
        close(descriptor);
    }
    return file;
}

bool QueryOpenFileSize(FILE* file, uint64_t* size) {
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || status.st_size < 0) return false;
    *size = static_cast<uint64_t>(status.st_size);
    return true;
}

bool ReadFileBytesAt(FILE* file, uint64_t offset, void* into, size_t length) {
    return ReadExactlyAt(fileno(file), offset, static_cast<unsigned char*>(into), length);
}

FILE* OpenTextFile(const char* path) { return OpenFileForReading(path, FileReadMode::Text, nullptr); }

// The byte that ends a text in Windows text mode.
constexpr int kEndOfTextByte = 0x1A;

bool ForEachSubdirectory(const char* directory, DirectoryEntryVisitor visit, void* context) {
    DIR* listing = opendir(directory);
    if (listing == nullptr) return false;
    while (struct dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The entry's full path, to learn whether it is (or leads to) a directory.
        char* path = NewJoinedPath(directory, entry->d_name, PathStyle::Posix);
        struct stat status;
        bool isDirectory = stat(path, &status) == 0 && S_ISDIR(status.st_mode);
        std::free(path);
        if (isDirectory) visit(entry->d_name, context);
    }
    closedir(listing);
    return true;
}

bool ReadDirectoryIdentity(const char* path, TextBuffer identity) {
    identity.clear();
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    return identity.format("%llx:%llx", static_cast<unsigned long long>(status.st_dev),
                           static_cast<unsigned long long>(status.st_ino));
}

bool ReadTextLine(TextBuffer line, FILE* file, size_t* lengthRead) {
    // Reads like Windows text mode: CR LF arrives as LF, a lone CR stays, and
    // a 0x1A byte ends the text. That byte is put back, so every later read
    // meets it again and finds the end. The launcher has one thread, so the
    // stream needs no lock per character.
    char* out = line.data();
    size_t room = line.capacity() - 1;
    size_t length = 0;
    while (length < room) {
        int c = getc_unlocked(file);
        if (c == EOF) break;
        if (c == kEndOfTextByte) {
            std::ungetc(c, file);
            break;
        }
        if (c == '\r') {
            int next = getc_unlocked(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        out[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    out[length] = '\0';
    if (lengthRead != nullptr) *lengthRead = length;
    return length > 0;
}

// ---- The start cache -------------------------------------------------------

char* NewUserCacheFolder() {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome != nullptr && cacheHome[0] == '/') return FormatNewText("%s/jlaunch", cacheHome);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return nullptr;
    return FormatNewText("%s/.cache/jlaunch", home);
}

bool MakeFolders(const char* path) {
    char* partial = CopyText(path);
    // Each separator after the first character ends a folder that must exist.
    for (char* cut = partial + 1; *cut != '\0'; cut++) {
        if (*cut != '/') continue;
        *cut = '\0';
        mkdir(partial, 0700);
        *cut = '/';
    }
    bool made = mkdir(partial, 0700) == 0 || errno == EEXIST;
    std::free(partial);
    struct stat status;
    return made && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool ReadFileStamp(const char* path, FileStamp* stamp) {
    struct stat status;
    if (stat(path, &status) != 0) return false;
    stamp->size = static_cast<uint64_t>(status.st_size);
    stamp->modified = static_cast<uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
                      static_cast<uint64_t>(status.st_mtim.tv_nsec);
    stamp->isDirectory = S_ISDIR(status.st_mode);
    return true;
}

char* NewRealPath(const char* path) { return realpath(path, nullptr); }

bool RemoveFile(const char* path) { return unlink(path) == 0; }

bool RenameReplacing(const char* from, const char* to) { return rename(from, to) == 0; }

void RunWhenProcessEnds(void (*work)()) { std::atexit(work); }

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

void SetEnvironmentText(const char* name, const char* value) { setenv(name, value, 1); }

bool StartDetachedLauncher(const char* executablePath, char** argumentVector) {
    posix_spawn_file_actions_t streams;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&streams);
    for (int stream = 0; stream <= 2; stream++) {
        posix_spawn_file_actions_addopen(&streams, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child;
    bool started = posix_spawn(&child, executablePath, &streams, &attributes, argumentVector, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&streams);
    return started;
}

// ---- Dynamic libraries -----------------------------------------------------

static void* lastLoadedLibrary = nullptr;

void SetLibrarySearchDirectory(const char*) {}

// "<path>: <reason>" as a heap text; the reason alone when there is no memory.
static const char* NewPathReason(const char* path, const char* reason) {
    size_t size = std::strlen(path) + std::strlen(reason) + 3;
    char* text = static_cast<char*>(std::malloc(size));
    if (text == nullptr) return reason;
    std::snprintf(text, size, "%s: %s", path, reason);
    return text;
}

void* LoadDynamicLibrary(const char* path, const char** reason) {
    // dlopen opens the file without O_NONBLOCK: a FIFO would keep it waiting.
    struct stat status;
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        *reason = NewPathReason(path, kNotRegularFileReason);
        return nullptr;
    }
    void* library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        const char* error = dlerror();
        *reason = error != nullptr ? strdup(error) : "";
        if (*reason == nullptr) *reason = "";
        return nullptr;
    }
    lastLoadedLibrary = library;
    return library;
}

void* FindLibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

char* NewLoadedVmLibraryPath() {
    if (lastLoadedLibrary == nullptr) return nullptr;
    void* symbol = dlsym(lastLoadedLibrary, "JNI_CreateJavaVM");
    Dl_info info;
    if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    return strdup(info.dli_fname);
}

// ---- Texts handed to Java --------------------------------------------------

uint16_t* DecodeSystemText(const char*, size_t* length) {
    *length = 0;
    return nullptr;
}

char* EncodeSystemText(const uint16_t* units, size_t count, size_t* length) {
    // At most three bytes for each unit: a pair of surrogates gives four for two.
    char* text = static_cast<char*>(AllocOrDie(3 * count + 1));
    size_t at = 0;
    for (size_t i = 0; i < count; i++) {
        uint32_t code = units[i];
        bool high = code >= 0xD800 && code < 0xDC00;
        if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            text[at++] = static_cast<char>(code);
        } else if (code < 0x800) {
            text[at++] = static_cast<char>(0xC0 | (code >> 6));
            text[at++] = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text[at++] = static_cast<char>(0xE0 | (code >> 12));
            text[at++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text[at++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text[at++] = static_cast<char>(0xF0 | (code >> 18));
            text[at++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text[at++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text[at++] = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    text[at] = '\0';
    *length = at;
    return text;
}

// ---- High-resolution counter -----------------------------------------------

bool QueryCounterFrequency(int64_t* ticksPerSecond) {
    *ticksPerSecond = 1000000000;
    return true;
}

int64_t QueryCounterValue() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
