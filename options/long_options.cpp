/*
 * Recognises the launcher options that carry a value and turns the module ones into VM options. A
 * table row pairs an option's spellings with the name the VM gets; the lookup returns the row and
 * any value written after "=", and leaves a null value for the caller to fill from the next
 * argument. The module to run is split from its operand and passed on as system properties.
 */
#include "options/long_options.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"

const char kClassPathOption[] = "--class-path";
const char kSourceOption[] = "--source";

// The options with a value. Those with a VM name reach the VM as
// "<VM name>=<value>", however the value was written.
static const ValueOption kValueOptions[] = {
    {"--module-path", "-p", "--module-path"},
    {"--upgrade-module-path", nullptr, "--upgrade-module-path"},
    {"--add-modules", nullptr, "--add-modules"},
    {"--limit-modules", nullptr, "--limit-modules"},
    {"--add-exports", nullptr, "--add-exports"},
    {"--add-opens", nullptr, "--add-opens"},
    {"--add-reads", nullptr, "--add-reads"},
    {"--patch-module", nullptr, "--patch-module"},
    {"--enable-native-access", nullptr, "--enable-native-access"},
    {kClassPathOption, nullptr, nullptr},
    {kSourceOption, nullptr, nullptr},
};

// True when `argument` is `name` alone or `name=<value>`; *inlineValue as documented.
static bool MatchesWithValue(const char* argument, const char* name, const char** inlineValue) {
    size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0) return false;
    if (argument[length] == '\0') {
        *inlineValue = nullptr;
        return true;
    }
    // Keeps a longer name from matching a shorter one: "--module-path" has '-' at index 8, just
    // behind "--module", and is refused.
    if (argument[length] != '=') return false;
    *inlineValue = argument + length + 1;
    return true;
}

const ValueOption* FindValueOption(const char* argument, const char** inlineValue) {
    for (const ValueOption& option : kValueOptions) {
        if (MatchesWithValue(argument, option.name, inlineValue)) return &option;
        // A short name must match whole, so -p=x is not found.
        if (option.shortName != nullptr && std::strcmp(argument, option.shortName) == 0) {
            *inlineValue = nullptr;
            return &option;
        }
    }
    return nullptr;
}

// Needs a row with a VM name; --class-path and --source have none, and TakeValueOption deals with
// them before it calls this. --limit-modules with l gives "--limit-modules=l".
const char* ComposeVmValueOption(const ValueOption& option, const char* value) {
    return FormatNewText("%s=%s", option.vmName, value);
}

bool IsModuleOption(const char* argument, const char** inlineValue) {
    if (std::strcmp(argument, "-m") == 0) {
        *inlineValue = nullptr;
        return true;
    }
    return MatchesWithValue(argument, "--module", inlineValue);
}

ModuleToRun SplitModuleOperand(const char* operand) {
    const char* slash = std::strchr(operand, '/');
    if (slash == nullptr) return ModuleToRun{CopyText(operand), nullptr};
    // For app/app.Main the module is a copy, "app", but the class points into `operand`, which
    // must therefore outlive the result.
    return ModuleToRun{CopyText(operand, static_cast<size_t>(slash - operand)), slash + 1};
}

void SetMainModuleOptions(VmOptionList* vmOptions, const ModuleToRun& module) {
    AppendVmOption(vmOptions, FormatNewText("-Djdk.module.main=%s", module.module), nullptr);
    // An operand without a slash names no class, and the second property is then left out.
    if (module.mainClass != nullptr) {
        AppendVmOption(vmOptions, FormatNewText("-Djdk.module.main.class=%s", module.mainClass), nullptr);
    }
}

