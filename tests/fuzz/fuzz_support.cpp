/*
 * Tracks the launcher's heap blocks in one set: the allocation routines add to it, the free
 * routine takes out, and a release frees what is left. An exit inside RunCatchingExit jumps back
 * to that call and becomes its return value; outside one it aborts. The remaining routines make
 * files in a scratch folder that is removed at normal exit, and report failed checks by aborting.
 */
#include "fuzz_support.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include <unistd.h>

namespace {

// The launcher's live heap blocks taken since the last release.
std::unordered_set<void*>& TrackedBlocks() {
    // Never deleted, so a launcher call made while static objects are being destroyed still finds
    // a live set.
    static std::unordered_set<void*>* blocks = new std::unordered_set<void*>();
    return *blocks;
}

// Where an exit of the launcher goes: the guard of the running step.
std::jmp_buf* activeGuard = nullptr;
int caughtStatus = 0;

std::string scratchDirectory;

void RemoveScratchDirectory() {
    // The error_code overload reports failure without a filesystem_error, which must not escape an
    // atexit handler.
    std::error_code ignored;
    if (!scratchDirectory.empty()) std::filesystem::remove_all(scratchDirectory, ignored);
}

}  // namespace

// ---- The launcher's renamed calls -------------------------------------------

extern "C" void* JlaunchFuzzMalloc(size_t size) {
    void* block = std::malloc(size);
    if (block != nullptr) TrackedBlocks().insert(block);
    return block;
}

extern "C" void* JlaunchFuzzCalloc(size_t count, size_t size) {
    void* block = std::calloc(count, size);
    if (block != nullptr) TrackedBlocks().insert(block);
    return block;
}

extern "C" void* JlaunchFuzzRealloc(void* old, size_t size) {
    void* block = std::realloc(old, size);
    // A failed realloc leaves the old block allocated, so it stays tracked.
    if (block != nullptr) {
        TrackedBlocks().erase(old);
        TrackedBlocks().insert(block);
    }
    return block;
}

extern "C" void JlaunchFuzzFree(void* block) {
    // Erasing an untracked pointer does nothing, so null and blocks forgotten by
    // KeepLauncherBlocks pass through to free.
    TrackedBlocks().erase(block);
    std::free(block);
}

extern "C" [[noreturn]] void JlaunchFuzzExit(int status) {
    if (activeGuard == nullptr) {
        char line[64];
        int length = std::snprintf(line, sizeof line, "exit(%d) outside a guarded step\n", status);
        if (write(2, line, static_cast<size_t>(length)) < 0) std::abort();
        std::abort();
    }
    caughtStatus = status;
    // The status travels in caughtStatus because setjmp cannot return 0 from a jump: exit(0) would
    // look like exit(1).
    std::longjmp(*activeGuard, 1);
}

// ---- Services of the harness -------------------------------------------------

std::string FuzzScratchDirectory() {
    if (scratchDirectory.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "jlaunch-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        scratchDirectory = pattern;
        // Registered after scratchDirectory was constructed, so the handler runs before that
        // string is destroyed.
        std::atexit(RemoveScratchDirectory);
    }
    return scratchDirectory;
}

void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    // The size test lets TouchFuzzFile pass null data; fclose is checked because buffered bytes
    // may fail only when flushed.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

void TouchFuzzFile(const std::string& path) { WriteFuzzFile(path, nullptr, 0); }

void SilenceLauncherOutput() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    // A stream of its own for stderr: file descriptor 2 stays open for the
    // sanitizers and libFuzzer, which write to it directly.
    FILE* quiet = std::fopen("/dev/null", "w");
    if (quiet == nullptr) std::abort();
    stderr = quiet;
}

int RunCatchingExit(void (*step)(void*), void* context) {
    std::jmp_buf guard;
    activeGuard = &guard;
    // The guard is valid only while this frame lives, so both ways out clear activeGuard.
    if (setjmp(guard) != 0) {
        activeGuard = nullptr;
        return caughtStatus;
    }
    step(context);
    activeGuard = nullptr;
    return -1;
}

void ReleaseLauncherBlocks() {
    // Calls std::free directly, since JlaunchFuzzFree would erase from the set during the
    // iteration.
    for (void* block : TrackedBlocks()) std::free(block);
    TrackedBlocks().clear();
}

void KeepLauncherBlocks() { TrackedBlocks().clear(); }

void FuzzCheck(bool condition, const char* what) {
    if (condition) return;
    // fd 2 directly: the stderr stream is silenced.
    std::string line = std::string("fuzz check failed: ") + what + "\n";
    if (write(2, line.data(), line.size()) < 0) std::abort();
    std::abort();
}

std::string FuzzText(const uint8_t* data, size_t size, size_t limit) {
    // For the bytes "ab", NUL, "c", a limit of 8 gives "ab" and a limit of 1 gives "a".
    size_t length = 0;
    while (length < size && length < limit && data[length] != 0) length++;
    return std::string(reinterpret_cast<const char*>(data), length);
}
