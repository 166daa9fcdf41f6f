// The search for an installed runtime: the runtime folders beside the
// launcher, JAVA_HOME, then the newest of the runtimes that the registry
// names and that the installers' folders hold.
#pragma once

#include "base/bounded_text.h"
#include "runtime/version_requirement.h"

/// The runtime folders that an application ships beside its launcher, in
/// the order they are looked for.
extern const char* const kBundledRuntimeNames[2];

/// One search: its candidates in the order of the search and the one chosen.
struct RuntimeSearch;

/// Searches the folders `runtime` and `jre` in `launcherFolder` (null: none),
/// then JAVA_HOME, each chosen when it meets the requirement, else every
/// subkey of the registry's runtime keys (HKEY_LOCAL_MACHINE, then
/// HKEY_CURRENT_USER) and every subfolder of the installers' folders, and
/// chooses the newest runtime that meets the requirement (a general release
/// above an early-access build; of equal versions the one found first). A
/// candidate counts when it is a runtime home, its version is known, meets
/// the requirement, and its VM library is of the launcher's architecture; a
/// directory met a second time is passed over. With trace on: one line for
/// the requirement, each source and each candidate. Prints nothing else.
RuntimeSearch* SearchRuntimes(const VersionRequirement& requirement, const char* launcherFolder);

/// The chosen runtime's home into `jreHome`, with the trace's line for the
/// choice; false when none was chosen.
bool TakeChosenRuntime(const RuntimeSearch* search, TextBuffer jreHome);

/// On the standard error stream: "Runtimes considered:", then each
/// candidate with its path, where it came from, its version and why it was
/// passed over (" none." when there was none).
void PrintRuntimesConsidered(const RuntimeSearch* search);

/// SearchRuntimes and TakeChosenRuntime; false after a message on the
/// standard error stream that names the requirement, lists the candidates
/// and says what to do.
bool FindRequiredRuntime(const VersionRequirement& requirement, const char* launcherFolder, TextBuffer jreHome);
