// The search for an installed runtime that meets a version requirement:
// JAVA_HOME first, then the newest of the runtimes that the registry names
// and that the installers' folders hold.
#pragma once

#include "base/bounded_text.h"
#include "runtime/version_requirement.h"

/// Where a candidate came from.
enum class CandidateSource { JavaHome, Registry, Folder };

/// Why a candidate was taken or passed over; the first three are those of VersionFit.
enum class CandidateVerdict { Fits, TooOld, TooNew, OtherArchitecture, NotRuntimeHome, VersionUnknown };

/// One directory that a source named, and what was found in it.
struct RuntimeCandidate {
    PathText named;         ///< the directory as its source names it
    PathText home;          ///< the runtime home: `named`, or its "jre" of a development kit
    PathText versionText;   ///< the version as read (release file, else the registry key's name)
    JavaVersion version;
    CandidateSource source;
    CandidateVerdict verdict;
    FixedText<64> architecture;  ///< the library's architecture, for OtherArchitecture
    RuntimeCandidate* next;
};

/// The candidates of one search, in the order of the search, and the one chosen.
struct RuntimeSearch {
    const VersionRequirement* requirement;
    RuntimeCandidate* first;
    RuntimeCandidate* last;
    RuntimeCandidate* chosen;  ///< null when none fits
};

/// Gathers the candidates, with one trace line for each source and each
/// candidate: JAVA_HOME, which is chosen when it fits; otherwise every key
/// of the registry's runtime keys (HKEY_LOCAL_MACHINE, then
/// HKEY_CURRENT_USER) and every subfolder of the installers' folders, and
/// the newest that fits is chosen. Equal versions: the one found first.
/// A directory seen before (the same one by another name) is passed over.
void SearchInstalledRuntimes(const VersionRequirement& requirement, RuntimeSearch* search);

/// Prints, on the standard error stream, that no runtime meets the
/// requirement, each candidate with its path, version and why it was
/// passed over, and what the user can do.
void PrintNoRuntimeFits(const RuntimeSearch& search);

/// The search, then the chosen home into `jreHome` (trace: one line for the
/// choice). False after PrintNoRuntimeFits when none fits.
bool FindRequiredRuntime(const VersionRequirement& requirement, TextBuffer jreHome);
