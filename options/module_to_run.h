// The module to run that -m, --module or --module= names, and the VM
// options that make it the root of the boot layer.
#pragma once

#include "options/vm_option_list.h"

/// The module to run, from "<module>[/<class>]": the module's name (a new
/// heap text) and the class named after the slash, or null.
struct ModuleToRun {
    const char* module;
    const char* mainClass;
};
ModuleToRun SplitModuleOperand(const char* operand);

/// Appends the VM options that make the module the root of the boot layer:
/// "-Djdk.module.main=<module>" and, when a class is named,
/// "-Djdk.module.main.class=<class>".
void SetMainModuleOptions(VmOptionList* vmOptions, const ModuleToRun& module);
