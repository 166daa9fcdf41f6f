// The search for an installed runtime that meets a version requirement:
// JAVA_HOME first, then the newest of the runtimes that the registry names
// and that the installers' folders hold.
#pragma once

#include "base/bounded_text.h"
#include "runtime/version_requirement.h"

/// Searches JAVA_HOME (chosen when it meets the requirement), then every
/// subkey of the registry's runtime keys (HKEY_LOCAL_MACHINE, then
/// HKEY_CURRENT_USER) and every subfolder of the installers' folders, and
/// puts the home of the newest runtime that meets the requirement into
/// `jreHome` (of equal versions the one found first). A candidate counts
/// when it is a runtime home, its version is known, meets the requirement,
/// and its VM library is of the launcher's architecture; a directory met a
/// second time is passed over. With trace on: one line for the requirement,
/// each source, each candidate and the choice. False after a message on the
/// standard error stream that lists every candidate and why it was passed
/// over, and says what to do.
bool FindRequiredRuntime(const VersionRequirement& requirement, TextBuffer jreHome);
