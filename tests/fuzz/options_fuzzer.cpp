// Fuzzes the command line from the runtime step to the creation of the VM:
// VM type selection (inside PrepareRuntime, with the input's jvm.cfg), the
// option parser and the VM option list, the steps of the launch sequence in
// between, and InitializeJVM with a stand-in for JNI_CreateJavaVM that
// reads every option it is given.
//
// Input: one flag byte, then texts separated by NUL bytes. The first text is
// the JRE's jvm.cfg; with flag bit 1 the next text is the value of
// JDK_ALTERNATE_VM; the texts after that are argv[1], argv[2] ... (argv[0]
// is the fixed program path <scratch>/bin/app). Flag bit 0 turns trace
// output on.
//
// The launcher ends the process on some paths (an alias that cannot be
// resolved, a type marked ERROR, no VM library for the chosen type). Its
// calls of exit are renamed to JlaunchFuzzExit, which jumps back here, so
// that one process can run input after input; see fuzz_support.h.
//
// Properties checked for every input, besides the sanitizers' own:
//   - PrepareRuntime returns or ends with status 1 or 4, never anything else;
//   - after it, the vector is argv[0] followed by a subsequence of the
//     arguments, null-terminated; the VM type is a text; the VM library
//     path fits its buffer;
//   - the parser ends with status 0 or 1, or goes on with at most one of
//     class and JAR set and the vector inside the one it was given;
//   - every option that reaches the VM is a text.
#include <jni.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "invoke/vm_binding.h"
#include "launcher/bounded_text.h"
#include "launcher/diagnostics.h"
#include "launcher/launcher_state.h"
#include "options/known_vm_table.h"
#include "options/launcher_options.h"
#include "options/vm_option_list.h"
#include "platform/platform.h"
#include "runtime/runtime_location.h"

namespace {

std::string jreHome;
std::string jvmCfgPath;
std::string programPath;

// What the guarded runtime step works on; it lives in the caller's frame.
struct RuntimeStep {
    int argumentCount;
    ArgumentVector argumentVector;
    PathText jreHome;
    PathText vmLibraryPath;
    const char* vmType;
};

void PrepareRuntimeStep(void* context) {
    RuntimeStep* step = static_cast<RuntimeStep*>(context);
    PrepareRuntime(&step->argumentCount, &step->argumentVector, step->jreHome, step->vmLibraryPath,
                   &step->vmType);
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
    FuzzCheck(step.argumentCount >= 1 && step.argumentVector[0] == given[0], "argv[0] stays first");
    FuzzCheck(step.argumentVector[step.argumentCount] == nullptr, "the vector ends with a null");
    size_t next = 1;
    for (int i = 1; i < step.argumentCount; i++) {
        while (next < given.size() && given[next] != step.argumentVector[i]) next++;
        FuzzCheck(next < given.size(), "the vector keeps the arguments in their order");
        next++;
    }
}

// Steps 7 to 13 of the launch sequence, as the launch runs them.
void ParseAndCreate(RuntimeStep& step) {
    const char* lastSeparator = std::strrchr(step.argumentVector[0], kDirSeparator);
    programName = lastSeparator != nullptr ? lastSeparator + 1 : step.argumentVector[0];
    int argumentCount = step.argumentCount - 1;
    ArgumentVector argumentVector = step.argumentVector + 1;
    ArgumentVector parsedFrom = argumentVector;
    SetClassPathOption(".");
    const char* jarFile = nullptr;
    const char* mainClassName = nullptr;
    int exitStatus = -1;
    if (!ParseLauncherOptions(&argumentCount, &argumentVector, &jarFile, &mainClassName, &exitStatus)) {
        FuzzCheck(exitStatus == 0 || exitStatus == 1, "the parser ends with status 0 or 1");
        return;
    }
    FuzzCheck(jarFile == nullptr || mainClassName == nullptr, "at most one of class and JAR");
    FuzzCheck(argumentCount >= 0 && argumentVector >= parsedFrom &&
                  argumentVector + argumentCount <= parsedFrom + (step.argumentCount - 1),
              "the application's arguments lie inside the vector");
    if (jarFile != nullptr) SetClassPathOption(jarFile);
    SetCommandProperty(mainClassName, jarFile, argumentCount, argumentVector);
    FuzzCheck(VmOptionList.count <= VmOptionList.capacity, "the option list is within its capacity");
    VmEntryPointSet entryPoints = {ReadOptionsAndRefuse, nullptr};
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    FuzzCheck(!InitializeJVM(&vm, &env, &entryPoints), "the stand-in VM refuses creation");
    FuzzCheck(VmOptionList.options == nullptr, "InitializeJVM releases the option array");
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

void ResetLaunchState() {
    versionRequested = false;
    showVersionRequested = false;
    jreDesignator = jreHome.c_str();
    ResetVmOptionList();
    ReleaseKnownVmTable();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceLauncherOutput();
    std::string scratch = FuzzScratchDirectory();
    jreHome = scratch + "/jre";
    jvmCfgPath = jreHome + "/lib/" + TargetArch() + "/jvm.cfg";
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

    traceEnabled = (data[0] & 1) != 0;
    ResetLaunchState();
    RuntimeStep step;
    step.argumentCount = static_cast<int>(given.size() - 1);
    step.argumentVector = given.data();
    step.vmType = nullptr;
    int status = RunCatchingExit(PrepareRuntimeStep, &step);
    given.pop_back();
    if (status < 0) {
        CheckSelection(step, given);
        ParseAndCreate(step);
    } else {
        FuzzCheck(status == 1 || status == 4, "the runtime step ends with status 1 or 4");
    }
    ResetLaunchState();
    ReleaseLauncherBlocks();
    unsetenv("JDK_ALTERNATE_VM");
    return 0;
}
