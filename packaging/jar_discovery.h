// The JAR files beside the executable, and a JAR appended to the executable.
#pragma once

#include <cstdint>

#include "launcher/launcher_state.h"

/// D/patch.jar:D/a.jar:... (Windows: D\patch.jar;D\a.jar;...) for the
/// executable's directory D; grows as needed; null until JarsPathText builds it.
extern const char* jarsPath;

/// A 16-byte marker followed by the size: the post-link step finds the marker
/// in the linked executable and rewrites `size` behind it.
struct LauncherSizeStamp {
    unsigned char marker[16];
    uint32_t size;
};

/// The one stamp in the executable; 0 as compiled, the file's size once patched.
extern const volatile LauncherSizeStamp launcherSizeStamp;

/// The size of the launcher's own executable as built; the build writes it in.
extern const volatile uint32_t& LauncherFileSize;

/// Records argv[0] as the command line has it; the list is built on first need.
void BuildJarsPath(const char* programPath);

/// jarsPath, listed now from the path that BuildJarsPath recorded if not done yet.
const char* JarsPathText();

/// True when the executable's size differs from LauncherFileSize.
bool HasAppendedJar();

/// Low 32 bits of a file's size; 0xFFFFFFFF when it cannot be opened.
uint32_t FileSizeOf(const char* name);

/// For an appended JAR: sets jreDesignator to "1.4.2" and inserts "-jar" and
/// argv[0] after argv[0]; otherwise jreDesignator becomes null.
void InsertAppendedJarArguments(int* argumentCount, ArgumentVector* argumentVector);

/// The vector argv[0], "-jar", argv[0], argv[1].. on the heap, null-terminated;
/// the count grows by 2. The rewrite of InsertAppendedJarArguments.
void InsertJarSelfArguments(int* argumentCount, ArgumentVector* argumentVector);
