// The "release" file at the top of a runtime home (JAVA_VERSION="17.0.2").
#pragma once

#include "base/bounded_text.h"

/// Reads the value of JAVA_VERSION from the "release" file in `directory`,
/// without its quotes, into `javaVersion`. A file that cannot be opened or
/// lacks the line, or a value that does not fit, leaves it empty (false
/// when the file cannot be opened).
bool ReadReleaseVersion(const char* directory, TextBuffer javaVersion);
