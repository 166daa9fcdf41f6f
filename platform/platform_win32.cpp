// The platform seam on Windows: the Win32 calls the launcher is built on.
#include "platform/platform.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/growing_text.h"
#include "base/texts.h"

// ---- The running executable ----------------------------------------------

// GetModuleFileNameA fills the buffer and returns its capacity when the path
// was cut short; the name is then asked for again in a block twice as large,
// until it fits whole. Null when the module's name cannot be had.
static char* NewModuleFileName(HMODULE module) {
    for (DWORD capacity = 256; capacity != 0; capacity *= 2) {
        char* path = static_cast<char*>(std::malloc(capacity));
        if (path == nullptr) return nullptr;
        DWORD written = GetModuleFileNameA(module, path, capacity);
        if (written == 0) {
            std::free(path);
            return nullptr;
        }
        if (written < capacity) {
            path[written] = '\0';
            return path;
        }
        std::free(path);
    }
    return nullptr;
}

char* NewExecutablePath() { return NewModuleFileName(nullptr); }

// ---- Files and directories -----------------------------------------------

// The path in UTF-16 (a heap block), converted as the ANSI file calls
// convert it; the wide calls take paths of any length, as the C runtime's
// fopen does through them. Null when the path does not convert.
static wchar_t* NewWidePath(const char* path) {
    int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0) return nullptr;
    wchar_t* wide = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * static_cast<size_t>(length)));
    if (wide == nullptr) return nullptr;
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, length);
    return wide;
}

// True for a path that the ANSI file calls refuse as too long.
static bool IsLongPath(const char* path) { return std::strlen(path) >= MAX_PATH; }

// The wide form of a long path with the "\\?\" prefix, which lifts the
// MAX_PATH limit of the wide calls too: "\\?\C:\..." for a drive path,
// "\\?\UNC\server\..." for a server one; any other form as it is.
static wchar_t* NewExtendedWidePath(const char* path) {
    bool prefixed = std::strncmp(path, "\\\\?\\", 4) == 0;
    bool server = !prefixed && path[0] == '\\' && path[1] == '\\';
    bool drive = path[0] != '\0' && path[1] == ':' && path[2] == '\\';
    if (!server && !drive) return NewWidePath(path);
    wchar_t* wide = NewWidePath(server ? path + 1 : path);
    if (wide == nullptr) return nullptr;
    const wchar_t* prefix = server ? L"\\\\?\\UNC" : L"\\\\?\\";
    size_t prefixLength = wcslen(prefix);
    size_t wideLength = wcslen(wide);
    wchar_t* extended = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * (prefixLength + wideLength + 1)));
    if (extended != nullptr) {
        std::memcpy(extended, prefix, sizeof(wchar_t) * prefixLength);
        std::memcpy(extended + prefixLength, wide, sizeof(wchar_t) * (wideLength + 1));
    }
    std::free(wide);
    return extended;
}

// CreateFileA for an existing file; a path of MAX_PATH characters or more,
// such as that of a launcher in a deep folder, is opened through its wide
// "\\?\" form.
static HANDLE OpenExistingFile(const char* path, DWORD access, DWORD sharing) {
    if (!IsLongPath(path)) {
        return CreateFileA(path, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    wchar_t* widePath = NewExtendedWidePath(path);
    if (widePath == nullptr) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileW(widePath, access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::free(widePath);
    return file;
}

bool PathExists(const char* path) {
    struct _stat status;
    return _stat(path, &status) == 0;
}

uint32_t QueryFileSizeLow32(const char* path) {
    HANDLE file = OpenExistingFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (file == INVALID_HANDLE_VALUE) return INVALID_FILE_SIZE;
    DWORD low = GetFileSize(file, nullptr);
    CloseHandle(file);
    return low;
}

// Reads exactly `wanted` bytes from the file's current position.
static bool ReadExactly(HANDLE file, unsigned char* into, size_t wanted) {
    size_t got = 0;
    while (got < wanted) {
        DWORD chunk = 0;
        DWORD asked = static_cast<DWORD>(wanted - got > 0x10000000 ? 0x10000000 : wanted - got);
        if (!ReadFile(file, into + got, asked, &chunk, nullptr) || chunk == 0) return false;
        got += chunk;
    }
    return true;
}

bool ReadFileTail(const char* path, FileTail* tail) {
    tail->length = 0;
    tail->fileSize = 0;
    HANDLE file = OpenExistingFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool read = GetFileSizeEx(file, &size) != 0 && size.QuadPart >= 0 &&
                static_cast<uint64_t>(size.QuadPart) >= tail->leftOut;
    if (read) {
        uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
        uint64_t end = fileSize - tail->leftOut;
        size_t wanted = end < tail->capacity ? static_cast<size_t>(end) : tail->capacity;
        LARGE_INTEGER start;
        start.QuadPart = static_cast<LONGLONG>(end - wanted);
        read = SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && ReadExactly(file, tail->bytes, wanted);
        if (read) {
            tail->length = wanted;
            tail->fileSize = fileSize;
        }
    }
    CloseHandle(file);
    return read;
}

// The search for a pattern of MAX_PATH characters or more, which the ANSI
// calls refuse: made with the wide calls, each name handed on in the ANSI
// code page, as the ANSI search would have given it.
static bool ForEachLongDirectoryMatch(const char* pattern, DirectoryEntryVisitor visit, void* context) {
    wchar_t* widePattern = NewExtendedWidePath(pattern);
    if (widePattern == nullptr) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widePattern, &found);
    std::free(widePattern);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        // A name has fewer than MAX_PATH wide characters, each at most two bytes in ANSI.
        FixedText<MAX_PATH * 2> name;
        int written = WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, name.data(),
                                          static_cast<int>(name.capacity()), nullptr, nullptr);
        if (written > 0) visit(name.text(), context);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool ForEachDirectoryMatch(const char* pattern, DirectoryEntryVisitor visit, void* context) {
    if (IsLongPath(pattern)) return ForEachLongDirectoryMatch(pattern, visit, context);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        visit(found.cFileName, context);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

// The system's message for an error code, without its line end, with
// `path` in place of a "%1" insert (every other insert is left as it is),
// as a heap text. Empty when the system has no message.
static const char* SystemMessage(DWORD error, const char* path) {
    char* text = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "";
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) {
        text[--length] = '\0';
    }
    // The text goes into a block of its own, since the system's block is freed here.
    const char* insert = std::strstr(text, "%1");
    GrowingText message = NewText();
    if (insert != nullptr) {
        AppendBytes(&message, text, static_cast<size_t>(insert - text));
        AppendText(&message, path);
        AppendText(&message, insert + 2);
    } else {
        AppendBytes(&message, text, length);
    }
    LocalFree(text);
    return message.data;
}

// Records why a file gave nothing to read, when the caller asked.
static void RecordOpenFailure(FileOpenFailure* failure, DWORD error, const char* path) {
    if (failure == nullptr) return;
    failure->missing =
        error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
    failure->reason = SystemMessage(error, path);
}

static void RecordNotRegularFile(FileOpenFailure* failure) {
    if (failure == nullptr) return;
    failure->missing = false;
    failure->reason = kNotRegularFileReason;
}

// Opens the file of that wide path as OpenFileForReading does.
static FILE* OpenWidePathForReading(const wchar_t* widePath, const char* path, FileReadMode mode,
                                    FileOpenFailure* failure) {
    // A directory cannot be opened as a file at all; tell it apart first, so
    // that it is refused as not a regular file rather than for access.
    DWORD attributes = GetFileAttributesW(widePath);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        RecordOpenFailure(failure, GetLastError(), path);
        return nullptr;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RecordNotRegularFile(failure);
        return nullptr;
    }
    // Shared as the C runtime's fopen shares; a device or a pipe opens
    // without waiting, and only a disk file is read.
    HANDLE handle = CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        RecordOpenFailure(failure, GetLastError(), path);
        return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        RecordNotRegularFile(failure);
        return nullptr;
    }
    bool text = mode == FileReadMode::Text;
    int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | (text ? _O_TEXT : _O_BINARY));
    if (descriptor < 0) {
        CloseHandle(handle);
        RecordOpenFailure(failure, ERROR_TOO_MANY_OPEN_FILES, path);
        return nullptr;
    }
    FILE* file = _fdopen(descriptor, text ? "r" : "rb");
    if (file == nullptr) {
        _close(descriptor);
        RecordOpenFailure(failure, ERROR_NOT_ENOUGH_MEMORY, path);
    }
    return file;
}

FILE* OpenFileForReading(const char* path, FileReadMode mode, FileOpenFailure* failure) {
    wchar_t* widePath = NewWidePath(path);
    if (widePath == nullptr) {
        RecordOpenFailure(failure, ERROR_INVALID_NAME, path);
        return nullptr;
    }
    FILE* file = OpenWidePathForReading(widePath, path, mode, failure);
    std::free(widePath);
    return file;
}

bool QueryOpenFileSize(FILE* file, uint64_t* size) {
    LARGE_INTEGER fileSize;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (!GetFileSizeEx(handle, &fileSize) || fileSize.QuadPart < 0) return false;
    *size = static_cast<uint64_t>(fileSize.QuadPart);
    return true;
}

bool ReadFileBytesAt(FILE* file, uint64_t offset, void* into, size_t length) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    LARGE_INTEGER start;
    start.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) &&
           ReadExactly(handle, static_cast<unsigned char*>(into), length);
}

FILE* OpenTextFile(const char* path) { return OpenFileForReading(path, FileReadMode::Text, nullptr); }

bool ForEachSubdirectory(const char* directory, DirectoryEntryVisitor visit, void* context) {
    PathText pattern;
    if (!pattern.format("%s\\*", directory)) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.text(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
        visit(found.cFileName, context);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

// The absolute path of `path`; false when it cannot be had or does not fit.
static bool ResolveFullPath(const char* path, TextBuffer real) {
    DWORD capacity = static_cast<DWORD>(real.capacity());
    DWORD written = GetFullPathNameA(path, capacity, real.data(), nullptr);
    if (written == 0 || written >= capacity) {
        real.clear();
        return false;
    }
    return real.terminateAfter(written);
}

bool ReadDirectoryIdentity(const char* path, TextBuffer identity) {
    if (!ResolveFullPath(path, identity)) return false;
    for (char* at = identity.data(); *at != '\0'; at++) {
        if (*at >= 'A' && *at <= 'Z') *at = static_cast<char>(*at - 'A' + 'a');
    }
    return true;
}

bool ReadTextLine(TextBuffer line, FILE* file, size_t* length) {
    // Text mode has already turned CR LF into LF and stops at 0x1A. fgets
    // tells no length; with the buffer filled with non-zero bytes first, the
    // last zero in it is the one that fgets wrote after what it read.
    if (length != nullptr) std::memset(line.data(), 0x7F, line.capacity());
    if (std::fgets(line.data(), static_cast<int>(line.capacity()), file) == nullptr) {
        line.clear();
        if (length != nullptr) *length = 0;
        return false;
    }
    if (length != nullptr) {
        size_t end = line.capacity() - 1;
        while (end > 0 && line.data()[end] != '\0') end--;
        *length = end;
    }
    return true;
}

// ---- The start cache -------------------------------------------------------

char* NewUserCacheFolder() {
    const char* localData = std::getenv("LOCALAPPDATA");
    if (localData == nullptr || localData[0] == '\0') return nullptr;
    return FormatNewText("%s\\jlaunch\\cache", localData);
}

bool MakeFolders(const char* path) {
    char* partial = CopyText(path);
    // Each separator past the drive ends a folder that must exist.
    for (char* cut = partial + 3; cut < partial + std::strlen(path); cut++) {
        if (*cut != '\\' && *cut != '/') continue;
        char separator = *cut;
        *cut = '\0';
        CreateDirectoryA(partial, nullptr);
        *cut = separator;
    }
    CreateDirectoryA(partial, nullptr);
    std::free(partial);
    FileStamp stamp;
    return ReadFileStamp(path, &stamp) && stamp.isDirectory;
}

bool ReadFileStamp(const char* path, FileStamp* stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    stamp->size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp->modified = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    stamp->isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

char* NewRealPath(const char* path) {
    PathText full;
    return ResolveFullPath(path, full) ? CopyText(full.text()) : nullptr;
}

bool RemoveFile(const char* path) {
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path) != 0;
}

bool RenameReplacing(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

// msvcrt's exit runs the functions of _onexit (mingw's atexit belongs to the
// start-up that the launchers do without).
static void (*workWhenProcessEnds)() = nullptr;

static int RunWorkWhenProcessEnds() {
    workWhenProcessEnds();
    return 0;
}

void RunWhenProcessEnds(void (*work)()) {
    workWhenProcessEnds = work;
    _onexit(RunWorkWhenProcessEnds);
}

uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

void SetEnvironmentText(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

bool StartDetachedLauncher(const char* executablePath, char**) {
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(executablePath, GetCommandLineA(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// ---- Dynamic libraries -----------------------------------------------------

void SetLibrarySearchDirectory(const char* directory) { SetDllDirectoryA(directory); }

void* LoadDynamicLibrary(const char* path, const char** reason) {
    HMODULE library = LoadLibraryA(path);
    if (library == nullptr) *reason = SystemMessage(GetLastError(), path);
    return reinterpret_cast<void*>(library);
}

void* FindLibrarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

char* NewLoadedVmLibraryPath() {
    HMODULE vmLibrary = GetModuleHandleA("jvm.dll");
    if (vmLibrary == nullptr) return nullptr;
    return NewModuleFileName(vmLibrary);
}

// ---- Texts handed to Java --------------------------------------------------

uint16_t* DecodeSystemText(const char* text, size_t* length) {
    static_assert(sizeof(wchar_t) == sizeof(uint16_t), "Windows' wide characters are UTF-16 code units");
    *length = 0;
    size_t bytes = std::strlen(text);
    if (bytes > INT_MAX) return nullptr;
    int count = bytes == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(bytes), nullptr, 0);
    if (bytes > 0 && count <= 0) return nullptr;
    uint16_t* units = static_cast<uint16_t*>(AllocOrDie(sizeof(uint16_t) * (static_cast<size_t>(count) + 1)));
    if (count > 0) {
        MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(bytes), reinterpret_cast<wchar_t*>(units), count);
    }
    *length = static_cast<size_t>(count);
    return units;
}

char* EncodeSystemText(const uint16_t* units, size_t count, size_t* length) {
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(units);
    int units32 = count > INT_MAX / 4 ? INT_MAX / 4 : static_cast<int>(count);
    int bytes = units32 == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, wide, units32, nullptr, 0, nullptr, nullptr);
    if (bytes < 0) bytes = 0;
    char* text = static_cast<char*>(AllocOrDie(static_cast<size_t>(bytes) + 1));
    if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, wide, units32, text, bytes, nullptr, nullptr);
    text[bytes] = '\0';
    *length = static_cast<size_t>(bytes);
    return text;
}

// ---- High-resolution counter -----------------------------------------------

bool QueryCounterFrequency(int64_t* ticksPerSecond) {
    LARGE_INTEGER frequency;
    BOOL known = QueryPerformanceFrequency(&frequency);
    *ticksPerSecond = known ? frequency.QuadPart : 0;
    return known != 0;
}

int64_t QueryCounterValue() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}
