// Fuzzes the command line from the runtime steps to the creation of the VM:
// the runtime's jvm.cfg (the input's), VM type selection and the VM library
// path, the option parser and the VM option list, the steps of the launch
// sequence in between, and InitializeJVM with a stand-in for
// JNI_CreateJavaVM that reads every option it is given.
//
// Input: one flag byte, then texts separated by NUL bytes. The first text is
// the JRE's jvm.cfg; with flag bit 1 the next text is the value of
// JDK_ALTERNATE_VM; the texts after that are argv[1], argv[2] ... (argv[0]
// is the fixed program path <scratch>/bin/app). Flag bit 0 turns trace
// output on.
//
// Properties checked for every input, besides the sanitizers' own:
//   - the runtime steps go on or end the launch with status 1 or 4, never
//     anything else;
//   - after it, the vector is argv[0] followed by a subsequence of the
//     arguments, null-terminated; the VM type is a text; the VM library
//     path fits its buffer;
//   - the parser asks for a help text, or goes on with at most one of class
//     and JAR set and the vector inside the one it was given;
//   - every option that reaches the VM is a text.
#include <jni.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "invoke/vm_binding.h"
#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "runtime/known_vm_table.h"
#include "options/launcher_options.h"
#include "options/vm_option_list.h"
#include "options/vm_type_selection.h"
#include "platform/platform.h"
#include "runtime/runtime_layout.h"
#include "runtime/runtime_location.h"

namespace {

std::string jreHome;
std::string jvmCfgPath;
std::string programPath;

// What the runtime steps work on, as the launch sequence holds it.
struct RuntimeStep {
    Arguments arguments;
    PathText jreHome;
    KnownVmTable knownVms;
    PathText vmLibraryPath;
    const char* vmType;
};

// The runtime steps of the launch sequence, in its order; the first outcome
// that ends the launch.
StepOutcome PrepareRuntime(RuntimeStep& step) {
    StepOutcome outcome = LocateRuntime({nullptr, nullptr}, ClassifyDesignation(jreHome.c_str(), kNativePathStyle), nullptr,
                                        step.jreHome);
    if (!outcome.failed) outcome = ReadKnownVms(step.jreHome.text(), &step.knownVms);
    if (!outcome.failed) outcome = SelectVmType(step.knownVms, &step.arguments, &step.vmType);
    if (!outcome.failed) outcome = LocateVmLibrary(step.jreHome.text(), step.vmType, step.vmLibraryPath);
    return outcome;
}

// The VM's side of the creation: reads every option text it is handed.
jint JNICALL ReadOptionsAndRefuse(JavaVM**, void**, void* arguments) {
    const JavaVMInitArgs* initArgs = static_cast<const JavaVMInitArgs*>(arguments);
    FuzzCheck(initArgs->version == JNI_VERSION_1_2, "the VM is asked for JNI 1.2");
    FuzzCheck(initArgs->nOptions >= 1, "the class path option is always there");
    size_t total = 0;
    for (int i = 0; i < initArgs->nOptions; i++) {
        FuzzCheck(initArgs->options[i].optionString != nullptr, "every option is a text");
        total += std::strlen(initArgs->options[i].optionString);
    }
    FuzzCheck(total > 0, "the options are not all empty");
    return JNI_ERR;
}

// The new vector keeps argv[0] and some of the other entries, in order.
void CheckSelection(const RuntimeStep& step, const std::vector<const char*>& given) {
    FuzzCheck(step.vmType != nullptr, "a VM type is chosen");
    FuzzCheck(step.vmLibraryPath.length() < step.vmLibraryPath.capacity(), "the VM library path fits");
    const Arguments& arguments = step.arguments;
    FuzzCheck(arguments.count >= 1 && arguments.vector[0] == given[0], "argv[0] stays first");
    FuzzCheck(arguments.vector[arguments.count] == nullptr, "the vector ends with a null");
    size_t next = 1;
    for (int i = 1; i < arguments.count; i++) {
        while (next < given.size() && given[next] != arguments.vector[i]) next++;
        FuzzCheck(next < given.size(), "the vector keeps the arguments in their order");
        next++;
    }
}

// From dropping argv[0] to the creation of the VM, as the launch runs them.
void ParseAndCreate(RuntimeStep& step) {
    Arguments given = {step.arguments.count - 1, step.arguments.vector + 1};
    VmOptionList vmOptions;
    SetClassPathOption(&vmOptions, ".");
    ParsedCommandLine parsed = ParseLauncherOptions(given, &vmOptions);
    if (parsed.request != LauncherRequest::Launch) {
        FuzzCheck(parsed.request != LauncherRequest::MissingClassPath || parsed.optionLackingValue != nullptr,
                  "a class path option without its path is named");
        ReleaseVmOptionList(&vmOptions);
        return;
    }
    const char* jarFile = parsed.jarFile;
    const char* mainClassName = parsed.mainClassName;
    Arguments application = parsed.applicationArguments;
    FuzzCheck(jarFile == nullptr || mainClassName == nullptr, "at most one of class and JAR");
    FuzzCheck(application.count >= 0 && application.vector >= given.vector &&
                  application.vector + application.count <= given.vector + given.count,
              "the application's arguments lie inside the vector");
    if (jarFile != nullptr) SetClassPathOption(&vmOptions, jarFile);
    SetCommandProperty(&vmOptions, mainClassName, jarFile, application.count, application.vector);
    FuzzCheck(vmOptions.count <= vmOptions.capacity, "the option list is within its capacity");
    VmEntryPointSet entryPoints = {ReadOptionsAndRefuse, nullptr};
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    FuzzCheck(!InitializeJVM(&vmOptions, &entryPoints, &vm, &env), "the stand-in VM refuses creation");
    FuzzCheck(vmOptions.options == nullptr, "InitializeJVM releases the option array");
}

// Splits the input into the jvm.cfg text, JDK_ALTERNATE_VM and the arguments.
void SplitInput(const uint8_t* data, size_t size, std::vector<std::string>* texts) {
    size_t start = 1;
    for (size_t at = 1; at <= size; at++) {
        if (at == size || data[at] == 0) {
            texts->emplace_back(reinterpret_cast<const char*>(data) + start, at - start);
            start = at + 1;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceLauncherOutput();
    std::string scratch = FuzzScratchDirectory();
    jreHome = scratch + "/jre";
    jvmCfgPath = jreHome + "/lib/" + kTargetArch + "/jvm.cfg";
    programPath = scratch + "/bin/app";
    // A JRE home by its marker, with a VM library (a mere file: nothing loads it) for the type server.
    TouchFuzzFile(jreHome + "/lib/libjava.so");
    TouchFuzzFile(jreHome + "/lib/server/libjvm.so");
    unsetenv("JDK_ALTERNATE_VM");
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<std::string> texts;
    SplitInput(data, size, &texts);
    WriteFuzzFile(jvmCfgPath, reinterpret_cast<const uint8_t*>(texts[0].data()), texts[0].size());
    size_t firstArgument = 1;
    if ((data[0] & 2) != 0 && texts.size() > 1) {
        setenv("JDK_ALTERNATE_VM", texts[1].c_str(), 1);
        firstArgument = 2;
    }
    std::vector<const char*> given = {programPath.c_str()};
    for (size_t i = firstArgument; i < texts.size(); i++) given.push_back(texts[i].c_str());
    given.push_back(nullptr);

    processTraceEnabled = (data[0] & 1) != 0;
    RuntimeStep step;
    step.arguments = {static_cast<int>(given.size() - 1), given.data()};
    step.vmType = nullptr;
    StepOutcome outcome = PrepareRuntime(step);
    given.pop_back();
    if (!outcome.failed) {
        CheckSelection(step, given);
        ParseAndCreate(step);
    } else {
        FuzzCheck(outcome.status == 1 || outcome.status == 4, "the runtime steps end with status 1 or 4");
        FuzzCheck(outcome.message != nullptr, "an ending runtime step has its message");
    }
    ReleaseKnownVmTable(&step.knownVms);
    ReleaseLauncherBlocks();
    unsetenv("JDK_ALTERNATE_VM");
    return 0;
}
