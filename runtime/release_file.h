// The "release" file at the top of a runtime home (JAVA_VERSION="17.0.2").
#pragma once

#include "base/bounded_text.h"
#include "runtime/library_architecture.h"

/// Reads the values of JAVA_VERSION and OS_ARCH from the "release" file in
/// `directory`, without their quotes. A value that the file lacks, or that
/// does not fit its buffer, leaves that buffer empty. False (both empty)
/// when the file cannot be opened.
bool ReadReleaseFile(const char* directory, TextBuffer javaVersion, TextBuffer osArch);

/// The architecture that a release file's OS_ARCH names ("x86", "i586",
/// "amd64", "x86_64", "aarch64", ...), in the format of the launcher's own
/// libraries (the file names the processor only); format Unknown for a name
/// it does not know.
LibraryArchitecture ArchitectureOfOsArch(const char* osArch);
