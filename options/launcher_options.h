// The launcher's command-line option parser: it reads the arguments with
// the option table's reader and carries out each row's action.
#pragma once

#include "base/launch_types.h"
#include "options/option_table.h"
#include "options/vm_option_list.h"

/// The command line as the parser read it.
struct ParsedCommandLine {
    LauncherRequest request = LauncherRequest::Launch;
    bool versionRequested = false;      ///< -version, --version
    bool showVersionRequested = false;  ///< -showversion, --show-version
    const char* jarFile = nullptr;      ///< the operand of -jar
    const char* mainClassName = nullptr;
    /// The arguments after the class or JAR; the whole vector given when
    /// neither was found.
    Arguments applicationArguments = {0, nullptr};
    /// For MissingClassPath and MissingValue: the option that lacked its value.
    const char* optionLackingValue = nullptr;
    /// -m or --module: "<module>[/<class>]"; the options end with it.
    const char* moduleOperand = nullptr;
    /// The first option that needs a runtime with modules, as written; null when none.
    const char* firstModuleOption = nullptr;
    bool dryRun = false;                   ///< --dry-run
    bool listModules = false;              ///< --list-modules
    bool versionToStandardOutput = false;  ///< --version or --show-version
};

/// Parses the leading options of `arguments` (program path already
/// dropped), appending the VM options they give to `vmOptions`.
ParsedCommandLine ParseLauncherOptions(Arguments arguments, VmOptionList* vmOptions);
