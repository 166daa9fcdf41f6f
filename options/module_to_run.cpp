/*
 * Splits a module operand at its first slash and turns the parts into system properties for the
 * VM.
 */
#include "options/module_to_run.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"

ModuleToRun SplitModuleOperand(const char* operand) {
    const char* slash = std::strchr(operand, '/');
    if (slash == nullptr) return ModuleToRun{CopyText(operand), nullptr};
    // mainClass points into operand, which must therefore outlive the result; only the module's
    // name is copied.
    return ModuleToRun{CopyText(operand, static_cast<size_t>(slash - operand)), slash + 1};
}

void SetMainModuleOptions(VmOptionList* vmOptions, const ModuleToRun& module) {
    AppendVmOption(vmOptions, FormatNewText("-Djdk.module.main=%s", module.module), nullptr);
    if (module.mainClass != nullptr) {
        AppendVmOption(vmOptions, FormatNewText("-Djdk.module.main.class=%s", module.mainClass), nullptr);
    }
}

