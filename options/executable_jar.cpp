#include "options/executable_jar.h"

#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "packaging/jar_archive.h"
#include "platform/platform.h"

namespace {

// The message for a value of another form than the attribute takes.
const char kNotOfTheForm[] = "Error: the JAR's %s is %s, not %s";

// Each blank-separated <module>/<package> of the attribute, opened or
// exported to every unnamed module by the VM option `option`. A '=' or ','
// would name other targets than the unnamed modules and is refused; any
// other form is the runtime's to refuse, with its own message.
StepOutcome AppendPackageOptions(const ManifestAttributes& attributes, const char* attribute, const char* option,
                                 VmOptionList* options) {
    const char* value = FindManifestAttribute(attributes, attribute);
    if (value == nullptr) return Proceed();
    for (const char* at = value; *at != 0; at++) {
        size_t length = std::strcspn(at, " ");
        if (std::strcspn(at, " =,") < length) {
            return EndWith(kExitFailure, FormatNewText(kNotOfTheForm, attribute, CopyText(at, length), "<module>/<package>"));
        }
        if (length > 0) {
            AppendVmOption(options, FormatNewText("%s=%.*s=ALL-UNNAMED", option, static_cast<int>(length), at), nullptr);
        }
        at += length;
        if (*at == 0) break;
    }
    return Proceed();
}

}  // namespace

StepOutcome PrepareExecutableJar(const char* jarPath, int runtimeRelease, VmOptionList* options,
                                 const char** agentClass) {
    *agentClass = nullptr;
    ManifestAttributes attributes;
    JarReadOutcome read = {JarReadResult::CannotOpen, nullptr};
    if (kExecutableJarAttributesBuilt) {
        read = ReadJarManifest(jarPath, &attributes);
    } else {
        // Only whether the JAR opens.
        FileOpenFailure failure;
        FILE* file = OpenFileForReading(jarPath, FileReadMode::Bytes, &failure);
        if (file != nullptr) std::fclose(file);
        read = {file != nullptr ? JarReadResult::NotZip : JarReadResult::CannotOpen, failure.reason};
    }
    if (read.result == JarReadResult::CannotOpen) {
        return EndWith(kExitFailure, FormatNewText("Error: could not open the JAR file %s: %s", jarPath, read.reason));
    }
    if (read.result != JarReadResult::Read || runtimeRelease < 9) return Proceed();
    StepOutcome outcome = AppendPackageOptions(attributes, "Add-Opens", "--add-opens", options);
    if (!outcome.failed) outcome = AppendPackageOptions(attributes, "Add-Exports", "--add-exports", options);
    if (outcome.failed) return outcome;
    const char* nativeAccess = FindManifestAttribute(attributes, "Enable-Native-Access");
    if (nativeAccess != nullptr && runtimeRelease >= 22) {
        if (std::strcmp(nativeAccess, "ALL-UNNAMED") != 0) {
            return EndWith(kExitFailure,
                           FormatNewText(kNotOfTheForm, "Enable-Native-Access", nativeAccess, "ALL-UNNAMED"));
        }
        AppendVmOption(options, "--enable-native-access=ALL-UNNAMED", nullptr);
    }
    *agentClass = FindManifestAttribute(attributes, "Launcher-Agent-Class");
    return Proceed();
}
