#include "runtime/runtime_location.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/diagnostics.h"
#include "options/known_vm_table.h"
#include "options/vm_type_selection.h"
#include "platform/platform.h"
#include "runtime/registered_jre.h"

// Every path here is composed in a buffer of the platform's path size. A path
// that does not fit (a home near the limit with its marker or "jre" appended,
// a long VM type) is taken as not found, so that the usual message follows.

namespace {

/// True when the marker file composed from `format` and `home` exists.
bool MarkerExists(const char* format, const char* home) {
    PathText marker;
    return marker.format(format, home) && PathExists(marker.text());
}

/// A JRE in the directory above the launcher's own, or the JRE below it that
/// a development kit holds.
bool FindJreBesideLauncher(TextBuffer jreHome) {
    if (!ApplicationHome(jreHome)) return false;
    if (MarkerExists(kJreMarkerFormat, jreHome.text())) return true;
    // The kit's marker path is longer than its home with the suffix, so that fits too.
    return MarkerExists(kKitJreMarkerFormat, jreHome.text()) && jreHome.append(kKitJreSuffix);
}

/// The JRE home that jreDesignator names; it must hold the marker.
bool FindDesignatedJre(TextBuffer jreHome) {
    if (jreHome.assign(jreDesignator) && MarkerExists(kJreMarkerFormat, jreHome.text())) return true;
    std::fprintf(stderr, kMissingMarkerMessage, jreDesignator);
    return false;
}

bool DesignatesDirectory(const char* designator) {
    return designator != nullptr && std::strchr(designator, kDirSeparator) != nullptr;
}

bool FindJre(TextBuffer jreHome) {
    if (FindJreBesideLauncher(jreHome)) return true;
    if (DesignatesDirectory(jreDesignator)) return FindDesignatedJre(jreHome);
    if (QueryRegisteredJre(jreHome)) return true;
    std::fprintf(stderr, "%s", kMissingRegisteredMarkerMessage);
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

/// Ends the launch with status 4, naming the VM library path in full even
/// when it was too long for its buffer.
[[noreturn]] void ReportMissingVmLibrary(const char* jreHome, const char* vmType) {
    const char* format = "Error: no `%s' JVM at `%s'.";
    size_t pathSize = std::strlen(jreHome) + std::strlen(vmType) + std::strlen(kVmLibraryFormat) + 1;
    char* pathText = static_cast<char*>(AllocOrDie(pathSize));
    TextBuffer path(pathText, pathSize);
    ComposeVmLibraryPath(jreHome, vmType, path);
    size_t messageSize = std::strlen(vmType) + path.length() + std::strlen(format);
    TextBuffer message(static_cast<char*>(AllocOrDie(messageSize)), messageSize);
    message.format(format, vmType, path.text());
    ReportMessage(message.text(), true);
    std::exit(4);
}

}  // namespace

void PrepareRuntime(int* argumentCount, ArgumentVector* argumentVector, TextBuffer jreHome,
                    TextBuffer vmLibraryPath, const char** vmType) {
    if (!LocateJre(jreHome)) {
        ReportMessage("Error: could not find Java 2 Runtime Environment.", true);
        std::exit(2);
    }
    if (LoadKnownVmTable(jreHome.text()) < 1) {
        ReportMessage("Error: no known VMs. (check for corrupt jvm.cfg file)", true);
        std::exit(1);
    }
    *vmType = SelectVmType(argumentCount, argumentVector);
    vmLibraryPath.clear();
    if (ResolveVmLibrary(jreHome.text(), *vmType, vmLibraryPath)) return;
    ReportMissingVmLibrary(jreHome.text(), *vmType);
}

bool LocateJre(TextBuffer jreHome) {
    if (!FindJre(jreHome)) return false;
    if (traceEnabled) std::printf("JRE path is %s\n", jreHome.text());
    return true;
}

bool ApplicationHome(TextBuffer home) {
    // The executable's path loses its file name, then its directory.
    if (GetExecutablePath(home) && home.cutAtLast(kDirSeparator) && home.cutAtLast(kDirSeparator)) return true;
    home.clear();
    return false;
}

bool ResolveVmLibrary(const char* jreHome, const char* vmType, TextBuffer vmLibraryPath) {
    return ComposeVmLibraryPath(jreHome, vmType, vmLibraryPath) && PathExists(vmLibraryPath.text());
}
