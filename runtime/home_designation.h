// The runtime home that a descriptor's first row names, when it names one.
#pragma once

#include "platform/path_rules.h"

/// True when a designation names a home folder rather than a version: it
/// holds the system's own separator ('/' on POSIX, '\\' on Windows), or, on
/// Windows, it is a relative path written with '/' ("runtime/jdk-17").
bool NamesHomeFolder(const char* designation, PathStyle style);

/// The home folder a designation names: an absolute path as written (the
/// designation itself), a relative one below the launcher's folder (a new
/// heap text).
const char* ResolveHomeFolder(const char* designation, const char* launcherFolder, PathStyle style);
