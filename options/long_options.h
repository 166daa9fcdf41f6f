// The options of today's java command that the classic option table lacks:
// the module options, whose value reaches the VM as "<option>=<value>", the
// module to run, and how each argument before the main class is read, which
// the expansion of argument files needs to know before the parser runs.
#pragma once

#include "options/vm_option_list.h"

/// An option whose value is the next argument or follows "=".
struct ValueOption {
    const char* name;       // such as "--module-path"
    const char* shortName;  // such as "-p", or null
    const char* vmName;     // the option as the VM takes it, before "=<value>"; null when the launcher acts on it
};

/// The value option that `argument` is, or null. *inlineValue becomes the
/// text after "=" when the value is written that way, else null.
const ValueOption* FindValueOption(const char* argument, const char** inlineValue);

/// "--class-path", for comparing with a ValueOption's name.
extern const char kClassPathOption[];
/// "--source", refused: the launcher has no source-file mode.
extern const char kSourceOption[];

/// A new heap text "<vmName>=<value>".
const char* ComposeVmValueOption(const ValueOption& option, const char* value);

/// True for "-m" and "--module", whose value names the module to run and
/// ends the options; *inlineValue as for FindValueOption ("--module=app").
bool IsModuleOption(const char* argument, const char** inlineValue);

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

