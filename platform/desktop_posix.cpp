// The platform seam on POSIX systems, for desktop applications: the standard
// streams of a program started without them, and one instance at a time.
// The POSIX launcher raises no window.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "platform/platform.h"

// ---- The standard streams ----------------------------------------------------

static bool IsWritableDescriptor(int descriptor) {
    int flags = fcntl(descriptor, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

unsigned UnusableStandardStreams() {
    unsigned streams = 0;
    if (!IsWritableDescriptor(STDOUT_FILENO)) streams |= kStandardOutputStream;
    if (!IsWritableDescriptor(STDERR_FILENO)) streams |= kStandardErrorStream;
    return streams;
}

bool SendStandardStreamsTo(const char* path, unsigned streams) {
    // With descriptor 1 or 2 closed, the file may open as one of them itself.
    int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (file < 0) return false;
    bool output = (streams & kStandardOutputStream) != 0;
    bool error = (streams & kStandardErrorStream) != 0;
    if (output && file != STDOUT_FILENO) dup2(file, STDOUT_FILENO);
    if (error && file != STDERR_FILENO) dup2(file, STDERR_FILENO);
    if (!(output && file == STDOUT_FILENO) && !(error && file == STDERR_FILENO)) close(file);
    // A descriptor of 1 or 2 is for a program's life, and for its children too.
    if (output) fcntl(STDOUT_FILENO, F_SETFD, 0);
    if (error) fcntl(STDERR_FILENO, F_SETFD, 0);
    std::clearerr(stdout);
    std::clearerr(stderr);
    // Unbuffered, the output keeps its place among the error stream's lines in the file.
    if (output) std::setvbuf(stdout, nullptr, _IONBF, 0);
    return true;
}

void MakeFolder(const char* path) { mkdir(path, 0777); }

// ---- One instance --------------------------------------------------------------

// The user's runtime folder, else the temporary folder.
static const char* InstanceLockFolder() {
    static const char* const kVariables[] = {"XDG_RUNTIME_DIR", "TMPDIR"};
    for (const char* variable : kVariables) {
        const char* folder = std::getenv(variable);
        if (folder != nullptr && folder[0] != '\0') return folder;
    }
    return "/tmp";
}

// "<folder>/jlaunch-<uid>-<name>.lock", a "/" of the name written as "_".
static char* NewInstanceLockPath(const char* name) {
    char* path = FormatNewText("%s/jlaunch-%lu-%s.lock", InstanceLockFolder(),
                               static_cast<unsigned long>(getuid()), name);
    for (char* c = path + std::strlen(path) - std::strlen(name) - 5; *c != '\0'; c++) {
        if (*c == '/') *c = '_';
    }
    return path;
}

InstanceClaim ClaimInstanceName(const char* name, unsigned long* holder, const char** where) {
    *holder = 0;
    char* path = NewInstanceLockPath(name);
    *where = path;
    // The lock goes with the open file, which the system closes when the
    // process ends, however it ends; no child process inherits it.
    int lock = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (lock < 0) return InstanceClaim::Unavailable;
    // A file that another user made (the temporary folder is everyone's) is
    // not this user's lock: held by them, it would end every launch. Nor is
    // a second name of another file, which the pid written below would
    // overwrite.
    struct stat status;
    if (fstat(lock, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != getuid() ||
        status.st_nlink != 1) {
        close(lock);
        return InstanceClaim::Unavailable;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
        if (ftruncate(lock, 0) == 0) dprintf(lock, "%ld\n", static_cast<long>(getpid()));
        return InstanceClaim::Claimed;
    }
    bool held = errno == EWOULDBLOCK;
    char text[24] = {};
    if (held && pread(lock, text, sizeof text - 1, 0) > 0) *holder = std::strtoul(text, nullptr, 10);
    close(lock);
    return held ? InstanceClaim::HeldElsewhere : InstanceClaim::Unavailable;
}

void RaiseWindowOfProcess(unsigned long) {}
