// The JAR files beside the executable, and a JAR appended to the executable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/launch_types.h"
#include "packaging/packaged_command.h"
#include "packaging/zip_records.h"

/// A 16-byte marker followed by the size: the post-link step finds the marker
/// in the linked executable and rewrites `size` behind it.
struct LauncherSizeStamp {
    unsigned char marker[16];
    uint32_t size;
};

/// Process-wide: the one stamp in the executable; 0 as compiled, the file's
/// size once patched.
extern const volatile LauncherSizeStamp launcherSizeStamp;

/// The size of the launcher's own executable as built; the build writes it in.
extern const volatile uint32_t& LauncherFileSize;

/// D/patch.jar:D/a.jar:... (Windows: D\patch.jar;D\a.jar;...) for the
/// folder D (the launcher's own), as a new heap text of any length. A JAR
/// whose name holds the path-list separator is left out (LeavesJarOut).
const char* ListJarsIn(const char* folder);

/// True when the JAR `name`, found in the folder written as the first
/// `folderLength` bytes of `folder` (its separator at the end included),
/// must stay off a class path: its name holds the path-list separator, so
/// that it would read as two entries, the second one relative to the current
/// directory. Then a warning names the file.
bool LeavesJarOut(const char* folder, size_t folderLength, const char* name);

/// True when the launcher at `launcherPath` carries an appended JAR
/// (CarriesAppendedJar of that path and LauncherFileSize); a null path reads
/// as a file that cannot be opened.
bool HasAppendedJar(const char* launcherPath);

/// True when the file at `path` is a launcher with a JAR appended: its size
/// differs from `builtSize` and it ends with a ZIP end-of-central-directory
/// record. A launcher whose resources were edited has another size but no
/// such record, and so carries no JAR. A signed Windows launcher ends with
/// its certificate table instead: the record then ends right before the
/// table, or up to kCertificateAlignment zero bytes before it.
bool CarriesAppendedJar(const char* path, uint32_t builtSize);

/// The certificate table that code signing appends to a Windows executable,
/// as the security directory of its PE header gives it: a file offset and a
/// size; size 0 when there is none.
struct CertificateTable {
    uint32_t offset = 0;
    uint32_t size = 0;
};

/// The certificate table named by the PE header in `head`, the first
/// `length` bytes of a file; size 0 when they hold no such header (an ELF
/// file, say) or the header names no table.
CertificateTable FindCertificateTable(const unsigned char* head, size_t length);

/// The most zero bytes that signing puts between a file's last byte and its
/// certificate table, which starts at a multiple of 8.
constexpr size_t kCertificateAlignment = 7;

/// The most bytes at a file's end that can hold its ZIP end-of-central-
/// directory record: the record's 22 bytes and the longest comment, 65,535.
constexpr size_t kZipEndSearchLength = kZipEndLength + kZipLongestComment;

/// True when `tail`, the last `length` bytes of a file of `fileSize` bytes,
/// ends with a ZIP end-of-central-directory record: its signature, a comment
/// length that reaches exactly to the file's end, and a central directory
/// that lies before the record (unless the fields defer to a ZIP64 record).
bool EndsWithZipEndRecord(const unsigned char* tail, size_t length, uint64_t fileSize);

/// Low 32 bits of a file's size; 0xFFFFFFFF when it cannot be opened.
uint32_t FileSizeOf(const char* name);

/// For a launcher with an appended JAR: "-jar" and the launcher's own path
/// inserted after argv[0], and the appended JAR's designation (the classic
/// lookup); otherwise the arguments as given and no designation.
PackagedCommand InsertAppendedJarArguments(const char* launcherPath, Arguments given);

/// The vector argv[0], "-jar", jarPath, argv[1].. on the heap,
/// null-terminated; the count grows by 2.
Arguments InsertJarSelfArguments(Arguments given, const char* jarPath);
