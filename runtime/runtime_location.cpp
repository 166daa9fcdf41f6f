#include "runtime/runtime_location.h"

#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"
#include "platform/platform.h"
#include "runtime/home_designation.h"
#include "runtime/installed_runtimes.h"
#include "runtime/registered_jre.h"
#include "runtime/runtime_home.h"
#include "runtime/runtime_layout.h"
#include "runtime/version_requirement.h"

// Every path here is composed in a buffer of the platform's path size. A path
// that does not fit (a home near the limit with its marker or "jre" appended,
// a long VM type) is taken as not found, so that the usual message follows.

namespace {

/// A JRE in the directory above the launcher's own, or the JRE below it that
/// a development kit holds.
bool FindJreBesideLauncher(const char* launcherPath, TextBuffer jreHome) {
    return ApplicationHome(launcherPath, jreHome) && FindHomeIn(jreHome.text(), jreHome);
}

/// The JRE home that the designator names, below the launcher's folder when
/// it is relative; it must hold the marker.
bool FindDesignatedJre(const char* jreDesignator, const char* launcherFolder, TextBuffer jreHome) {
    const char* home = ResolveHomeFolder(jreDesignator, launcherFolder != nullptr ? launcherFolder : "",
                                         kNativePathStyle);
    if (jreHome.assign(home) && MarkerExists(kJreMarkerFormat, jreHome.text())) return true;
    WriteErrorText(kMissingMarkerMessage, home);
    return false;
}

bool DesignatesDirectory(const char* designator) {
    return designator != nullptr && NamesHomeFolder(designator, kNativePathStyle);
}

/// A designator that is no directory may state a version requirement.
bool StatesRequirement(const char* designator) {
    VersionRequirement requirement;
    return !DesignatesDirectory(designator) && ParseVersionRequirement(designator, &requirement);
}

bool FindJre(const LauncherLocation& launcher, const char* jreDesignator, TextBuffer jreHome) {
    if (FindJreBesideLauncher(launcher.path, jreHome)) return true;
    if (DesignatesDirectory(jreDesignator)) return FindDesignatedJre(jreDesignator, launcher.folder, jreHome);
    VersionRequirement requirement;
    if (ParseVersionRequirement(jreDesignator, &requirement)) return FindRequiredRuntime(requirement, jreHome);
    if (QueryRegisteredJre(jreHome)) return true;
    WriteErrorText("%s", kMissingRegisteredMarkerMessage);
    return false;
}

/// An alternative VM directory is a VM type that holds a slash or a backslash.
bool NamesVmDirectory(const char* vmType) {
    return std::strchr(vmType, '/') != nullptr || std::strchr(vmType, '\\') != nullptr;
}

bool ComposeVmLibraryPath(const char* jreHome, const char* vmType, TextBuffer path) {
    if (NamesVmDirectory(vmType)) return path.format(kAlternativeVmLibraryFormat, vmType);
    return path.format(kVmLibraryFormat, jreHome, vmType);
}

/// The message for a missing VM library, naming its path in full even when
/// it was too long for its buffer.
const char* MissingVmLibraryMessage(const char* jreHome, const char* vmType) {
    const char* format = "Error: no `%s' JVM at `%s'.";
    size_t pathSize = std::strlen(jreHome) + std::strlen(vmType) + std::strlen(kVmLibraryFormat) + 1;
    char* pathText = static_cast<char*>(AllocOrDie(pathSize));
    TextBuffer path(pathText, pathSize);
    ComposeVmLibraryPath(jreHome, vmType, path);
    return FormatNewText(format, vmType, path.text());
}

}  // namespace

StepOutcome LocateRuntime(const LauncherLocation& launcher, const char* jreDesignator, TextBuffer jreHome) {
    if (LocateJre(launcher, jreDesignator, jreHome)) return Proceed();
    // The search for a required version has said all there is to say: what
    // was required, what was found, and what to do.
    if (StatesRequirement(jreDesignator)) return EndWith(kExitNoRuntime, nullptr);
    return EndWith(kExitNoRuntime, "Error: could not find Java 2 Runtime Environment.");
}

bool LocateJre(const LauncherLocation& launcher, const char* jreDesignator, TextBuffer jreHome) {
    if (!FindJre(launcher, jreDesignator, jreHome)) return false;
    if (processTraceEnabled) std::printf("JRE path is %s\n", jreHome.text());
    return true;
}

bool ApplicationHome(const char* launcherPath, TextBuffer home) {
    // The launcher's path loses its file name, then its directory.
    if (launcherPath != nullptr && home.assign(launcherPath) && home.cutAtLast(kDirSeparator) &&
        home.cutAtLast(kDirSeparator)) {
        return true;
    }
    home.clear();
    return false;
}

StepOutcome ReadKnownVms(const char* jreHome, KnownVmTable* table) {
    StepOutcome loaded = LoadKnownVmTable(jreHome, table);
    if (loaded.failed) return loaded;
    if (table->count < 1) return EndWith(kExitFailure, "Error: no known VMs. (check for corrupt jvm.cfg file)");
    return Proceed();
}

StepOutcome LocateVmLibrary(const char* jreHome, const char* vmType, TextBuffer vmLibraryPath) {
    vmLibraryPath.clear();
    if (ResolveVmLibrary(jreHome, vmType, vmLibraryPath)) return Proceed();
    return EndWith(kExitNoVmLibrary, MissingVmLibraryMessage(jreHome, vmType));
}

bool ResolveVmLibrary(const char* jreHome, const char* vmType, TextBuffer vmLibraryPath) {
    return ComposeVmLibraryPath(jreHome, vmType, vmLibraryPath) && PathExists(vmLibraryPath.text());
}

const char* VmLibraryDirectory(const char* jreHome) { return FormatNewText(kVmLibraryBinFormat, jreHome); }
