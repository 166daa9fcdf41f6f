// The start of a Windows launcher process, in place of the C runtime
// start-up that mingw links by default (see windows_start.cpp).
#pragma once

/// Marks the function where the system starts the process. 32-bit Windows
/// aligns the stack to 4 bytes only, so there it is realigned to the 16
/// bytes that GCC's code assumes.
#ifdef __i386__
#define WINDOWS_ENTRY_POINT __attribute__((force_align_arg_pointer))
#else
#define WINDOWS_ENTRY_POINT
#endif

/// What a launcher is to the C runtime: a console program (java.exe) or a
/// windowed one (javaw.exe), which the runtime's own error reports follow.
enum class WindowsProgramKind { Console, Windowed };

/// The process's arguments as the C runtime splits its command line.
struct ProcessArguments {
    int count;
    char** vector;
};

/// Readies msvcrt for a program of `kind` and returns the arguments, split
/// without expanding wildcards. Ends the process (status 255, with msvcrt's
/// own message) when it has no memory for them.
ProcessArguments StartWindowsProcess(WindowsProgramKind kind);
