// The platform seam on Windows: the Win32 calls the launcher is built on.
#include "platform/platform.h"

#include <windows.h>
#include <sys/stat.h>

#include <cstring>

// ---- The running executable ----------------------------------------------

// GetModuleFileNameA fills the buffer and returns its capacity when the path
// was cut short; such a truncated path is refused.
static bool ModuleFileName(HMODULE module, TextBuffer path) {
    DWORD capacity = static_cast<DWORD>(path.capacity());
    DWORD written = GetModuleFileNameA(module, path.data(), capacity);
    if (written == 0 || written >= capacity) {
        path.clear();
        return false;
    }
    return path.terminateAfter(written);
}

bool GetExecutablePath(TextBuffer path) { return ModuleFileName(nullptr, path); }

// ---- Files and directories -----------------------------------------------

bool PathExists(const char* path) {
    struct _stat status;
    return _stat(path, &status) == 0;
}

uint32_t QueryFileSizeLow32(const char* path) {
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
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
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool read = GetFileSizeEx(file, &size) != 0 && size.QuadPart >= 0;
    if (read) {
        uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
        size_t wanted = fileSize < tail->capacity ? static_cast<size_t>(fileSize) : tail->capacity;
        LARGE_INTEGER start;
        start.QuadPart = static_cast<LONGLONG>(fileSize - wanted);
        read = SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && ReadExactly(file, tail->bytes, wanted);
        if (read) {
            tail->length = wanted;
            tail->fileSize = fileSize;
        }
    }
    CloseHandle(file);
    return read;
}

bool ForEachDirectoryMatch(const char* pattern, DirectoryEntryVisitor visit, void* context) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        visit(found.cFileName, context);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

FILE* OpenTextFile(const char* path) { return std::fopen(path, "r"); }

bool ReadTextLine(TextBuffer line, FILE* file) {
    // Text mode has already turned CR LF into LF.
    if (std::fgets(line.data(), static_cast<int>(line.capacity()), file) == nullptr) {
        line.clear();
        return false;
    }
    return true;
}

// ---- Dynamic libraries -----------------------------------------------------

void SetLibrarySearchDirectory(const char* directory) { SetDllDirectoryA(directory); }

void* LoadDynamicLibrary(const char* path) { return reinterpret_cast<void*>(LoadLibraryA(path)); }

void* FindLibrarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool GetLoadedVmLibraryPath(TextBuffer path) {
    HMODULE vmLibrary = GetModuleHandleA("jvm.dll");
    if (vmLibrary == nullptr) {
        path.clear();
        return false;
    }
    return ModuleFileName(vmLibrary, path);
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
