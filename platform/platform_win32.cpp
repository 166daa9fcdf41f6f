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
