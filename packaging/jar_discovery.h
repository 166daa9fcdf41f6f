// The JAR files beside the executable, and a JAR appended to the executable.
#pragma once

#include <cstdint>

#include "launcher/launcher_state.h"

/// D\patch.jar;D\a.jar;... for the executable's directory D; grows as needed.
extern const char* jarsPath;

/// The size of the launcher's own executable as built; the build writes it in.
extern const volatile uint32_t LauncherFileSize;

/// Fills jarsPath from argv[0] as the command line has it.
void BuildJarsPath(const char* programPath);

/// True when the executable's size differs from LauncherFileSize.
bool HasAppendedJar();

/// Low 32 bits of a file's size; 0xFFFFFFFF when it cannot be opened.
uint32_t FileSizeOf(const char* name);

/// For an appended JAR: sets jreDesignator to "1.4.2" and inserts "-jar" and
/// argv[0] after argv[0]; otherwise jreDesignator becomes null.
void InsertAppendedJarArguments(int* argumentCount, ArgumentVector* argumentVector);
