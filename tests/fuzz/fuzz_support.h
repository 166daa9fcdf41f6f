// What every fuzz target shares: a scratch folder for the files that an
// input becomes, the launcher's process exits caught, and the launcher's
// heap blocks released after each input.
//
// The launcher is linked into the targets from a copy of its library in
// which its calls of malloc, calloc, realloc, free and exit are renamed to
// the JlaunchFuzz* routines below (objcopy --redefine-sym, see
// CMakeLists.txt). Only the launcher's own calls are redirected: libFuzzer,
// the sanitizers and the harness keep the real ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// A fresh folder below the temporary directory, made on the first call;
/// the same folder for the whole process.
std::string FuzzScratchDirectory();

/// Writes `size` bytes to `path`, making the folders above it; aborts when it cannot.
void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);

/// Makes the folders of `path` and an empty file there.
void TouchFuzzFile(const std::string& path);

/// Sends what the launcher prints on its stdout and stderr streams to
/// /dev/null. Sanitizer and libFuzzer reports still reach file descriptor 2.
void SilenceLauncherOutput();

/// Runs `step(context)`. Returns -1 when the step returned, or the status
/// that the launcher passed to exit, which ends the step at once (longjmp;
/// the frames skipped hold no objects with destructors).
int RunCatchingExit(void (*step)(void*), void* context);

/// Frees every heap block that the launcher took since the last call (or
/// since KeepLauncherBlocks) and has not freed itself. The launcher frees
/// little by design; without this a long run would grow without bound.
void ReleaseLauncherBlocks();

/// The blocks taken so far stay for the whole run (state made once, at start).
void KeepLauncherBlocks();

/// Aborts with `what` on the error stream when `condition` is false: a
/// property that the launcher promises did not hold for this input.
void FuzzCheck(bool condition, const char* what);

/// The input as a text: its bytes up to the first NUL, at most `limit` of them.
std::string FuzzText(const uint8_t* data, size_t size, size_t limit);
