// The launch sequence: one straight run of steps on the main thread, from
// the process's arguments to its exit status. docs/launch-sequence.md lists
// the steps; the routines below follow that list from top to bottom.
//
// The sequence owns everything that passes between its steps (the Launch
// record) and hands it to each step as parameters; a step that can fail
// returns a StepOutcome, and only this file ends the process. Up to the
// creation of the VM a failing step ends the launch at once with its own
// status. From then on every end goes through LeaveLaunch, which destroys
// the VM before the launcher's one message and the exit. Every end of a
// launch, before the VM or after it, is EndLaunch: a windowed launcher shows
// the launch's report there, in one message box, before the process ends.
#include "launcher/launch_sequence.h"

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "base/launch_report.h"
#include "base/launch_types.h"
#include "base/texts.h"
#include "cache/start_cache.h"
#include "desktop/desktop_settings.h"
#include "desktop/java_missing.h"
#include "desktop/output_log.h"
#include "desktop/single_instance.h"
#include "desktop/splash_screen.h"
#include "help/help_texts.h"
#include "invoke/exception_text.h"
#include "invoke/java_objects.h"
#include "invoke/launcher_agent.h"
#include "invoke/main_method.h"
#include "invoke/module_listing.h"
#include "invoke/module_main.h"
#include "invoke/uncaught_exception.h"
#include "invoke/vm_binding.h"
#include "options/argument_files.h"
#include "options/class_path_wildcards.h"
#include "options/executable_jar.h"
#include "options/launcher_options.h"
#include "options/launcher_settings.h"
#include "options/module_to_run.h"
#include "options/option_table.h"
#include "options/vm_option_list.h"
#include "options/vm_type_selection.h"
#include "packaging/app_descriptor.h"
#include "packaging/embedded_rows.h"
#include "packaging/jar_discovery.h"
#include "platform/path_rules.h"
#include "platform/platform.h"
#include "platform/trace_timer.h"
#include "runtime/known_vm_table.h"
#include "runtime/module_runtime.h"
#include "runtime/runtime_location.h"

namespace {

// What the launch sequence holds between its steps.
struct Launch {
    LaunchReportCall showReport = nullptr;  // javaw.exe's message box, or null: the streams are all
    LaunchReport report;                    // what the box shows, kept when there is a box
    LauncherLocation launcher = {nullptr, nullptr};
    char** processArguments = nullptr;  // main's vector, as the process was started
    Arguments arguments = {0, nullptr};
    DescriptorRowTable descriptorRows;
    LauncherSettings settings;  // the launcher's own options, out of the arguments
    JreDesignation designation = NoDesignation();
    const char* descriptorPath = nullptr;  // the descriptor read, or the one looked for
    DesktopSettings desktop;
    PathText jreHome;
    int runtimeRelease = 0;                   // the runtime's Java release, 0 when unknown
    KnownVmTable knownVms;
    const char* vmType = nullptr;
    PathText vmLibraryPath;
    VmEntryPointSet entryPoints = {nullptr, nullptr};
    const char* programName = nullptr;
    VmOptionList vmOptions;
    ParsedCommandLine command;
    ModuleToRun module = {nullptr, nullptr};  // -m: the module and the class named, if any
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const char* mainClassName = nullptr;  // the class named on the command line, if any
    const char* mainClassLabel = nullptr;     // the main class's name, kept for messages
    const char* agentClass = nullptr;         // the executable JAR's Launcher-Agent-Class
    int exitStatus = kExitFailure;
    const char* failureMessage = nullptr;
    jclass mainClass = nullptr;
    MainMethod main;
};

// A copy of main's vector, as the process was started: the steps rewrite
// the vector in place, and the start cache starts the launcher again with it.
char** CopyProcessArguments(int argumentCount, char** argumentVector) {
    int given = argumentCount > 0 ? argumentCount : 0;
    char** copy = static_cast<char**>(AllocOrDie(sizeof(char*) * static_cast<size_t>(given + 1)));
    for (int i = 0; i < given; i++) copy[i] = argumentVector[i];
    copy[given] = nullptr;
    return copy;
}

// Every launch ends here. A windowed launcher first shows what the launch
// kept, titled with the program's name.
[[noreturn]] void EndLaunch(const Launch& launch, int status) {
    if (launch.showReport != nullptr) {
        const char* title = launch.programName;
        if (title == nullptr) title = FileNameOf(launch.arguments.vector[0], kNativePathStyle);
        std::fflush(stdout);
        launch.showReport(title, launch.report, status);
    }
    EndProcess(status);
}

// Keeps the launch's report when a box will show it.
void KeepReportForBox(Launch& launch) {
    if (launch.showReport == nullptr) return;
    launch.report = NewLaunchReport();
    processLaunchReport = &launch.report;
}

// ---- Before the VM: a failing step ends the launch at once -------------------

// Ends the launch with a step's status and closing message when the step failed.
void EndIfFailed(const Launch& launch, const StepOutcome& outcome) {
    if (!outcome.failed) return;
    if (outcome.message != nullptr) ReportMessage(outcome.message);
    EndLaunch(launch, outcome.status);
}

// Trace output is on whenever _JAVA_LAUNCHER_DEBUG is defined.
void SwitchTraceOn() {
    if (std::getenv("_JAVA_LAUNCHER_DEBUG") == nullptr) return;
    processTraceEnabled = true;
    std::printf("----_JAVA_LAUNCHER_DEBUG----\n");
}

// The launcher's own path, of any length, and its folder: read once for
// every step that looks beside the launcher. However the launcher was
// started (by a bare name, through PATH or a symlink, from any directory),
// this is its own file, which argv[0] need not name.
void ReadLauncherLocation(Launch& launch) {
    const char* path = NewExecutablePath();
    const char* folder = path != nullptr ? NewFolderOf(path, kNativePathStyle) : nullptr;
    launch.launcher = {folder != nullptr ? path : nullptr, folder};
}

// The descriptor's rows, or else an appended JAR, rewrite the command line
// and designate the JRE; status 1 for a row that names a variable that is
// not set. The rows are those of the descriptor file beside the launcher,
// or, when there is none, those embedded in the launcher. A descriptor of
// its first row alone beside an appended JAR designates the JRE of that
// JAR, which runs as it would without the descriptor.
void ApplyPackaging(Launch& launch) {
    launch.descriptorRows = ReadAppDescriptor(launch.launcher.path);
    if (launch.descriptorRows.name != nullptr) {
        TraceEmbeddedRowsOverridden(launch.descriptorRows.name);
    } else {
        launch.descriptorRows = ReadEmbeddedRows(launch.launcher.path);
    }
    const DescriptorRowTable& rows = launch.descriptorRows;
    launch.descriptorPath = rows.name != nullptr ? rows.name : NewDescriptorName(launch.launcher.path);
    PackagedCommand packaged = {launch.arguments, NoDesignation()};
    if (rows.count > 0) {
        EndIfFailed(launch, SpliceDescriptorRows(rows, launch.arguments, launch.launcher.folder, TakesNextArgument, &packaged));
        PackagedCommand appended = {launch.arguments, NoDesignation()};
        if (rows.count == 1) appended = InsertAppendedJarArguments(launch.launcher.path, launch.arguments);
        if (appended.designation.kind != DesignationKind::None) packaged.arguments = appended.arguments;
    } else {
        packaged = InsertAppendedJarArguments(launch.launcher.path, launch.arguments);
    }
    launch.arguments = packaged.arguments;
    launch.designation = packaged.designation;
}

// The @argument files and JDK_JAVA_OPTIONS stand in for their arguments,
// before the VM type and the options are read from the vector; status 1
// when a file cannot be read or the variable holds what it may not.
void ExpandArgumentsOfFiles(Launch& launch, int commandLineCount) {
    EndIfFailed(launch, ExpandArgumentFiles(&launch.arguments.count, &launch.arguments.vector,
                                            commandLineCount, std::getenv("JDK_JAVA_OPTIONS"),
                                            launch.launcher.folder));
}

// The launcher's own options leave the arguments before the runtime is
// looked for; the steps that act on them find them in the settings.
void TakeLauncherOptions(Launch& launch) { TakeLauncherSettings(&launch.arguments, &launch.settings); }

// The settings of a desktop application, read before any runtime is looked
// for: the log takes the standard streams that have nowhere to go, a second
// instance ends here with status 0, and -splash: is passed over.
void ApplyDesktopSettings(Launch& launch) {
    launch.desktop = ReadDesktopSettings(launch.settings);
    OpenOutputLog(launch.desktop.logFile);
    if (!ClaimSingleInstance(launch.desktop.instanceName)) EndLaunch(launch, kExitSuccess);
    PassOverSplash(launch.desktop);
}

// No runtime found: the closing message, then the application's own words
// on the missing Java, status 2.
void EndIfNoRuntime(Launch& launch, const StepOutcome& outcome) {
    if (!outcome.failed) return;
    if (outcome.message != nullptr) ReportMessage(outcome.message);
    ReportJavaMissing(launch.desktop, &launch.report);
    EndLaunch(launch, outcome.status);
}

// The JRE home, its table of VM types, the VM type the options choose, and
// the VM library of that type.
void PrepareRuntime(Launch& launch) {
    EndIfNoRuntime(launch, LocateRuntime(launch.launcher, launch.designation, launch.descriptorPath, launch.jreHome));
    EndIfFailed(launch, ReadKnownVms(launch.jreHome.text(), &launch.knownVms));
    EndIfFailed(launch, SelectVmType(launch.knownVms, &launch.arguments, &launch.vmType));
    EndIfFailed(launch, LocateVmLibrary(launch.jreHome.text(), launch.vmType, launch.vmLibraryPath));
    // The JAR's attributes and the main methods of Java 25 depend on it.
    launch.runtimeRelease = RuntimeFeatureRelease(launch.jreHome.text());
}

// Loads the VM library and binds its entry points; status 6 on failure. The
// libraries that the VM library needs are looked up in the JRE's own library
// directory, and no longer in the current directory, where anyone could have
// planted a library of the same name.
void BindVm(Launch& launch) {
    SetLibrarySearchDirectory(VmLibraryDirectory(launch.jreHome.text()));
    int64_t start = processTraceEnabled ? ReadTimer() : 0;
    EndIfFailed(launch, LoadJavaVM(launch.vmLibraryPath.text(), &launch.entryPoints));
    if (processTraceEnabled) PrintTimingLine("%ld micro seconds to LoadJavaVM\n", start);
}

// The program name is argv[0] after its last separator; argv[0] then goes.
void TakeProgramName(Launch& launch) {
    launch.programName = FileNameOf(launch.arguments.vector[0], kNativePathStyle);
    launch.arguments.vector++;
    launch.arguments.count--;
}

// The default class path comes first among the VM options.
void SetDefaultClassPath(Launch& launch) {
    const char* classPath = std::getenv("CLASSPATH");
    SetClassPathOption(&launch.vmOptions, classPath != nullptr ? ExpandClassPathWildcards(classPath) : ".");
}

// The help and version texts that the command line asks for end the launch
// before any VM exists.
[[noreturn]] void AnswerRequest(const Launch& launch) {
    switch (launch.command.request) {
        case LauncherRequest::ExtendedHelp:
            EndLaunch(launch, PrintExtendedOptionHelp());
        case LauncherRequest::DescriptorHelp:
            PrintDescriptorHelp();
            break;
        case LauncherRequest::AppendedJarHelp:
            PrintAppendedJarHelp();
            break;
        case LauncherRequest::FullVersion:
            PrintFullVersion(launch.programName);
            break;
        case LauncherRequest::MissingClassPath:
            ReportFormattedMessage("%s requires class path specification", launch.command.optionLackingValue);
            PrintUsageText(launch.programName, launch.knownVms);
            EndLaunch(launch, kExitFailure);
        case LauncherRequest::MissingValue:
            ReportFormattedMessage("Error: %s requires a value", launch.command.optionLackingValue);
            PrintUsageText(launch.programName, launch.knownVms);
            EndLaunch(launch, kExitFailure);
        case LauncherRequest::SourceFileMode:
            ReportMessage("Error: --source is not supported: this launcher runs classes, JARs and modules, "
                          "not source files");
            EndLaunch(launch, kExitFailure);
        case LauncherRequest::LongUsage:
            PrintUsageText(launch.programName, launch.knownVms);
            PrintLongOptionHelp();
            break;
        default:
            PrintUsageText(launch.programName, launch.knownVms);
            break;
    }
    EndLaunch(launch, kExitSuccess);
}

// Modules need a runtime of Java 9 or later; the module to run becomes the
// root of the VM's boot layer.
void PrepareModuleToRun(Launch& launch) {
    if (launch.command.firstModuleOption != nullptr) {
        EndIfFailed(launch, RequireModuleRuntime(launch.jreHome.text(), launch.command.firstModuleOption));
    }
    if (launch.command.moduleOperand == nullptr) return;
    launch.module = SplitModuleOperand(launch.command.moduleOperand);
    SetMainModuleOptions(&launch.vmOptions, launch.module);
}

// The launcher's options, the VM options they give, and the class, JAR or
// module with the application's arguments. The JAR's class path option (or
// the module's options) follow all others; the command property, which
// names the class, the JAR or the module as written, comes last.
void ParseCommandLine(Launch& launch) {
    launch.command = ParseLauncherOptions(launch.arguments, &launch.vmOptions);
    if (launch.command.request != LauncherRequest::Launch) AnswerRequest(launch);
    launch.arguments = launch.command.applicationArguments;
    launch.mainClassName = launch.command.mainClassName;
    const char* jarFile = launch.command.jarFile;
    if (jarFile != nullptr) SetClassPathOption(&launch.vmOptions, jarFile);
    if (jarFile != nullptr && !launch.command.versionRequested) {
        EndIfFailed(launch, PrepareExecutableJar(jarFile, launch.runtimeRelease, &launch.vmOptions, &launch.agentClass));
    }
    PrepareModuleToRun(launch);
    const char* subject = launch.mainClassName != nullptr ? launch.mainClassName : launch.command.moduleOperand;
    SetCommandProperty(&launch.vmOptions, subject, jarFile, launch.arguments.count, launch.arguments.vector);
}

// --jlaunch-start-cache: the runtime's archive of the application's
// classes, made by the first start and used by the later ones.
void UseStartCacheIfAsked(Launch& launch) {
    const LauncherSetting* asked = FindLauncherSetting(launch.settings, OptionAction::StartCache);
    if (asked == nullptr || launch.command.versionRequested) return;
    if (!kStartCacheBuilt) {
        if (processTraceEnabled) std::printf("Start cache: no archive: this build has no start cache\n");
        return;
    }
    if (launch.command.jarFile == nullptr && launch.mainClassName == nullptr && launch.module.module == nullptr) return;
    StartCacheSubject subject = {launch.launcher.path,
                                 launch.jreHome.text(),
                                 launch.vmLibraryPath.text(),
                                 LastVmOptionValue(launch.vmOptions, "-Djava.class.path"),
                                 launch.module.module,
                                 LastVmOptionValue(launch.vmOptions, "--module-path")};
    // "--jlaunch-start-cache=" alone is the user's cache folder too.
    const char* folder = asked->value != nullptr && asked->value[0] != '\0' ? asked->value : nullptr;
    UseStartCache(folder, subject, &launch.vmOptions, launch.processArguments);
}

// Creates the VM with the options gathered; status 1 when it cannot be made.
void CreateVm(Launch& launch) {
    if (InitializeJVM(&launch.vmOptions, &launch.entryPoints, &launch.vm, &launch.env)) return;
    EndIfFailed(launch, EndWith(kExitFailure, "Could not create the Java virtual machine."));
}

// ---- The VM exists: every end goes through LeaveLaunch -----------------------

// Leave: the VM goes first, then the launcher's own message, then the exit.
[[noreturn]] void LeaveLaunch(Launch& launch) {
    std::fflush(stdout);
    launch.vm->functions->DestroyJavaVM(launch.vm);
    if (launch.failureMessage != nullptr) ReportMessage(launch.failureMessage);
    EndLaunch(launch, launch.exitStatus);
}

// Describe and leave: the VM prints the pending exception; no message of
// ours. A windowed launcher's box names the exception, since its user has no
// console to read the description in.
[[noreturn]] void DescribeAndLeave(Launch& launch) {
    std::fflush(stdout);
    JNIEnv* env = launch.env;
    jthrowable pending = launch.showReport != nullptr ? env->functions->ExceptionOccurred(env) : nullptr;
    env->functions->ExceptionDescribe(env);
    if (pending != nullptr) AppendExceptionLine(&launch.report.errors, env, pending);
    LeaveLaunch(launch);
}

bool ExceptionPending(const Launch& launch) {
    return launch.env->functions->ExceptionOccurred(launch.env) != nullptr;
}

// Leaves with a launcher message formatted from one text.
[[noreturn]] void FailWith(Launch& launch, const char* format, const char* argument) {
    launch.failureMessage = FormatNewText(format, argument);
    LeaveLaunch(launch);
}

// -version prints the runtime's version and ends; -showversion prints it,
// then an empty line on the error stream, and goes on. --version and
// --show-version print it on the output stream, with no empty line.
void HandleVersionRequests(Launch& launch) {
    if (!launch.command.versionRequested && !launch.command.showVersionRequested) return;
    bool toOutput = launch.command.versionToStandardOutput;
    PrintRuntimeVersion(launch.env, toOutput ? VersionStream::StandardOutput : VersionStream::StandardError);
    if (ExceptionPending(launch)) DescribeAndLeave(launch);
    if (launch.command.versionRequested) {
        launch.exitStatus = kExitSuccess;
        LeaveLaunch(launch);
    }
    if (!toOutput) std::fprintf(stderr, "\n");
}

// The start cache learns whether the runtime took its archive; the detached
// process that only makes the AOT cache ends here.
void CheckStartCache(Launch& launch) {
    if (!kStartCacheBuilt || !CheckStartCacheAfterCreation()) return;
    launch.exitStatus = kExitSuccess;
    LeaveLaunch(launch);
}

// --list-modules: the runtime's system modules, status 0 (where the build
// has the listing: platform/platform.h).
void ListModulesIfAsked(Launch& launch) {
    if (!launch.command.listModules) return;
    if (!kModuleListingBuilt) {
        launch.failureMessage = "Error: --list-modules is not in this build";
        LeaveLaunch(launch);
    }
    std::fflush(stdout);
    if (!PrintSystemModules(launch.env)) DescribeAndLeave(launch);
    launch.exitStatus = kExitSuccess;
    LeaveLaunch(launch);
}

// Neither class nor JAR nor module given: the usage text, status 1.
void RequireClassOrJar(Launch& launch) {
    if (launch.command.jarFile != nullptr || launch.mainClassName != nullptr) return;
    if (launch.module.module != nullptr) return;
    PrintUsageText(launch.programName, launch.knownVms);
    LeaveLaunch(launch);
}

// The trace listing: creation time, main class and the application's arguments.
void PrintLaunchListing(const Launch& launch, int64_t creationStart) {
    PrintTimingLine("%ld micro seconds to InitializeJVM\n", creationStart);
    std::printf("Main-Class is '%s'\n", launch.mainClassName != nullptr ? launch.mainClassName : "");
    std::printf("Apps' argc is %d\n", launch.arguments.count);
    for (int i = 0; i < launch.arguments.count; i++) {
        std::printf("    argv[%2d] = '%s'\n", i, launch.arguments.vector[i]);
    }
}

// -m: the class named, or the module's own main class, from the boot layer.
void ResolveModuleMainClass(Launch& launch) {
    const char* className = launch.module.mainClass;
    ModuleMainSearch search = FindModuleMainClass(launch.env, launch.module.module, &className, &launch.mainClass);
    launch.mainClassLabel = className;
    if (search == ModuleMainSearch::Found) return;
    if (search == ModuleMainSearch::ExceptionPending && ExceptionPending(launch)) DescribeAndLeave(launch);
    launch.failureMessage = ModuleSearchFailureMessage(search, launch.module.module, className);
    LeaveLaunch(launch);
}

// The main class, named on the command line, by the JAR's manifest, or by
// the module to run.
void ResolveMainClass(Launch& launch) {
    launch.exitStatus = kExitFailure;
    if (launch.module.module != nullptr) {
        ResolveModuleMainClass(launch);
        return;
    }
    const char* jarFile = launch.command.jarFile;
    jstring className;
    if (jarFile != nullptr) {
        className = ReadJarMainClass(launch.env, jarFile);
        if (ExceptionPending(launch)) DescribeAndLeave(launch);
        if (className == nullptr) FailWith(launch, "Failed to load Main-Class manifest attribute from\n%s", jarFile);
    } else {
        className = MakeJavaString(launch.env, launch.mainClassName);
        if (className == nullptr) FailWith(launch, "Failed to load Main Class: %s", launch.mainClassName);
    }
    // The name's modified UTF-8 lives only until it is released: it is kept
    // nowhere beyond this step.
    const char* classNameUtf = launch.env->functions->GetStringUTFChars(launch.env, className, nullptr);
    if (classNameUtf == nullptr) DescribeAndLeave(launch);
    launch.mainClass = FindMainClass(launch.env, classNameUtf);
    if (launch.mainClass == nullptr) DescribeAndLeave(launch);
    launch.mainClassLabel = CopyText(classNameUtf);
    launch.env->functions->ReleaseStringUTFChars(launch.env, className, classNameUtf);
}

// Java 25 and newer: a static or an instance main, with a String[] or
// without parameters, as the runtime's own rules choose it.
void ChooseMainOfJava25(Launch& launch) {
    MainChoice choice = ChooseMainMethod(launch.env, launch.mainClass, &launch.main);
    if (choice == MainChoice::Found) return;
    if (choice == MainChoice::ExceptionPending && ExceptionPending(launch)) DescribeAndLeave(launch);
    launch.failureMessage = MainChoiceFailureMessage(choice, launch.mainClassLabel);
    LeaveLaunch(launch);
}

// A classic main must be public; only the public bit is tested.
void RequirePublicMain(Launch& launch) {
    if (launch.runtimeRelease >= 25) return;
    jint modifiers = MemberModifiers(launch.env, launch.mainClass, launch.main.method, true);
    if (modifiers < 0) DescribeAndLeave(launch);
    if ((modifiers & 1) == 0) {
        launch.failureMessage = "Main method not public.";
        LeaveLaunch(launch);
    }
}

// The main method: on Java 25 and newer the one the runtime's rules choose;
// before, a static main(String[]), which must be public.
void FindMainMethod(Launch& launch) {
    if (launch.runtimeRelease >= 25) {
        ChooseMainOfJava25(launch);
        return;
    }
    launch.main.method = launch.env->functions->GetStaticMethodID(launch.env, launch.mainClass, "main",
                                                                  "([Ljava/lang/String;)V");
    if (launch.main.method != nullptr) return;
    if (ExceptionPending(launch)) DescribeAndLeave(launch);
    launch.failureMessage = "No main method found in specified class.";
    LeaveLaunch(launch);
}

// --dry-run: the VM, the class and its main were all found; main does not run.
void EndDryRun(Launch& launch) {
    if (!launch.command.dryRun) return;
    launch.exitStatus = kExitSuccess;
    LeaveLaunch(launch);
}

// The executable JAR's Launcher-Agent-Class starts before main; when it
// cannot, the launch ends with status 1.
void StartAgent(Launch& launch) {
    if (!kExecutableJarAttributesBuilt || launch.agentClass == nullptr) return;
    std::fflush(stdout);
    AgentStart start = StartLauncherAgent(launch.env, launch.agentClass);
    if (start == AgentStart::Started) return;
    if (start == AgentStart::ExceptionPending) DescribeAndLeave(launch);
    launch.failureMessage = AgentStartFailureMessage(launch.agentClass);
    LeaveLaunch(launch);
}

// An exception out of main goes to the main thread's uncaught-exception
// handler when one is set; the status stays 1 unless the handler ends the
// process with its own. Without a handler the VM describes it, as ever. A
// windowed launcher's box names the exception either way.
[[noreturn]] void HandOverAndLeave(Launch& launch) {
    std::fflush(stdout);
    JNIEnv* env = launch.env;
    jthrowable thrown = env->functions->ExceptionOccurred(env);
    if (!kUncaughtHandlerBuilt || !HandOverToUncaughtHandler(env, thrown)) DescribeAndLeave(launch);
    if (launch.showReport != nullptr) AppendExceptionLine(&launch.report.errors, env, thrown);
    LeaveLaunch(launch);
}

// The arguments, the call of main, and the detach of the main thread.
[[noreturn]] void RunMain(Launch& launch) {
    jobjectArray mainArgs = MakeJavaStringArray(launch.env, launch.arguments.vector, launch.arguments.count);
    if (mainArgs == nullptr) DescribeAndLeave(launch);
    ReleaseDescriptorRows(&launch.descriptorRows);
    std::fflush(stdout);
    InvokeMainMethod(launch.env, launch.mainClass, launch.main, mainArgs);
    if (ExceptionPending(launch)) HandOverAndLeave(launch);
    if (launch.vm->functions->DetachCurrentThread(launch.vm) != 0) {
        launch.failureMessage = "Could not detach main thread.";
        LeaveLaunch(launch);
    }
    launch.exitStatus = kExitSuccess;
    LeaveLaunch(launch);
}

}  // namespace

void RunLaunchSequence(int argumentCount, char** argumentVector, LaunchReportCall showReport) {
    Launch launch;
    launch.showReport = showReport;
    launch.arguments = {argumentCount, const_cast<ArgumentVector>(argumentVector)};
    if (kStartCacheBuilt) launch.processArguments = CopyProcessArguments(argumentCount, argumentVector);
    // A program may be started with no arguments at all, not even its own
    // name; every step relies on argv[0], so it is then the empty text.
    static const char* nameless[] = {"", nullptr};
    if (argumentCount < 1) launch.arguments = {1, nameless};

    KeepReportForBox(launch);
    SwitchTraceOn();
    ReadLauncherLocation(launch);
    ApplyPackaging(launch);
    ExpandArgumentsOfFiles(launch, argumentCount < 1 ? 0 : argumentCount - 1);
    TakeLauncherOptions(launch);
    ApplyDesktopSettings(launch);
    PrepareRuntime(launch);
    BindVm(launch);
    TakeProgramName(launch);
    SetDefaultClassPath(launch);
    ParseCommandLine(launch);
    UseStartCacheIfAsked(launch);

    int64_t creationStart = processTraceEnabled ? ReadTimer() : 0;
    CreateVm(launch);
    CheckStartCache(launch);
    HandleVersionRequests(launch);
    ListModulesIfAsked(launch);
    RequireClassOrJar(launch);
    ReleaseKnownVmTable(&launch.knownVms);
    if (processTraceEnabled) PrintLaunchListing(launch, creationStart);
    ResolveMainClass(launch);
    FindMainMethod(launch);
    RequirePublicMain(launch);
    EndDryRun(launch);
    StartAgent(launch);
    RunMain(launch);
}
