/*
 * Tells modular Java runtimes from older ones by a file in their home, refuses an older one when
 * an option needs modules, and takes the feature release from the release file without starting a
 * VM.
 */
#include "runtime/module_runtime.h"

#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "platform/platform.h"
#include "runtime/release_file.h"
#include "runtime/runtime_layout.h"
#include "runtime/version_requirement.h"

bool RuntimeHasModules(const char* jreHome) {
    char* image = FormatNewText(kModulesImageFormat, jreHome);
    bool found = PathExists(image);
    std::free(image);
    return found;
}

StepOutcome RequireModuleRuntime(const char* jreHome, const char* option) {
    if (RuntimeHasModules(jreHome)) return Proceed();
    static const char kFormat[] = "Error: the Java runtime %s is older than Java 9 and has no modules (%s)";
    return EndWith(kExitFailure, FormatNewText(kFormat, jreHome, option));
}

int RuntimeFeatureRelease(const char* jreHome) {
    PathText javaVersion;
    JavaVersion version;
    // A successful read may still give an empty text, when the file lacks the version line, so the
    // parse has to succeed as well.
    if (ReadReleaseVersion(jreHome, javaVersion) && ParseRuntimeVersion(javaVersion.text(), &version)) {
        return static_cast<int>(version.numbers[0]);
    }
    return 0;
}
