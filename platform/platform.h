// The platform seam: everything the launcher asks of the operating system.
//
// One declaration for each call; platform_win32.cpp implements them with the
// Win32 API, platform_posix.cpp with POSIX. The constants below are the only
// other place where the two platforms differ. The seam stands on the
// foundation alone (base/): the bounded text buffer and the allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/bounded_text.h"

// ---------------------------------------------------------------------------
// Paths on this platform
// ---------------------------------------------------------------------------
#if defined(_WIN32)
constexpr char kDirSeparator = '\\';
constexpr char kPathListSeparator = ';';
// The launcher's own binary, as the header of a library names it: the
// Portable Executable format on Windows, with its machine type and width.
constexpr bool kLauncherIsPortableExecutable = true;
#if defined(_WIN64)
constexpr uint16_t kLauncherMachine = 0x8664;  // IMAGE_FILE_MACHINE_AMD64
constexpr int kLauncherBits = 64;
#else
constexpr uint16_t kLauncherMachine = 0x014C;  // IMAGE_FILE_MACHINE_I386
constexpr int kLauncherBits = 32;
#endif
// The VM library has a C runtime of its own (ucrtbase), whose streams the
// launcher's C runtime cannot write to: the VM's output cannot pass through
// a filter of the launcher's.
constexpr bool kVmOutputCanBeFiltered = false;
// The start cache (cache/) is left out of the Windows executables for now:
// it costs each of them about 7 KB of their 64 KiB, where their share of
// the room left is 1.5 KB. Its Windows seam below is complete (it passes the
// black-box suite under Wine with this set to true).
constexpr bool kStartCacheBuilt = false;
// The executable JAR's manifest attributes (Add-Opens, Add-Exports,
// Enable-Native-Access, Launcher-Agent-Class) with the JAR reader (about
// 4 KB) and --list-modules (about 1 KB) are left out of the Windows
// executables for now: they do not fit in the room left of their 64 KiB.
// The main methods of Java 25 and the uncaught-exception handler are in.
// The code is the same on every platform (it passed the black-box suite
// under Wine with all of these true, within 64 KiB, before the start cache
// and the runtime search grew the executables).
constexpr bool kExecutableJarAttributesBuilt = false;
constexpr bool kModuleListingBuilt = false;
constexpr bool kUncaughtHandlerBuilt = true;
#else
constexpr char kDirSeparator = '/';
// The VM shares the launcher's C library and its streams.
constexpr bool kVmOutputCanBeFiltered = true;
constexpr bool kStartCacheBuilt = true;
constexpr bool kExecutableJarAttributesBuilt = true;
constexpr bool kModuleListingBuilt = true;
constexpr bool kUncaughtHandlerBuilt = true;
constexpr char kPathListSeparator = ':';
// The launcher's own binary, as the header of a library names it: ELF, with
// its machine number and class.
constexpr bool kLauncherIsPortableExecutable = false;
constexpr int kLauncherBits = static_cast<int>(sizeof(void*) * 8);
#if defined(__aarch64__)
constexpr uint16_t kLauncherMachine = 183;  // EM_AARCH64
#else
constexpr uint16_t kLauncherMachine = 62;  // EM_X86_64
#endif
#endif

// ---------------------------------------------------------------------------
// The running executable
// ---------------------------------------------------------------------------

/// The full path of the running executable, of any length, as a new heap
/// text (malloc) that the caller owns (Win32: GetModuleFileNameA without a
/// module handle; POSIX: the real path of the executable). Null when it
/// cannot be had.
char* NewExecutablePath();

/// The descriptor rows that the pack command embedded in the running
/// executable: their bytes, which stay in place for the process's life, with
/// their count in *length; null when it holds none. Win32: the RT_RCDATA
/// resource "JLAUNCH_ROWS" (FindResourceA, LoadResource, LockResource,
/// SizeofResource); POSIX: the rows block (embedded_rows_posix.cpp).
const char* EmbeddedRowBytes(size_t* length);

// ---------------------------------------------------------------------------
// Files and directories
// ---------------------------------------------------------------------------

/// True when any file-system entry of that name exists (the file-status query).
bool PathExists(const char* path);

/// The low 32 bits of the size of a file, or 0xFFFFFFFF when it cannot be
/// opened (Win32: CreateFileA with no access rights, shared read and write,
/// then GetFileSize).
uint32_t QueryFileSizeLow32(const char* path);

/// The last bytes of a file, as ReadFileTail reads them into the caller's buffer.
struct FileTail {
    unsigned char* bytes;  // the caller's buffer, `capacity` bytes long
    size_t capacity;
    size_t length;         // bytes read: the file's size, or `capacity` when the file is longer
    uint64_t fileSize;     // the whole file's size
    uint64_t leftOut = 0;  // the bytes at the file's very end that are not read
};

/// Reads the last tail->capacity bytes of a file before its last
/// tail->leftOut bytes (all of them when there are fewer) into tail->bytes;
/// nothing is written past the buffer. False, with length and fileSize 0,
/// when the file cannot be opened or read whole, or is shorter than leftOut.
bool ReadFileTail(const char* path, FileTail* tail);

/// Called once for each directory entry that a search finds, with the entry's
/// name as the directory stores it (no directory part).
using DirectoryEntryVisitor = void (*)(const char* name, void* context);

/// Lists the entries that match `pattern`, a directory, a separator and
/// "*.ext" (such as "C:\\apps\\*.jar"), in the platform's order: Win32 uses
/// FindFirstFileA/FindNextFileA/FindClose; POSIX lists the directory's
/// entries whose names end in ".ext", in any letter case, in readdir order.
/// Returns false when nothing matched or the directory cannot be searched.
bool ForEachDirectoryMatch(const char* pattern, DirectoryEntryVisitor visit, void* context);

/// How a file is read: as text (on Win32 the C runtime's text mode, which
/// reads CR LF as LF and stops at a 0x1A byte) or as the bytes it holds.
enum class FileReadMode { Text, Bytes };

/// Why OpenFileForReading gave no file.
struct FileOpenFailure {
    /// True when no file of that name exists (nor, maybe, its directory).
    bool missing = false;
    /// For a file that exists: the system's reason ("Permission denied"), or
    /// "not a regular file"; a constant or a heap text that is never released.
    const char* reason = "";
};

/// The reason given for anything that is not a regular file.
constexpr const char* kNotRegularFileReason = "not a regular file";

/// Opens an existing regular file for reading without ever waiting on the
/// way (POSIX: open with O_NONBLOCK, then fstat; Win32: the file's attributes,
/// CreateFileA, then GetFileType). A FIFO, a device, a directory or anything
/// else that is not a regular file is refused like a file that cannot be
/// opened. Null on failure; `failure`, when given, then says why.
FILE* OpenFileForReading(const char* path, FileReadMode mode, FileOpenFailure* failure);

/// The size in bytes of a file that OpenFileForReading opened; false when
/// it cannot be had (Win32: GetFileSizeEx of its handle; POSIX: fstat).
bool QueryOpenFileSize(FILE* file, uint64_t* size);

/// Reads exactly `length` bytes at `offset` of a file that
/// OpenFileForReading opened as bytes, past the stream's own buffer, which
/// is left alone (Win32: ReadFile at that offset of its handle; POSIX:
/// pread). False when they cannot all be read.
bool ReadFileBytesAt(FILE* file, uint64_t offset, void* into, size_t length);

/// OpenFileForReading as text, when the reason for a failure does not matter.
FILE* OpenTextFile(const char* path);

/// The whole contents of a regular file, its bytes as they are, as a new
/// heap text (AllocOrDie) of *length bytes, terminated after them; null when
/// the file cannot be opened or read.
char* ReadWholeFile(const char* path, size_t* length);

/// ReadWholeFile for a file already open as bytes, which it closes.
char* ReadOpenFile(FILE* file, size_t* length);

/// Calls `visit` once for each subdirectory of `directory` (entries that
/// are directories or lead to one; "." and ".." left out), in the order the
/// system lists them. False when the directory cannot be listed.
bool ForEachSubdirectory(const char* directory, DirectoryEntryVisitor visit, void* context);

/// A text that tells which directory a path names, the same for every path
/// of that directory, into `identity` (POSIX: the device and inode of an
/// existing directory; Win32: the full path, its ASCII letters in lower
/// case). False, with `identity` empty, when it cannot be told.
bool ReadDirectoryIdentity(const char* path, TextBuffer identity);

/// Reads like fgets: the characters up to and including the next line feed,
/// but at most capacity - 1 of them, always terminated. On every platform a
/// file reads as Windows text mode reads it, so that one file serves
/// everywhere: a carriage return before a line feed is dropped, and a 0x1A
/// byte (Ctrl-Z, which old editors put at the end) ends the text. False at
/// end of text or on a read error with nothing read. `length`, when given,
/// gets the number of bytes read, which a NUL byte among them makes longer
/// than the text.
bool ReadTextLine(TextBuffer line, FILE* file, size_t* length = nullptr);

// ---------------------------------------------------------------------------
// The start cache: its folder, its files, and the process that makes an archive
// ---------------------------------------------------------------------------

/// The user's cache folder of jlaunch, as a new heap text (AllocOrDie), not
/// made here (Win32: %LOCALAPPDATA%\jlaunch\cache; POSIX: $XDG_CACHE_HOME/jlaunch
/// when that is an absolute path, else $HOME/.cache/jlaunch). Null when the
/// variables it is made from are not set.
char* NewUserCacheFolder();

/// Makes the folder and every missing folder above it (CreateDirectoryA;
/// mkdir with mode 0700). True when the folder exists afterwards.
bool MakeFolders(const char* path);

/// What a file-status query tells of an entry.
struct FileStamp {
    uint64_t size = 0;
    uint64_t modified = 0;  // the last write time, in the system's own unit
    bool isDirectory = false;
};

/// The size, last write time and kind of an existing entry (Win32:
/// GetFileAttributesExA; POSIX: stat, following links). False when it does not exist.
bool ReadFileStamp(const char* path, FileStamp* stamp);

/// The absolute path of `path` with every link resolved, as a new heap text
/// that the caller frees (POSIX: realpath; Win32: GetFullPathNameA, which resolves the
/// dots and the current directory only). Null when it cannot be had.
char* NewRealPath(const char* path);

/// Removes a file, read-only ones too (DeleteFileA after clearing its
/// attributes; unlink). False when it could not be removed.
bool RemoveFile(const char* path);

/// Gives the file `from` the name `to` in one step, replacing a file of that
/// name (MoveFileExA with MOVEFILE_REPLACE_EXISTING; rename). False on failure.
bool RenameReplacing(const char* from, const char* to);

/// Has `work` run when the process ends through exit, as the VM's System.exit
/// ends it too (POSIX: atexit; Win32: msvcrt's _onexit). One call only.
void RunWhenProcessEnds(void (*work)());

/// The running process's id (GetCurrentProcessId; getpid).
uint32_t CurrentProcessId();

/// Sets a variable of the process's environment, which the processes it
/// starts inherit (SetEnvironmentVariableA; setenv).
void SetEnvironmentText(const char* name, const char* value);

/// Starts the launcher's own executable again, detached: it runs on after
/// this process ends, and nobody waits for it; its standard streams lead
/// nowhere. POSIX: posix_spawn of `executablePath` with `argumentVector`
/// (main's, null-terminated), in a session of its own, the streams on
/// /dev/null. Win32: CreateProcessA of `executablePath` with this process's
/// own command line, with no console (DETACHED_PROCESS) and no handles
/// inherited. False when it could not be started.
bool StartDetachedLauncher(const char* executablePath, char** argumentVector);

// ---------------------------------------------------------------------------
// Dynamic libraries
// ---------------------------------------------------------------------------

/// Makes `directory` the place where the libraries that a VM library depends
/// on are looked up first, instead of the current directory (Win32:
/// SetDllDirectoryA; nothing to do on POSIX, where a library finds its
/// dependencies through its own run path).
void SetLibrarySearchDirectory(const char* directory);

/// Loads a library (LoadLibraryA; dlopen with RTLD_NOW | RTLD_GLOBAL, and
/// only a regular file, so that loading never waits on a FIFO). Null on
/// failure, with *reason the system's text for it (Win32: the system message
/// of the last error, with the path in place of "%1"; POSIX: dlerror), a
/// constant or a heap text that is never released; empty when there is none.
void* LoadDynamicLibrary(const char* path, const char** reason);

/// Looks up an exported symbol (GetProcAddress; dlsym); null when absent.
void* FindLibrarySymbol(void* library, const char* name);

/// The full path of the loaded VM library, of any length, as a new heap text
/// (malloc) that the caller owns (Win32: the module "jvm.dll" through
/// GetModuleHandleA and GetModuleFileNameA; POSIX: the library that
/// LoadDynamicLibrary loaded last). Null when none is loaded.
char* NewLoadedVmLibraryPath();

// ---------------------------------------------------------------------------
// Texts handed to Java
// ---------------------------------------------------------------------------

/// The text decoded from the code page in which the system hands the process
/// its command line and file names, as UTF-16 code units in a new block from
/// AllocOrDie (the caller frees it) with their count in *length. Win32: the
/// process's ANSI code page (GetACP(): UTF-8 under the launcher's manifest)
/// through MultiByteToWideChar; bytes that are no character of it become
/// U+FFFD. Null on POSIX, where a text is handed to Java as its bytes, for
/// the VM's default charset to decode as the locale encoded them, and null
/// when the text cannot be decoded.
uint16_t* DecodeSystemText(const char* text, size_t* length);

/// UTF-16 code units (a descriptor saved as UTF-16) as a text of the code
/// page in which the process takes its file names, as a new heap text from
/// AllocOrDie with its length in *length. Win32: WideCharToMultiByte into
/// the ANSI code page (UTF-8 under the launcher's manifest), a character
/// that it lacks becoming its default character; POSIX: UTF-8. An unpaired
/// surrogate becomes U+FFFD.
char* EncodeSystemText(const uint16_t* units, size_t count, size_t* length);

// ---------------------------------------------------------------------------
// High-resolution counter
// ---------------------------------------------------------------------------

/// Ticks per second of the high-resolution counter; false when there is none
/// (Win32: QueryPerformanceFrequency; POSIX: CLOCK_MONOTONIC at 1,000,000,000).
bool QueryCounterFrequency(int64_t* ticksPerSecond);

/// The counter's current value (QueryPerformanceCounter; CLOCK_MONOTONIC).
int64_t QueryCounterValue();

// ---------------------------------------------------------------------------
// Registry (Win32: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER; POSIX: a
// REGEDIT4 file named by the environment variable JLAUNCH_REGISTRY_FILE)
// ---------------------------------------------------------------------------

using RegistryKey = void*;
/// The root key HKEY_LOCAL_MACHINE.
RegistryKey LocalMachineKey();
/// The root key HKEY_CURRENT_USER.
RegistryKey CurrentUserKey();
constexpr uint32_t kRegistryStringType = 1;  // REG_SZ

/// Opens a subkey of an open key for reading (RegOpenKeyExA, options 0,
/// KEY_READ); false when it cannot be opened.
bool OpenRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* opened);

/// OpenRegistryKey in the registry view of the other Windows build (the
/// 64-bit view for the 32-bit launcher, KEY_WOW64_64KEY, and the 32-bit one
/// for the 64-bit launcher, KEY_WOW64_32KEY); always false on POSIX.
bool OpenRegistryKeyOfOtherBuild(RegistryKey parent, const char* subkey, RegistryKey* opened);

/// RegQueryValueExA: with `data` null, yields the value's type and size in
/// bytes (a string's terminating zero counted); with `data`, copies at most
/// *size bytes of the value's data and updates *size. False on any failure.
bool QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, void* data, uint32_t* size);

/// RegCloseKey.
void CloseRegistryKey(RegistryKey key);

/// False where the system has no registry to look in: on POSIX when no
/// registry file is named; always true on Win32.
bool HasRegistry();

/// RegEnumKeyExA: the name of the subkey at `index` (0, 1, ...) of an open
/// key, in the registry's order. False past the last subkey, or when the
/// name does not fit `name` (registry key names have at most 255 bytes).
bool EnumerateRegistrySubkey(RegistryKey key, uint32_t index, TextBuffer name);

// ---------------------------------------------------------------------------
// Message boxes of the windowed launcher (javaw.exe; Windows only, since the
// POSIX build has no windowed twin). Implemented in message_box_win32.cpp,
// which only javaw.exe links, so that only it imports SHELL32.
// ---------------------------------------------------------------------------

/// The icon of a message box: an error's, or none for a text asked for.
enum class MessageBoxIcon { Error, None };

/// Shows `text` in a modal message box titled `title`, with that icon and
/// an OK button, and returns once it is dismissed (MessageBoxA with MB_OK,
/// MB_ICONERROR for an error, MB_SETFOREGROUND, no owner window).
void ShowMessageBox(const char* title, const char* text, MessageBoxIcon icon);

/// Shows `text` in a modal message box titled `title`, with that icon and
/// the buttons Yes and No (MessageBoxA with MB_YESNO), and returns true when
/// the user answers Yes.
bool AskYesNo(const char* title, const char* text, MessageBoxIcon icon);

/// Opens `address` (a web address, or anything else the desktop can open)
/// in the program that the user's desktop opens it with (ShellExecuteA
/// "open"); false when the system could not start that.
bool OpenWithDesktop(const char* address);

// ---------------------------------------------------------------------------
// Desktop applications: the standard streams, one instance
// ---------------------------------------------------------------------------

/// The standard streams, as bits of a set.
constexpr unsigned kStandardOutputStream = 1;
constexpr unsigned kStandardErrorStream = 2;

/// The standard streams that the process cannot write to: no handle at all
/// (javaw.exe started from Explorer), or one that is closed or open for
/// reading only.
unsigned UnusableStandardStreams();

/// Makes each stream of `streams` write to the end of the file `path`
/// (created when missing): the C library's stream and the process's own
/// standard handle (Win32: SetStdHandle; POSIX: the file descriptor), so
/// that a VM created later writes there too; the C library's output stream
/// is unbuffered then, so that the file holds the lines of both streams in
/// the order written. False when the file cannot be opened; nothing changes
/// then.
bool SendStandardStreamsTo(const char* path, unsigned streams);

/// Creates the folder `path` (not the folders above it) when it is missing;
/// a folder that cannot be made is left to the file opened in it to tell.
void MakeFolder(const char* path);

/// What a claim of an instance name came to.
enum class InstanceClaim {
    Claimed,      ///< this process holds the name now, until it ends
    HeldElsewhere,  ///< another process of the same user holds it
    Unavailable,  ///< the name could not be checked (no lock could be made)
};

/// Claims `name` for this process, for as long as it lives: one process at
/// a time per user holds a name, and the system lets go of it when that
/// process ends, however it ends (Win32: a named mutex in the session's
/// namespace, "Local\jlaunch-instance-<name>", with the holder's process id
/// in a shared block beside it; POSIX: an flock on
/// "<XDG_RUNTIME_DIR, else TMPDIR, else /tmp>/jlaunch-<uid>-<name>.lock",
/// which holds the holder's process id). For HeldElsewhere, *holder gets
/// the holding process's id, 0 when it cannot be read; *where, the name of
/// the mutex or the lock file.
InstanceClaim ClaimInstanceName(const char* name, unsigned long* holder, const char** where);

/// Brings the main window of process `processId` to the front: its topmost
/// visible top-level window, restored when minimised (Win32). Nothing on
/// POSIX, whose launcher knows no window system.
void RaiseWindowOfProcess(unsigned long processId);
