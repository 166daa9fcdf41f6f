#include "invoke/vm_binding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/diagnostics.h"
#include "options/vm_option_list.h"
#include "platform/platform.h"

bool LoadJavaVM(const char* vmLibraryPath, VmEntryPointSet* entryPoints) {
    if (traceEnabled) std::printf("JVM path is %s\n", vmLibraryPath);
    void* library = LoadDynamicLibrary(vmLibraryPath);
    if (library == nullptr) {
        ReportFormattedMessage("Error loading: %s", vmLibraryPath, true);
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
