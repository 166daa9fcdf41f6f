// The launch sequence: one straight run of steps on the main thread, from
// the process's arguments to its exit status.
//
// Up to the creation of the VM every failing step ends the process at once
// with its own status. From then on every end goes through LeaveLaunch,
// which destroys the VM before the launcher's one message and the exit.
#include "launcher/launch_sequence.h"

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "help/help_texts.h"
#include "invoke/java_objects.h"
#include "invoke/vm_binding.h"
#include "launcher/bounded_text.h"
#include "launcher/diagnostics.h"
#include "launcher/launcher_state.h"
#include "options/known_vm_table.h"
#include "options/argument_files.h"
#include "options/class_path_wildcards.h"
#include "options/launcher_options.h"
#include "options/vm_option_list.h"
#include "packaging/app_descriptor.h"
#include "packaging/jar_discovery.h"
#include "platform/platform.h"
#include "runtime/runtime_location.h"

bool versionRequested = false;
bool showVersionRequested = false;
const char* programName = nullptr;
const char* jreDesignator = nullptr;

namespace {

// What the launch sequence holds between its steps.
struct Launch {
    int argumentCount;
    ArgumentVector argumentVector;
    PathText jreHome;
    PathText vmLibraryPath;
    const char* vmType = nullptr;
    VmEntryPointSet entryPoints = {nullptr, nullptr};
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const char* jarFile = nullptr;
    const char* mainClassName = nullptr;
    int exitStatus = 1;
    const char* failureMessage = nullptr;
    jclass mainClass = nullptr;
    jmethodID mainMethod = nullptr;
};

// Step 1: trace output is on whenever _JAVA_LAUNCHER_DEBUG is defined.
void SwitchTraceOn() {
    if (std::getenv("_JAVA_LAUNCHER_DEBUG") == nullptr) return;
    traceEnabled = true;
    std::printf("----_JAVA_LAUNCHER_DEBUG----\n");
}

// Step 3: the descriptor's rows, or else an appended JAR, rewrite the command line.
void ApplyPackaging(Launch& launch) {
    int rowCount = ReadAppDescriptor();
    if (rowCount > 0) {
        SpliceDescriptorRows(rowCount, &launch.argumentCount, &launch.argumentVector, jarsPath);
    } else {
        InsertAppendedJarArguments(&launch.argumentCount, &launch.argumentVector);
    }
}

// The @argument files and JDK_JAVA_OPTIONS stand in for their arguments,
// before the VM type and the options are read from the vector; status 1
// when a file cannot be read or the variable holds what it may not.
void ExpandArgumentsOfFiles(Launch& launch, int commandLineCount) {
    if (!ExpandArgumentFiles(&launch.argumentCount, &launch.argumentVector, commandLineCount,
                             std::getenv("JDK_JAVA_OPTIONS"))) {
        std::exit(1);
    }
}

// The libraries that the VM library needs are looked up in the JRE's own
// library directory, and no longer in the current directory, where anyone
// could have planted a library of the same name. The directory's path is
// composed on the heap, so that no home is too long to be set.
void RestrictVmLibrarySearch(const Launch& launch) {
    SetLibrarySearchDirectory(FormatNewText(kVmLibraryBinFormat, launch.jreHome.text()));
}

// Steps 5 and 6: load the VM library and bind its entry points; status 6 on failure.
void BindVm(Launch& launch) {
    RestrictVmLibrarySearch(launch);
    int64_t start = 0;
    if (traceEnabled) start = ReadTimer();
    if (!LoadJavaVM(launch.vmLibraryPath.text(), &launch.entryPoints)) std::exit(6);
    if (traceEnabled) PrintTimingLine("%ld micro seconds to LoadJavaVM\n", start);
}

// Steps 7 and 8: the program name is argv[0] after its last separator; argv[0] then goes.
void TakeProgramName(Launch& launch) {
    const char* programPath = launch.argumentVector[0];
    const char* lastSeparator = std::strrchr(programPath, kDirSeparator);
    programName = lastSeparator != nullptr ? lastSeparator + 1 : programPath;
    launch.argumentVector++;
    launch.argumentCount--;
}

// Step 9: the default class path comes first among the VM options.
void SetDefaultClassPath() {
    const char* classPath = std::getenv("CLASSPATH");
    SetClassPathOption(classPath != nullptr ? ExpandClassPathWildcards(classPath) : ".");
}

// The trace listing of step 17.
void PrintLaunchListing(const Launch& launch, int64_t creationStart) {
    PrintTimingLine("%ld micro seconds to InitializeJVM\n", creationStart);
    std::printf("Main-Class is '%s'\n", launch.mainClassName != nullptr ? launch.mainClassName : "");
    std::printf("Apps' argc is %d\n", launch.argumentCount);
    for (int i = 0; i < launch.argumentCount; i++) {
        std::printf("    argv[%2d] = '%s'\n", i, launch.argumentVector[i]);
    }
}

// Leave: the VM goes first, then the launcher's own message, then the exit.
[[noreturn]] void LeaveLaunch(Launch& launch) {
    std::fflush(stdout);
    launch.vm->functions->DestroyJavaVM(launch.vm);
    if (launch.failureMessage != nullptr) ReportMessage(launch.failureMessage, true);
    std::exit(launch.exitStatus);
}

// Describe and leave: the VM prints the pending exception; no message of ours.
[[noreturn]] void DescribeAndLeave(Launch& launch) {
    std::fflush(stdout);
    launch.env->functions->ExceptionDescribe(launch.env);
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

// Step 14: -version and -showversion.
void HandleVersionRequests(Launch& launch) {
    if (!versionRequested && !showVersionRequested) return;
    PrintRuntimeVersion(launch.env, VersionStream::StandardError);
    if (ExceptionPending(launch)) DescribeAndLeave(launch);
    if (versionRequested) {
        launch.exitStatus = 0;
        LeaveLaunch(launch);
    }
    std::fprintf(stderr, "\n");
}

// Step 18: the main class, named on the command line or by the JAR's manifest.
void ResolveMainClass(Launch& launch) {
    launch.exitStatus = 1;
    jstring className;
    if (launch.jarFile != nullptr) {
        className = ReadJarMainClass(launch.env, launch.jarFile);
        if (ExceptionPending(launch)) DescribeAndLeave(launch);
        if (className == nullptr) {
            FailWith(launch, "Failed to load Main-Class manifest attribute from\n%s", launch.jarFile);
        }
    } else {
        className = MakeJavaString(launch.env, launch.mainClassName);
        if (className == nullptr) FailWith(launch, "Failed to load Main Class: %s", launch.mainClassName);
    }
    launch.mainClassName = launch.env->functions->GetStringUTFChars(launch.env, className, nullptr);
    if (launch.mainClassName == nullptr) DescribeAndLeave(launch);
    launch.mainClass = FindMainClass(launch.env, launch.mainClassName);
    if (launch.mainClass == nullptr) DescribeAndLeave(launch);
    launch.env->functions->ReleaseStringUTFChars(launch.env, className, launch.mainClassName);
}

// Step 19: a static main(String[]).
void FindMainMethod(Launch& launch) {
    launch.mainMethod = launch.env->functions->GetStaticMethodID(launch.env, launch.mainClass, "main",
                                                                 "([Ljava/lang/String;)V");
    if (launch.mainMethod != nullptr) return;
    if (ExceptionPending(launch)) DescribeAndLeave(launch);
    launch.failureMessage = "No main method found in specified class.";
    LeaveLaunch(launch);
}

// Step 20: main must be public; only the public bit is tested.
void RequirePublicMain(Launch& launch) {
    JNIEnv* env = launch.env;
    jobject method = env->functions->ToReflectedMethod(env, launch.mainClass, launch.mainMethod, JNI_TRUE);
    if (method == nullptr) DescribeAndLeave(launch);
    jmethodID getModifiers =
        env->functions->GetMethodID(env, env->functions->GetObjectClass(env, method), "getModifiers", "()I");
    if (ExceptionPending(launch)) DescribeAndLeave(launch);
    jint modifiers = env->functions->CallIntMethod(env, method, getModifiers);
    if ((modifiers & 1) == 0) {
        launch.failureMessage = "Main method not public.";
        LeaveLaunch(launch);
    }
}

// Steps 21 to 24: the arguments, the call of main, and the detach.
[[noreturn]] void RunMain(Launch& launch) {
    jobjectArray mainArgs = MakeJavaStringArray(launch.env, launch.argumentVector, launch.argumentCount);
    if (mainArgs == nullptr) DescribeAndLeave(launch);
    ReleaseDescriptorRows();
    std::fflush(stdout);
    launch.env->functions->CallStaticVoidMethod(launch.env, launch.mainClass, launch.mainMethod, mainArgs);
    if (ExceptionPending(launch)) DescribeAndLeave(launch);
    if (launch.vm->functions->DetachCurrentThread(launch.vm) != 0) {
        launch.failureMessage = "Could not detach main thread.";
        LeaveLaunch(launch);
    }
    launch.exitStatus = 0;
    LeaveLaunch(launch);
}

}  // namespace

void RunLaunchSequence(int argumentCount, char** argumentVector) {
    Launch launch;
    launch.argumentCount = argumentCount;
    launch.argumentVector = const_cast<ArgumentVector>(argumentVector);
    // A program may be started with no arguments at all, not even its own
    // name; every step relies on argv[0], so it is then the empty text.
    static const char* nameless[] = {"", nullptr};
    if (argumentCount < 1) {
        launch.argumentCount = 1;
        launch.argumentVector = nameless;
    }

    SwitchTraceOn();
    BuildJarsPath(launch.argumentVector[0]);
    ApplyPackaging(launch);
    ExpandArgumentsOfFiles(launch, argumentCount < 1 ? 0 : argumentCount - 1);
    PrepareRuntime(&launch.argumentCount, &launch.argumentVector, launch.jreHome, launch.vmLibraryPath,
                   &launch.vmType);
    BindVm(launch);
    TakeProgramName(launch);
    SetDefaultClassPath();
    if (!ParseLauncherOptions(&launch.argumentCount, &launch.argumentVector, &launch.jarFile,
                              &launch.mainClassName, &launch.exitStatus)) {
        std::exit(launch.exitStatus);
    }
    if (launch.jarFile != nullptr) SetClassPathOption(launch.jarFile);
    SetCommandProperty(launch.mainClassName, launch.jarFile, launch.argumentCount, launch.argumentVector);

    int64_t creationStart = 0;
    if (traceEnabled) creationStart = ReadTimer();
    if (!InitializeJVM(&launch.vm, &launch.env, &launch.entryPoints)) {
        ReportMessage("Could not create the Java virtual machine.", true);
        std::exit(1);
    }

    HandleVersionRequests(launch);
    if (launch.jarFile == nullptr && launch.mainClassName == nullptr) {
        PrintUsageText();
        LeaveLaunch(launch);
    }
    ReleaseKnownVmTable();
    if (traceEnabled) PrintLaunchListing(launch, creationStart);
    ResolveMainClass(launch);
    FindMainMethod(launch);
    RequirePublicMain(launch);
    RunMain(launch);
}
