#include "invoke/vm_binding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "base/texts.h"
#include "platform/platform.h"
#include "runtime/library_architecture.h"

// The line that tells a library of another architecture than the
// launcher's, and the build that loads it; null for a library that fits or
// whose format is not known.
static const char* DescribeArchitectureMismatch(const char* vmLibraryPath) {
    LibraryArchitecture library = ReadLibraryArchitecture(vmLibraryPath);
    if (library.format == BinaryFormat::Unknown || FitsLauncher(library)) return nullptr;
    FixedText<64> libraryName;
    FixedText<64> launcherName;
    DescribeArchitecture(library, libraryName);
    DescribeArchitecture(LauncherArchitecture(), launcherName);
    const char* build = BuildForArchitecture(library);
    if (build != nullptr) {
        return FormatNewText("The library is built for %s, this launcher for %s: use %s.", libraryName.text(),
                             launcherName.text(), build);
    }
    return FormatNewText("The library is built for %s, this launcher for %s: no build of the launcher loads it.",
                         libraryName.text(), launcherName.text());
}

// "Error loading: <path>", then the system's reason, then for a library of
// another architecture the build that fits, each on a line of its own.
static const char* LoadFailureMessage(const char* vmLibraryPath, const char* reason) {
    const char* message = FormatNewText("Error loading: %s", vmLibraryPath);
    if (reason[0] != '\0') message = JoinLines(message, reason);
    const char* mismatch = DescribeArchitectureMismatch(vmLibraryPath);
    if (mismatch != nullptr) message = JoinLines(message, mismatch);
    return message;
}

StepOutcome LoadJavaVM(const char* vmLibraryPath, VmEntryPointSet* entryPoints) {
    if (processTraceEnabled) std::printf("JVM path is %s\n", vmLibraryPath);
    const char* reason = "";
    void* library = LoadDynamicLibrary(vmLibraryPath, &reason);
    if (library == nullptr) {
        return EndWith(kExitVmLibraryNotLoaded, LoadFailureMessage(vmLibraryPath, reason));
    }
    // Both lookups are made before either is tested; the library stays
    // loaded for the life of the process either way.
    entryPoints->createJavaVM =
        reinterpret_cast<CreateJavaVMFunction>(FindLibrarySymbol(library, "JNI_CreateJavaVM"));
    entryPoints->getDefaultJavaVMInitArgs = reinterpret_cast<GetDefaultJavaVMInitArgsFunction>(
        FindLibrarySymbol(library, "JNI_GetDefaultJavaVMInitArgs"));
    if (entryPoints->createJavaVM == nullptr || entryPoints->getDefaultJavaVMInitArgs == nullptr) {
        return EndWith(kExitVmLibraryNotLoaded, FormatNewText("Error: can't find JNI interfaces in: %s", vmLibraryPath));
    }
    return Proceed();
}

// The "JavaVM args:" listing of the trace.
static void PrintCreationArguments(const JavaVMInitArgs& args) {
    std::printf("JavaVM args:\n    ");
    std::printf("version 0x%08lx, ", static_cast<unsigned long>(args.version));
    std::printf("ignoreUnrecognized is %s, ", args.ignoreUnrecognized ? "JNI_TRUE" : "JNI_FALSE");
    std::printf("nOptions is %ld\n", static_cast<long>(args.nOptions));
    for (int i = 0; i < args.nOptions; i++) {
        std::printf("    option[%2d] = '%s'\n", i, args.options[i].optionString);
    }
}

bool InitializeJVM(VmOptionList* vmOptions, const VmEntryPointSet* entryPoints, JavaVM** vm, JNIEnv** env) {
    JavaVMInitArgs args;
    std::memset(&args, 0, sizeof args);
    args.version = JNI_VERSION_1_2;
    args.nOptions = vmOptions->count;
    args.options = vmOptions->options;
    args.ignoreUnrecognized = JNI_FALSE;
    if (processTraceEnabled) PrintCreationArguments(args);
    // The VM may print while it starts: what the launcher buffered comes first.
    std::fflush(stdout);
    jint result = entryPoints->createJavaVM(vm, reinterpret_cast<void**>(env), &args);
    ReleaseVmOptionList(vmOptions);
    return result == JNI_OK;
}
