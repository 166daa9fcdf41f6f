// The launcher's command-line option parser.
#pragma once

#include "base/launch_types.h"
#include "options/vm_option_list.h"

/// What the command line asks of the launcher.
enum class LauncherRequest {
    Launch,            ///< create the VM and run the class or JAR (or print the version)
    Usage,             ///< -help, -h, -?: the usage text, status 0
    ExtendedHelp,      ///< -X: the VM's help file
    DescriptorHelp,    ///< -jpifhelp
    AppendedJarHelp,   ///< -exejarhelp
    FullVersion,       ///< -fullversion
    MissingClassPath,  ///< -cp, -classpath or --class-path as the last argument: message, usage, status 1
    LongUsage,         ///< --help: the usage text and the paragraph on today's options, status 0
    MissingValue,      ///< another option that takes a value, as the last argument: message, usage, status 1
    SourceFileMode,    ///< --source: refused, status 1
};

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
    bool versionToStandardOutput = false;  ///< --version or --show-version
};

/// Parses the leading options of `arguments` (program path already
/// dropped), appending the VM options they give to `vmOptions`.
ParsedCommandLine ParseLauncherOptions(Arguments arguments, VmOptionList* vmOptions);

/// True for -classpath and -cp, whose next argument is the class path,
/// whatever it looks like.
bool TakesClassPathOperand(const char* option);

/// Sets the class path that `option` (-cp, -classpath or --class-path) gives
/// as `value`, its wildcard entries standing for the JARs of their
/// directories. Without a value (null) it records the missing class path
/// for `option` in *parsed instead and returns false.
bool TakeClassPathValue(const char* option, const char* value, ParsedCommandLine* parsed, VmOptionList* vmOptions);

/// True for the classic options after which the parser reads no further
/// argument: -version and the help and version options that end the launch.
bool EndsClassicParsing(const char* option);

/// Whether an option that no row matches is withheld from the VM; never on
/// the platforms supported.
bool IsIgnoredPlatformOption(const char* option);
