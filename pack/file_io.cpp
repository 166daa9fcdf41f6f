/*
 * Moves whole files between disk and memory for the pack command and answers two questions about
 * paths. Reading and writing report a failure by throwing PackError, with the errno value put into
 * words by Reason; SameFile instead answers false when a path cannot be examined. Every open goes
 * through OpenFile, which on Windows first turns the UTF-8 path into a wide one. WriteNewFile
 * works on a temporary file and touches the real path only in its last step, the rename.
 */
#include "pack/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pack/pack_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Three errors have fixed wording here; the text of the others comes from the C library and can
// differ between platforms.
std::string Reason(int error) {
    switch (error) {
        case ENOENT: return "no such file";
        case EACCES: return "permission denied";
        case EISDIR: return "a folder, not a file";
        default: return std::strerror(error);
    }
}

#ifdef _WIN32
std::wstring Wide(const std::string& text) {
    // The first call only measures, the second fills. The length is passed explicitly, so no
    // terminating null is counted, and an empty text gives an empty wide string.
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}

FILE* OpenFile(const std::string& path, const wchar_t* mode) { return _wfopen(Wide(path).c_str(), mode); }
#else
FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }
#endif

}  // namespace

Bytes ReadWholeFile(const std::string& path, const std::string& what) {
#ifdef _WIN32
    // Opening a folder fails on Windows with EACCES, which would read as "permission denied", so
    // folders are recognised beforehand. On POSIX the open succeeds and the read fails with
    // EISDIR.
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw PackError("cannot read " + what + " " + path + ": " + Reason(EISDIR));
    }
    FILE* file = OpenFile(path, L"rb");
#else
    FILE* file = OpenFile(path, "rb");
#endif
    if (file == nullptr) throw PackError("cannot read " + what + " " + path + ": " + Reason(errno));
    Bytes bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error; ferror tells them apart. errno is saved
    // before fclose, which may change it.
    int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0) throw PackError("cannot read " + what + " " + path + ": " + Reason(error));
    return bytes;
}

bool SameFile(const std::string& a, const std::string& b) {
#ifdef _WIN32
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
        // Access 0 is enough to query a file's identity without reading it, and
        // FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too.
        HANDLE handle = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        bool known = GetFileInformationByHandle(handle, info) != 0;
        CloseHandle(handle);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first, second;
    return identity(a, &first) && identity(b, &second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
#else
    // Device and inode together identify a file. stat follows symbolic links, so a link and its
    // target, or two hard links, count as the same file.
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
#endif
}

void WriteNewFile(const std::string& path, const Bytes& bytes, bool executable) {
    // Being in the same folder keeps the later rename within one file system.
    std::string temporary = path + ".jlaunch-pack-new";
#ifdef _WIN32
    (void)executable;
    FILE* file = OpenFile(temporary, L"wb");
#else
    FILE* file = OpenFile(temporary, "wb");
#endif
    if (file == nullptr) {
        // A file opened for writing is created if absent, so ENOENT here points to the folder.
        throw PackError("cannot write " + path + ": " + (errno == ENOENT ? "its folder does not exist" : Reason(errno)));
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    // fclose flushes what is still buffered, so a full disk may show only now. If fwrite had
    // already failed, its error is the one kept.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
#ifdef _WIN32
    if (written && !MoveFileExW(Wide(temporary).c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        written = false;
        error = EACCES;
    }
    if (!written) _wremove(Wide(temporary).c_str());
#else
    if (written && executable) {
        // The mask can be read only by setting it, hence the second call to put it back. A mask of
        // 022 gives 0777 & ~022 = 0755. This happens before the rename, so the file has its
        // permissions when it appears at the path.
        mode_t mask = umask(0);
        umask(mask);
        chmod(temporary.c_str(), 0777 & ~mask);
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) std::remove(temporary.c_str());
#endif
    if (!written) throw PackError("cannot write " + path + ": " + Reason(error));
}

std::string FileNameOf(const std::string& path) {
#ifdef _WIN32
    size_t slash = path.find_last_of("/\\");
#else
    size_t slash = path.find_last_of('/');
#endif
    // "a/b.txt" gives "b.txt"; a path ending in a separator gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
