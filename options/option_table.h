// The one table of the options that the launcher knows, and the one reader
// that every pass over the arguments walks them with: the expansion of
// argument files and JDK_JAVA_OPTIONS, the choice of the VM type and the
// option parser. Each option is one row: its spelling, how it takes its
// value, whether the options end after it, where it may be written, and
// what it does. A pass that reads an argument with ReadOption learns all of
// that at once, so that the passes cannot disagree about which argument is
// a value and where the options end.
#pragma once

#include <cstdint>

/// How an option takes its value.
enum class ValueForm : uint8_t {
    None,          ///< complete in itself: the argument is the spelling
    Next,          ///< -cp <path>: the next argument, whatever it begins with
    NextOrEquals,  ///< --module-path <path> or --module-path=<path>
    OptionalEquals,  ///< --name alone, or --name=<value>
    Attached,      ///< -Xss1m, -XXaltjvm=<dir>: the argument begins with the spelling, the rest is the value
};

/// Where the options stand after the option: the one account of where the
/// reading of options ends, shared by every pass.
enum class OptionEnd : uint8_t {
    GoesOn,        ///< the next argument is read as an option again (or as the class, the JAR)
    AfterValue,    ///< -m, --module: the arguments after its value are the application's
    StopsReading,  ///< -version, the help options: no argument after it is read
};

/// Where the option may be written.
enum class OptionScope : uint8_t {
    Anywhere,       ///< the command line, the descriptor's rows, argument files, JDK_JAVA_OPTIONS
    NamesWhatRuns,  ///< -jar, -m, --module: not in JDK_JAVA_OPTIONS, which may hold options only
    LauncherOwn,    ///< the launcher's own settings: never for the VM, not in JDK_JAVA_OPTIONS
    JavaSetting,    ///< -splash:, a setting of the java command's own: taken as the launcher's own
                    ///< settings are, never for the VM, and allowed in JDK_JAVA_OPTIONS as the java command allows it
};

/// Whether the launcher takes the option out of the arguments as one of its
/// settings (TakeLauncherSettings), before the runtime is looked for.
constexpr bool IsLauncherSetting(OptionScope scope) {
    return scope == OptionScope::LauncherOwn || scope == OptionScope::JavaSetting;
}

/// What the command line asks of the launcher.
enum class LauncherRequest : uint8_t {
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

/// What the option parser does with an option (options/launcher_options.cpp
/// acts on each; the other passes look only at the ones they take away).
enum class OptionAction : uint8_t {
    ClassPath,         ///< the class path, its wildcards expanded
    JarFlag,           ///< the argument that ends the options is a JAR
    Version,           ///< -version: the runtime's version on the error stream, then the end
    ShowVersion,       ///< -showversion: the version on the error stream, then the launch
    LongVersion,       ///< --version: as -version, on the output stream
    LongShowVersion,   ///< --show-version: as -showversion, on the output stream
    DryRun,            ///< --dry-run: everything but the call of main
    StartCache,        ///< --jlaunch-start-cache[=<folder>]: the runtime's class archive between starts
    ListModules,       ///< --list-modules: the runtime's system modules on the output stream, then the end
    Request,           ///< the row's request ends the launch before the VM (help texts, --source)
    VmTranslation,     ///< a legacy option: the row's text goes to the VM instead
    Profiling,         ///< -prof[:file]: -Xrunhprof:cpu=old,file=<file>
    OldMemorySize,     ///< -ss, -oss, -ms, -mx: the same option with -X in front
    Retired,           ///< a warning, nothing for the VM
    ModuleValue,       ///< "<row's text>=<value>" goes to the VM; the runtime must have modules
    RunModule,         ///< the module to run, "<module>[/<class>]"
    DisablesArgumentFiles,  ///< --disable-@files: the expansion of argument files takes it away
    SelectsVm,         ///< -XXaltjvm=<dir>: the choice of the VM type takes it away
    // The launcher's own settings of a desktop application (desktop/).
    SplashImage,       ///< -splash:<image>: the image of the splash screen, a file
    OutputLog,         ///< --jlaunch-log: the file for output that has nowhere to go
    SingleInstance,    ///< --jlaunch-single-instance: the name that one process at a time may hold
    JavaMissingText,   ///< --jlaunch-java-missing: the application's words when no runtime is found
    JavaDownload,      ///< --jlaunch-java-download: the address where Java can be had
};

/// One option.
struct OptionRow {
    const char* spelling;  ///< as written; for Attached, what the argument begins with
    const char* text;      ///< VmTranslation: the VM's option; ModuleValue: the VM's name; else null
    ValueForm value;
    OptionEnd end;
    OptionScope scope;
    OptionAction action;
    LauncherRequest request;  ///< for Request: what the launch answers
};

/// An argument as the reader found it.
struct OptionReading {
    /// The row that the argument is, or null: an argument that is no option
    /// (the class, the JAR) or an option of no row (for the VM).
    const OptionRow* row;
    /// The value written in the argument itself (after "=", or attached), or null.
    const char* value;
    /// True when the value is the next argument, whatever that is.
    bool valueFollows;
    /// True when the options end with this argument: the class or the JAR
    /// (an argument that does not begin with "-"), or an option ending after
    /// its value that has it written in (--module=<module>).
    bool endsOptions;
};

/// Reads one argument that does not stand where a value is expected; the
/// first row that matches decides.
OptionReading ReadOption(const char* argument);

/// True when the option `argument` takes the next argument as its value
/// (-cp, -p): what the splice of the descriptor's rows is told by.
bool TakesNextArgument(const char* argument);

/// The rows, in the order they are tried (for the tests that walk them all).
extern const OptionRow kOptionRows[];
extern const int kOptionRowCount;
