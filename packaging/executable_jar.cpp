#include "packaging/executable_jar.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "packaging/jar_archive.h"

namespace {

// The message for a value of another form than the attribute takes.
const char kNotOfTheForm[] = "Error: %s of the JAR's manifest holds %s, which is not %s";

// The value without the blanks around it, as a new text.
char* TrimmedCopy(const char* value) {
    while (*value == ' ') value++;
    size_t length = std::strlen(value);
    while (length > 0 && value[length - 1] == ' ') length--;
    return CopyText(value, length);
}

// <module>/<package>: one slash with text on both sides, and nothing that
// would name another target than the unnamed modules ('=' or ',').
bool IsModulePackage(const char* token) {
    const char* slash = std::strchr(token, '/');
    return slash != nullptr && slash != token && slash[1] != 0 && std::strchr(slash + 1, '/') == nullptr &&
           std::strpbrk(token, "=,") == nullptr;
}

// Each blank-separated <module>/<package> of the attribute, opened or
// exported to every unnamed module by the VM option `option`.
StepOutcome AppendPackageOptions(const ManifestAttributes& attributes, const char* attribute, const char* option,
                                 VmOptionList* options) {
    const char* value = FindManifestAttribute(attributes, attribute);
    if (value == nullptr) return Proceed();
    for (const char* at = value; *at != 0;) {
        size_t length = std::strcspn(at, " ");
        if (length > 0) {
            char* token = CopyText(at, length);
            if (!IsModulePackage(token)) {
                return EndWith(kExitFailure, FormatNewText(kNotOfTheForm, attribute, token, "<module>/<package>"));
            }
            AppendVmOption(options, FormatNewText("%s=%s=ALL-UNNAMED", option, token), nullptr);
        }
        at += length;
        while (*at == ' ') at++;
    }
    return Proceed();
}

}  // namespace

StepOutcome PrepareExecutableJar(const char* jarPath, int runtimeRelease, VmOptionList* options,
                                 const char** agentClass) {
    *agentClass = nullptr;
    ManifestAttributes attributes;
    JarReadOutcome read = ReadJarManifest(jarPath, &attributes);
    if (read.result == JarReadResult::CannotOpen) {
        return EndWith(kExitFailure, FormatNewText("Error: could not open the JAR file %s: %s", jarPath, read.reason));
    }
    if (read.result != JarReadResult::Read || runtimeRelease < 9) return Proceed();
    StepOutcome outcome = AppendPackageOptions(attributes, "Add-Opens", "--add-opens", options);
    if (!outcome.failed) outcome = AppendPackageOptions(attributes, "Add-Exports", "--add-exports", options);
    if (outcome.failed) return outcome;
    const char* nativeAccess = FindManifestAttribute(attributes, "Enable-Native-Access");
    if (nativeAccess != nullptr && runtimeRelease >= 22) {
        char* value = TrimmedCopy(nativeAccess);
        if (std::strcmp(value, "ALL-UNNAMED") != 0) {
            return EndWith(kExitFailure, FormatNewText(kNotOfTheForm, "Enable-Native-Access", value, "ALL-UNNAMED"));
        }
        AppendVmOption(options, "--enable-native-access=ALL-UNNAMED", nullptr);
    }
    const char* agent = FindManifestAttribute(attributes, "Launcher-Agent-Class");
    if (agent != nullptr) *agentClass = TrimmedCopy(agent);
    if (*agentClass != nullptr && (*agentClass)[0] == 0) *agentClass = nullptr;
    return Proceed();
}
