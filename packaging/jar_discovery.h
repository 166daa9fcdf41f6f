// The JAR files beside the executable, and a JAR appended to the executable.
#pragma once

#include <cstddef>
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

/// True when the running executable carries an appended JAR (CarriesAppendedJar
/// of its own path and LauncherFileSize).
bool HasAppendedJar();

/// True when the file at `path` is a launcher with a JAR appended: its size
/// differs from `builtSize` and it ends with a ZIP end-of-central-directory
/// record. A launcher whose resources were edited has another size but no
/// such record, and so carries no JAR.
bool CarriesAppendedJar(const char* path, uint32_t builtSize);

/// The most bytes at a file's end that can hold its ZIP end-of-central-
/// directory record: the record's 22 bytes and the longest comment, 65,535.
constexpr size_t kZipEndSearchLength = 22 + 65535;

/// True when `tail`, the last `length` bytes of a file of `fileSize` bytes,
/// ends with a ZIP end-of-central-directory record: its signature, a comment
/// length that reaches exactly to the file's end, and a central directory
/// that lies before the record (unless the fields defer to a ZIP64 record).
bool EndsWithZipEndRecord(const unsigned char* tail, size_t length, uint64_t fileSize);

/// Low 32 bits of a file's size; 0xFFFFFFFF when it cannot be opened.
uint32_t FileSizeOf(const char* name);

/// For an appended JAR: sets jreDesignator to "1.4.2" and inserts "-jar" and
/// argv[0] after argv[0]; otherwise jreDesignator becomes null.
void InsertAppendedJarArguments(int* argumentCount, ArgumentVector* argumentVector);

/// The vector argv[0], "-jar", argv[0], argv[1].. on the heap, null-terminated;
/// the count grows by 2. The rewrite of InsertAppendedJarArguments.
void InsertJarSelfArguments(int* argumentCount, ArgumentVector* argumentVector);
