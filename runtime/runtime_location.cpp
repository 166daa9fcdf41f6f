#include "runtime/runtime_location.h"

#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"
#include "platform/platform.h"
#include "runtime/installed_runtimes.h"
#include "runtime/registered_jre.h"
#include "runtime/runtime_home.h"
#include "runtime/runtime_layout.h"

// Every path here is composed in a buffer of the platform's path size. A path
// that does not fit (a home near the limit with its marker or "jre" appended,
// a long VM type) is taken as not found, so that the usual message follows.

namespace {

/// The classic closing line when no runtime was found.
constexpr const char* kNoRuntimeMessage = "Error: could not find Java 2 Runtime Environment.";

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

/// A runtime that the application ships: a folder of kBundledRuntimeNames
/// in the launcher's folder that holds the marker.
bool FindBundledRuntime(const char* launcherFolder, TextBuffer jreHome) {
    if (launcherFolder == nullptr) return false;
    for (const char* name : kBundledRuntimeNames) {
        if (jreHome.format("%s%c%s", launcherFolder, kDirSeparator, name) &&
            MarkerExists(kJreMarkerFormat, jreHome.text())) {
            if (processTraceEnabled) std::printf("Runtime bundled beside the launcher: %s\n", jreHome.text());
            return true;
        }
    }
    jreHome.clear();
    return false;
}

/// The forms of a first row, as the messages about a row name them.
constexpr const char* kDesignationForms =
    "a Java version (17), a least version (17+), a range (11..17) or the path of a runtime home";

/// Where a first row came from, as the messages name it.
const char* DescriptorNamed(const char* descriptor) { return descriptor != nullptr ? descriptor : "the descriptor"; }

/// No requirement stated: a bundled runtime, then the classic registry
/// lookup, then, unless the row is of no known form, the newest installed
/// runtime. When none is found, the registry's reasons and the classic
/// closing line come first (the registry's only where there is one), then
/// what is new: the line about a row of no known form, or the candidates
/// considered and what to do.
StepOutcome FindUnboundRuntime(const LauncherLocation& launcher, const JreDesignation& designation,
                               const char* descriptor, TextBuffer jreHome) {
    if (FindBundledRuntime(launcher.folder, jreHome)) return Proceed();
    bool registry = HasRegistry();
    const char* registryReason = nullptr;
    if (registry && QueryRegisteredJre(jreHome, &registryReason)) return Proceed();
    if (processTraceEnabled) std::printf("Registry lookup: %s\n", registry ? "no runtime" : "no registry");
    bool unknownForm = designation.kind == DesignationKind::UnknownForm;
    VersionRequirement anyVersion = AnyVersionRequirement();
    RuntimeSearch* search = unknownForm ? nullptr : SearchRuntimes(anyVersion, launcher.folder);
    if (search != nullptr && TakeChosenRuntime(search, jreHome)) return Proceed();
    if (registry) WriteErrorText("%s%s", registryReason, kMissingRegisteredMarkerMessage);
    WriteErrorText("%s\n", kNoRuntimeMessage);
    if (unknownForm) {
        WriteErrorText("The first row '%s' of `%s' is of no known form: write %s.\n", designation.text,
                       DescriptorNamed(descriptor), kDesignationForms);
        return EndWith(kExitNoRuntime, nullptr);
    }
    PrintRuntimesConsidered(search);
    WriteErrorText(
        "Write the Java version that the application needs as the first row of `%s' (for example 17+), set "
        "JAVA_HOME to a runtime's home, or put a runtime in a folder named runtime beside the executable.\n",
        DescriptorNamed(descriptor));
    return EndWith(kExitNoRuntime, nullptr);
}

/// The search in its order: around the launcher; then as the designation
/// says: the home it names, the runtime its requirement asks for, or, with
/// no requirement, FindUnboundRuntime. Each failure says which source failed.
StepOutcome FindJre(const LauncherLocation& launcher, const JreDesignation& designation, const char* descriptor,
                    TextBuffer jreHome) {
    if (FindJreBesideLauncher(launcher.path, jreHome)) return Proceed();
    switch (designation.kind) {
        case DesignationKind::HomeFolder:
            if (FindDesignatedJre(designation.text, launcher.folder, jreHome)) return Proceed();
            return EndWith(kExitNoRuntime, kNoRuntimeMessage);
        case DesignationKind::Requirement:
            // The search's message says what was required, what was found, and what to do.
            if (FindRequiredRuntime(designation.requirement, launcher.folder, jreHome)) return Proceed();
            return EndWith(kExitNoRuntime, nullptr);
        case DesignationKind::MalformedRequirement:
            WriteErrorText("Error: the first row '%s' of `%s' is no valid version requirement: write %s.\n",
                           designation.text, DescriptorNamed(descriptor), kDesignationForms);
            return EndWith(kExitNoRuntime, nullptr);
        default:
            return FindUnboundRuntime(launcher, designation, descriptor, jreHome);
    }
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

StepOutcome LocateRuntime(const LauncherLocation& launcher, const JreDesignation& designation,
                          const char* descriptor, TextBuffer jreHome) {
    StepOutcome found = FindJre(launcher, designation, descriptor, jreHome);
    if (!found.failed && processTraceEnabled) std::printf("JRE path is %s\n", jreHome.text());
    return found;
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
