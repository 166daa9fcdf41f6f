// The start-up of the Windows launchers. They are linked without mingw's C
// runtime start-up (-nostartfiles, cmake/lean_launcher.cmake): java.exe
// starts at mainCRTStartup in main.cpp and javaw.exe at WinMainCRTStartup
// in windowed_main.cpp, which call StartWindowsProcess and then run the
// launch, which ends through msvcrt's exit (its buffers flushed, its atexit
// functions run).
//
// What mingw's start-up did and what of it is kept:
// - the C runtime told the program's kind (__set_app_type), so that its own
//   error reports go to the console or to a box: kept;
// - the arguments from msvcrt's __getmainargs, wildcards not expanded (mingw
//   builds with _dowildcard 0), R6008 when there is no memory for them: kept;
// - an empty handler for invalid parameters: mingw's import library of
//   msvcrt keeps it in a variable of its own (msvcrt.dll has no such call),
//   which nothing of the launcher reads; dropped, with no change;
// - text mode for files and no commit-on-flush (_fmode, _commode 0): msvcrt's
//   own defaults, nothing to do;
// - an unhandled-exception filter that turns exceptions into signals for
//   the handlers of signal(): the launcher installs none, and without one it
//   passes every exception on, as the system does without the filter; the VM
//   handles its own exceptions;
// - _fpreset (fninit), which set the x87 unit to 64-bit precision: the
//   launcher computes nothing in floating point, and the VM sets the control
//   word it needs; the process keeps the system's default, as a launcher
//   built with Microsoft's compiler has;
// - the TLS directory and its callbacks, static constructors and
//   destructors (__main), the pseudo-relocations of auto-imported data: the
//   launcher has no thread-local data, no static constructors and imports no
//   data (the link refuses auto-import), and tests/check_lean_launcher.py
//   fails the test run when its link map shows one of them, or any of mingw's
//   start-up objects;
// - a copy of the argument strings, a start-up lock for DLLs started on
//   other threads, the managed-application check: not needed by a native
//   program on one thread.
#include "launcher/windows_start.h"

#include <stdlib.h>

namespace {

// msvcrt's start-up calls; their declarations are internal to mingw's
// runtime, so they are written here.
struct MsvcrtStartupInfo {
    int newMode;  // 0: a failed malloc calls no new handler
};
constexpr int kConsoleApp = 1;  // _CONSOLE_APP
constexpr int kGuiApp = 2;      // _GUI_APP
constexpr int kNoMemoryForArguments = 8;  // msvcrt's R6008

extern "C" {
__declspec(dllimport) void __cdecl __set_app_type(int type);
__declspec(dllimport) int __cdecl __getmainargs(int* count, char*** vector, char*** environment, int expandWildcards,
                                                MsvcrtStartupInfo* startupInfo);
__declspec(dllimport) void __cdecl _amsg_exit(int message);
}

}  // namespace

ProcessArguments StartWindowsProcess(WindowsProgramKind kind) {
    __set_app_type(kind == WindowsProgramKind::Windowed ? kGuiApp : kConsoleApp);
    ProcessArguments arguments{};
    char** environment = nullptr;
    MsvcrtStartupInfo startupInfo{0};
    if (__getmainargs(&arguments.count, &arguments.vector, &environment, 0, &startupInfo) < 0) {
        _amsg_exit(kNoMemoryForArguments);
    }
    return arguments;
}
