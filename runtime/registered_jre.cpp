#include "runtime/registered_jre.h"

#include <cstdio>
#include <cstring>

#include "base/diagnostics.h"

const char kRegisteredJreKey[] = "Software\\JavaSoft\\Java Runtime Environment";

namespace {

/// The only current version that the lookup accepts.
constexpr const char* kRequiredVersion = "1.4";
/// Capacity of the buffers for the current and the micro version.
constexpr size_t kVersionBufferSize = 260;

/// With trace on: the micro version (or its warning) and the version line.
void TraceRegisteredVersion(RegistryKey versionKey, const char* version) {
    FixedText<kVersionBufferSize> micro;
    if (!ReadRegistryString(versionKey, "MicroVersion", micro)) {
        std::printf("Warning: Can't read MicroVersion\n");
        micro.clear();
    }
    std::printf("Version major.minor.micro = %s.%s\n", version, micro.text());
}

/// Reads JavaHome below the open version key; gives the reason when it cannot.
bool ReadJavaHome(RegistryKey versionKey, const char* version, TextBuffer jreHome, const char** reason) {
    if (!ReadRegistryString(versionKey, "JavaHome", jreHome)) {
        *reason = FormatNewText("Failed reading value of registry key:\n\t%s\\%s\\JavaHome\n", kRegisteredJreKey,
                                version);
        return false;
    }
    if (processTraceEnabled) TraceRegisteredVersion(versionKey, version);
    return true;
}

/// With the JRE key open: reads the current version, which must be the
/// required one, and opens its subkey. Gives the reason when it cannot.
bool OpenCurrentVersionKey(RegistryKey jreKey, TextBuffer version, RegistryKey* versionKey, const char** reason) {
    if (!ReadRegistryString(jreKey, "CurrentVersion", version)) {
        *reason = FormatNewText("Failed reading value of registry key:\n\t%s\\CurrentVersion\n", kRegisteredJreKey);
        return false;
    }
    if (std::strcmp(version.text(), kRequiredVersion) != 0) {
        *reason = FormatNewText("Registry key '%s\\CurrentVersion'\nhas value '%s', but '%s' is required.\n",
                                kRegisteredJreKey, version.text(), kRequiredVersion);
        return false;
    }
    if (!OpenRegistryKey(jreKey, version.text(), versionKey)) {
        *reason = FormatNewText("Error opening registry key '%s\\%s'\n", kRegisteredJreKey, version.text());
        return false;
    }
    return true;
}

}  // namespace

bool QueryRegisteredJre(TextBuffer jreHome, const char** reason) {
    *reason = nullptr;
    RegistryKey jreKey = nullptr;
    if (!OpenRegistryKey(LocalMachineKey(), kRegisteredJreKey, &jreKey)) {
        *reason = FormatNewText("Error opening registry key '%s'\n", kRegisteredJreKey);
        return false;
    }
    FixedText<kVersionBufferSize> version;
    RegistryKey versionKey = nullptr;
    if (!OpenCurrentVersionKey(jreKey, version, &versionKey, reason)) {
        CloseRegistryKey(jreKey);
        return false;
    }
    bool found = ReadJavaHome(versionKey, version.text(), jreHome, reason);
    CloseRegistryKey(jreKey);
    CloseRegistryKey(versionKey);
    return found;
}

bool ReadRegistryString(RegistryKey key, const char* valueName, TextBuffer buffer) {
    uint32_t type = 0;
    uint32_t size = 0;
    if (!QueryRegistryValue(key, valueName, &type, nullptr, &size)) return false;
    if (type != kRegistryStringType) return false;
    if (size >= buffer.capacity()) return false;
    uint32_t copied = size;
    if (!QueryRegistryValue(key, valueName, &type, buffer.data(), &copied)) {
        buffer.clear();
        return false;
    }
    // A string stored without its terminating zero comes back without one.
    // The size is below the capacity, so there is always room for a zero
    // right after the bytes copied: such a value reads as all of its bytes.
    // A value that holds a zero of its own ends there, as any C text does.
    return buffer.terminateAfter(copied);
}
