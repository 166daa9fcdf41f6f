// The files of the pack command: paths are UTF-8 texts on every platform
// (on Windows converted to the system's wide paths).
#pragma once

#include <string>

#include "pack/bytes.h"

/// The whole file at `path`; throws PackError "cannot read <what> <path>: <reason>".
Bytes ReadWholeFile(const std::string& path, const std::string& what);

/// True when `a` and `b` name the same existing file.
bool SameFile(const std::string& a, const std::string& b);

/// Writes `bytes` as the file `path`, replacing it if it exists: first into a
/// new file beside it, renamed over `path` once complete, so that a failed
/// write leaves no file behind. `executable`: with execute permission (POSIX).
void WriteNewFile(const std::string& path, const Bytes& bytes, bool executable);

/// The file name of `path` (after its last / or, on Windows, \).
std::string FileNameOf(const std::string& path);
