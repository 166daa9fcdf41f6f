// The floor of the start-up benchmark: the least a native program has to do
// to run a Java main through the JNI invocation interface. It loads the VM
// library, creates a VM with exactly the options it is given, finds the main
// class, calls its static main(String[]) and destroys the VM. Whatever the
// launcher spends beyond this program is the launcher's own cost.
//
//   jni_floor [--now] [--byte-strings] [--public-check] [--detach] <libjvm path> <class, with slashes>
//             <option count> <option>... <argument>...
//
// The switches make the floor do one thing as the launcher does it, to
// measure what that choice costs: --now loads the library with RTLD_NOW |
// RTLD_GLOBAL instead of the cheaper RTLD_LAZY; --byte-strings makes each
// argument with the String(byte[]) constructor (decoding by the platform's
// default charset) instead of NewStringUTF; --public-check asks the main
// method's reflected Method for its modifiers before the call; --detach
// detaches the main thread before destroying the VM (which then attaches it
// again).
// Exit status: 0 when main returned normally, 1 when it threw, 2 for a usage
// error, 3 when the library or its entry point is missing, 4 when the VM
// cannot be created, 5 when the class or its main is missing.
#include <dlfcn.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using CreateJavaVMFunction = jint(JNICALL*)(JavaVM**, void**, void*);

// What the command line asks for.
struct FloorRequest {
    int loadFlags;
    bool byteStrings;
    bool publicCheck;
    bool detach;
    const char* libraryPath;
    const char* mainClassName;
    int optionCount;
    char** optionTexts;
    int argumentCount;
    char** argumentTexts;
};

[[noreturn]] void Fail(int status, const char* what, const char* detail) {
    std::fprintf(stderr, "jni_floor: %s%s\n", what, detail != nullptr ? detail : "");
    std::exit(status);
}

FloorRequest ParseRequest(int argc, char** argv) {
    FloorRequest request = {RTLD_LAZY, false, false, false, nullptr, nullptr, 0, nullptr, 0, nullptr};
    int at = 1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; at++) {
        if (std::strcmp(argv[at], "--now") == 0) {
            request.loadFlags = RTLD_NOW | RTLD_GLOBAL;
        } else if (std::strcmp(argv[at], "--byte-strings") == 0) {
            request.byteStrings = true;
        } else if (std::strcmp(argv[at], "--public-check") == 0) {
            request.publicCheck = true;
        } else if (std::strcmp(argv[at], "--detach") == 0) {
            request.detach = true;
        } else {
            Fail(2, "unknown switch ", argv[at]);
        }
    }
    if (argc - at < 3) {
        Fail(2,
             "usage: jni_floor [--now] [--byte-strings] [--public-check] [--detach] <libjvm> <class> <option count>"
             " <option>... <arg>...",
             nullptr);
    }
    request.libraryPath = argv[at];
    request.mainClassName = argv[at + 1];
    request.optionCount = std::atoi(argv[at + 2]);
    at += 3;
    if (request.optionCount < 0 || request.optionCount > argc - at) Fail(2, "bad option count ", argv[at - 1]);
    request.optionTexts = argv + at;
    request.argumentTexts = argv + at + request.optionCount;
    request.argumentCount = argc - at - request.optionCount;
    return request;
}

CreateJavaVMFunction BindCreateJavaVM(const FloorRequest& request) {
    void* library = dlopen(request.libraryPath, request.loadFlags);
    if (library == nullptr) Fail(3, "cannot load ", dlerror());
    void* symbol = dlsym(library, "JNI_CreateJavaVM");
    if (symbol == nullptr) Fail(3, "no JNI_CreateJavaVM in ", request.libraryPath);
    return reinterpret_cast<CreateJavaVMFunction>(symbol);
}

// The options are handed over as they came; the VM only reads them.
JNIEnv* CreateVm(CreateJavaVMFunction createJavaVM, const FloorRequest& request, JavaVM** vm) {
    JavaVMOption* options =
        static_cast<JavaVMOption*>(std::calloc(static_cast<size_t>(request.optionCount) + 1, sizeof(JavaVMOption)));
    if (options == nullptr) Fail(4, "out of memory", nullptr);
    for (int i = 0; i < request.optionCount; i++) options[i].optionString = request.optionTexts[i];
    JavaVMInitArgs args;
    std::memset(&args, 0, sizeof args);
    args.version = JNI_VERSION_1_2;
    args.nOptions = request.optionCount;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (createJavaVM(vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) Fail(4, "cannot create the VM", nullptr);
    std::free(options);
    return env;
}

// A String from the text's bytes through String(byte[]).
jstring NewStringFromBytes(JNIEnv* env, jclass stringClass, jmethodID fromBytes, const char* text) {
    jsize length = static_cast<jsize>(std::strlen(text));
    jbyteArray bytes = env->NewByteArray(length);
    if (bytes == nullptr) return nullptr;
    env->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(text));
    jstring result = static_cast<jstring>(env->NewObject(stringClass, fromBytes, bytes));
    env->DeleteLocalRef(bytes);
    return result;
}

jobjectArray MakeArguments(JNIEnv* env, const FloorRequest& request) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jmethodID fromBytes = request.byteStrings ? env->GetMethodID(stringClass, "<init>", "([B)V") : nullptr;
    if (request.byteStrings && fromBytes == nullptr) return nullptr;
    jobjectArray array = env->NewObjectArray(request.argumentCount, stringClass, nullptr);
    for (int i = 0; array != nullptr && i < request.argumentCount; i++) {
        const char* text = request.argumentTexts[i];
        jstring element = request.byteStrings ? NewStringFromBytes(env, stringClass, fromBytes, text)
                                              : env->NewStringUTF(text);
        if (element == nullptr) return nullptr;
        env->SetObjectArrayElement(array, i, element);
        env->DeleteLocalRef(element);
    }
    return array;
}

// The public bit of the method's modifiers, read through its reflected Method.
bool MainIsPublic(JNIEnv* env, jclass mainClass, jmethodID mainMethod) {
    jobject method = env->ToReflectedMethod(mainClass, mainMethod, JNI_TRUE);
    jmethodID getModifiers =
        method != nullptr ? env->GetMethodID(env->GetObjectClass(method), "getModifiers", "()I") : nullptr;
    return getModifiers != nullptr && (env->CallIntMethod(method, getModifiers) & 1) != 0;
}

// Runs main; the status of the process that follows.
int RunMain(JNIEnv* env, const FloorRequest& request) {
    jclass mainClass = env->FindClass(request.mainClassName);
    jmethodID mainMethod =
        mainClass != nullptr ? env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V") : nullptr;
    if (mainMethod != nullptr && request.publicCheck && !MainIsPublic(env, mainClass, mainMethod)) return 5;
    jobjectArray arguments = mainMethod != nullptr ? MakeArguments(env, request) : nullptr;
    if (arguments == nullptr) {
        if (env->ExceptionOccurred() != nullptr) env->ExceptionDescribe();
        std::fprintf(stderr, "jni_floor: no main in %s\n", request.mainClassName);
        return 5;
    }
    env->CallStaticVoidMethod(mainClass, mainMethod, arguments);
    if (env->ExceptionOccurred() == nullptr) return 0;
    env->ExceptionDescribe();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    FloorRequest request = ParseRequest(argc, argv);
    CreateJavaVMFunction createJavaVM = BindCreateJavaVM(request);
    JavaVM* vm = nullptr;
    JNIEnv* env = CreateVm(createJavaVM, request, &vm);
    int status = RunMain(env, request);
    if (request.detach && vm->DetachCurrentThread() != JNI_OK) Fail(4, "cannot detach the main thread", nullptr);
    vm->DestroyJavaVM();
    return status;
}
