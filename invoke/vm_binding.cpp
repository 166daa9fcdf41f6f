#include "invoke/vm_binding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/diagnostics.h"
#include "options/vm_option_list.h"
#include "platform/platform.h"
#include "runtime/library_architecture.h"

// What follows "Error loading: <path>": the system's reason, and for a
// library of another architecture than the launcher's, the build that fits.
static void ReportLoadFailure(const char* vmLibraryPath, const char* reason) {
    if (reason[0] != '\0') std::fprintf(stderr, "%s\n", reason);
    LibraryArchitecture library = ReadLibraryArchitecture(vmLibraryPath);
    if (library.format == BinaryFormat::Unknown || FitsLauncher(library)) return;
    FixedText<64> libraryName;
    FixedText<64> launcherName;
    DescribeArchitecture(library, libraryName);
    DescribeArchitecture(LauncherArchitecture(), launcherName);
    const char* build = BuildForArchitecture(library);
    std::fprintf(stderr, "The library is built for %s, this launcher for %s: ", libraryName.text(),
                 launcherName.text());
    if (build != nullptr) {
        std::fprintf(stderr, "use %s.\n", build);
    } else {
        std::fprintf(stderr, "no build of the launcher loads it.\n");
    }
}

bool LoadJavaVM(const char* vmLibraryPath, VmEntryPointSet* entryPoints) {
    if (traceEnabled) std::printf("JVM path is %s\n", vmLibraryPath);
    FixedText<1024> reason;
    void* library = LoadDynamicLibrary(vmLibraryPath, reason);
    if (library == nullptr) {
        ReportFormattedMessage("Error loading: %s", vmLibraryPath, true);
        ReportLoadFailure(vmLibraryPath, reason.text());
        return false;
    }
    // Both lookups are made before either is tested; the library stays
    // loaded for the life of the process either way.
    entryPoints->createJavaVM =
        reinterpret_cast<CreateJavaVMFunction>(FindLibrarySymbol(library, "JNI_CreateJavaVM"));
    entryPoints->getDefaultJavaVMInitArgs = reinterpret_cast<GetDefaultJavaVMInitArgsFunction>(
        FindLibrarySymbol(library, "JNI_GetDefaultJavaVMInitArgs"));
    if (entryPoints->createJavaVM == nullptr || entryPoints->getDefaultJavaVMInitArgs == nullptr) {
        ReportFormattedMessage("Error: can't find JNI interfaces in: %s", vmLibraryPath, true);
        return false;
    }
    return true;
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

bool InitializeJVM(JavaVM** vm, JNIEnv** env, const VmEntryPointSet* entryPoints) {
    JavaVMInitArgs args;
    std::memset(&args, 0, sizeof args);
    args.version = JNI_VERSION_1_2;
    args.nOptions = VmOptionList.count;
    args.options = VmOptionList.options;
    args.ignoreUnrecognized = JNI_FALSE;
    if (traceEnabled) PrintCreationArguments(args);
    // The VM may print while it starts: what the launcher buffered comes first.
    std::fflush(stdout);
    jint result = entryPoints->createJavaVM(vm, reinterpret_cast<void**>(env), &args);
    std::free(VmOptionList.options);
    VmOptionList.options = nullptr;
    return result == JNI_OK;
}
