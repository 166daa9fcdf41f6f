// The platform seam on Windows, for desktop applications: the standard
// streams of a program started without them, and one instance at a time.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "base/diagnostics.h"
#include "platform/platform.h"

// ---- The standard streams ----------------------------------------------------

static bool IsUsableHandle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

unsigned UnusableStandardStreams() {
    unsigned streams = 0;
    if (!IsUsableHandle(STD_OUTPUT_HANDLE)) streams |= kStandardOutputStream;
    if (!IsUsableHandle(STD_ERROR_HANDLE)) streams |= kStandardErrorStream;
    return streams;
}

// The C runtime's descriptor `descriptor` (1 or 2) and its stream, and the
// process's standard handle `which`, write to the file open as `file` now.
// A program started without the handle has a stream without a descriptor
// (-2), which is given its own descriptor back; a stream whose earlier
// writes failed forgets them.
static void RedirectStream(int file, int descriptor, FILE* stream, DWORD which) {
    _dup2(file, descriptor);
    if (stream->_file < 0) stream->_file = descriptor;
    std::clearerr(stream);
    SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}

bool SendStandardStreamsTo(const char* path, unsigned streams) {
    // Text mode writes CR LF for each line feed, as a console's stream does.
    int file = _open(path, _O_WRONLY | _O_APPEND | _O_CREAT | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (file < 0) return false;
    if ((streams & kStandardErrorStream) != 0) {
        RedirectStream(file, 2, stderr, STD_ERROR_HANDLE);
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
    if ((streams & kStandardOutputStream) != 0) {
        RedirectStream(file, 1, stdout, STD_OUTPUT_HANDLE);
        // Unbuffered, both keep the order of their lines in the file.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    }
    _close(file);
    return true;
}

void MakeFolder(const char* path) { CreateDirectoryA(path, nullptr); }

// ---- One instance --------------------------------------------------------------

// "Local\jlaunch-instance-<name><suffix>": an object of the session's
// namespace, where a backslash has a meaning of its own and becomes "/".
static char* NewInstanceObjectName(const char* name, const char* suffix) {
    char* objectName = FormatNewText("Local\\jlaunch-instance-%s%s", name, suffix);
    for (char* c = objectName + 6; *c != '\0'; c++) {
        if (*c == '\\') *c = '/';
    }
    return objectName;
}

InstanceClaim ClaimInstanceName(const char* name, unsigned long* holder, const char** where) {
    *holder = 0;
    *where = NewInstanceObjectName(name, "");
    // The handles stay open for the process's life: the system closes them
    // when it ends, however it ends, and the name is free again.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, *where);
    if (mutex == nullptr) return InstanceClaim::Unavailable;
    bool first = GetLastError() != ERROR_ALREADY_EXISTS;
    // The first instance makes the block and writes its id; a later one opens it.
    HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                      NewInstanceObjectName(name, ".process"));
    DWORD* process = block != nullptr ? static_cast<DWORD*>(MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    if (first) {
        if (process != nullptr) *process = GetCurrentProcessId();
        return InstanceClaim::Claimed;
    }
    if (process != nullptr) *holder = *process;
    return InstanceClaim::HeldElsewhere;
}

// Brings `window` to the front when it is a visible window of the process
// in `context`; false (the search ends) once one is raised.
static BOOL CALLBACK RaiseIfMainWindowOf(HWND window, LPARAM context) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != static_cast<DWORD>(context) || !IsWindowVisible(window)) return TRUE;
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    return FALSE;
}

void RaiseWindowOfProcess(unsigned long processId) {
    // Top-level windows are listed from the top down: the first one found is the frontmost.
    if (processId != 0) EnumWindows(RaiseIfMainWindowOf, static_cast<LPARAM>(processId));
}
