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
    MissingClassPath,  ///< -cp or -classpath as the last argument: message, usage, status 1
};

/// The command line as the parser read it.
struct ParsedCommandLine {
    LauncherRequest request = LauncherRequest::Launch;
    bool versionRequested = false;      ///< -version
    bool showVersionRequested = false;  ///< -showversion
    const char* jarFile = nullptr;      ///< the operand of -jar
    const char* mainClassName = nullptr;
    /// The arguments after the class or JAR; the whole vector given when
    /// neither was found.
    Arguments applicationArguments = {0, nullptr};
    /// For MissingClassPath: the option that lacked its path.
    const char* classPathOption = nullptr;
};

/// Parses the leading options of `arguments` (program path already
/// dropped), appending the VM options they give to `vmOptions`.
ParsedCommandLine ParseLauncherOptions(Arguments arguments, VmOptionList* vmOptions);

/// True for -classpath and -cp, whose next argument is the class path,
/// whatever it looks like.
bool TakesClassPathOperand(const char* option);

/// Whether an option that no row matches is withheld from the VM; never on
/// the platforms supported.
bool IsIgnoredPlatformOption(const char* option);
