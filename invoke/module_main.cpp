/*
 * Finds the class to run in a module of the boot layer by calling the Java module API through JNI.
 * FindModuleMainClass looks up the module, takes the class name from the caller or else from the
 * module's descriptor, and loads that class from the module. Both lookups answer with a
 * java.util.Optional, which ValueOf unwraps so that an empty answer and a failed call lead to
 * different results. ModuleSearchFailureMessage turns a result other than Found into text.
 */
#include "invoke/module_main.h"

#include <cstring>

#include "invoke/java_objects.h"
#include "base/diagnostics.h"
#include "base/texts.h"

namespace {

// The calls of java.util.Optional, looked up once.
struct OptionalCalls {
    jmethodID isPresent;
    jmethodID get;
};

// The method IDs outlast the local class reference, because a class of the bootstrap loader such
// as Optional is not unloaded. On false, the IDs in *calls must not be used.
bool FindOptionalCalls(JNIEnv* env, OptionalCalls* calls) {
    jclass optionalClass = env->functions->FindClass(env, "java/util/Optional");
    if (optionalClass == nullptr) return false;
    calls->isPresent = env->functions->GetMethodID(env, optionalClass, "isPresent", "()Z");
    if (calls->isPresent == nullptr) return false;
    calls->get = env->functions->GetMethodID(env, optionalClass, "get", "()Ljava/lang/Object;");
    return calls->get != nullptr;
}

// The value of an Optional, or null: *failed tells a failed call from an empty Optional.
jobject ValueOf(JNIEnv* env, const OptionalCalls& calls, jobject optional, bool* failed) {
    *failed = true;
    // A null here is the failure of the call that should have made the Optional, so *failed stays
    // true.
    if (optional == nullptr) return nullptr;
    jboolean present = env->functions->CallBooleanMethod(env, optional, calls.isPresent);
    // The boolean means nothing when the call threw, so the exception is checked before it is
    // read.
    if (env->functions->ExceptionOccurred(env) != nullptr) return nullptr;
    *failed = false;
    if (!present) return nullptr;
    // Optional.get() does not return null for a present value, so a null here means that the call
    // itself failed.
    jobject value = env->functions->CallObjectMethod(env, optional, calls.get);
    *failed = value == nullptr;
    return value;
}

// Optional<Module> of ModuleLayer.boot().findModule(name); null on failure.
jobject FindBootModule(JNIEnv* env, const char* moduleName) {
    jobject layer = CallStaticObjectOf(env, "java/lang/ModuleLayer", "boot", "()Ljava/lang/ModuleLayer;");
    jstring name = layer != nullptr ? MakeJavaString(env, moduleName) : nullptr;
    // One test covers both failures: without a layer no string is made, and the name is null as
    // well.
    if (name == nullptr) return nullptr;
    return CallObjectOf(env, layer, "findModule", "(Ljava/lang/String;)Ljava/util/Optional;", name);
}

// Optional<String> of module.getDescriptor().mainClass(); null on failure.
jobject DescriptorMainClass(JNIEnv* env, jobject module) {
    jobject descriptor = CallObjectOf(env, module, "getDescriptor", "()Ljava/lang/module/ModuleDescriptor;");
    return CallObjectOf(env, descriptor, "mainClass", "()Ljava/util/Optional;");
}

// A heap copy of a Java string's modified UTF-8; null on failure.
const char* CopyOfString(JNIEnv* env, jstring string) {
    const char* chars = env->functions->GetStringUTFChars(env, string, nullptr);
    if (chars == nullptr) return nullptr;
    const char* copy = CopyText(chars);
    env->functions->ReleaseStringUTFChars(env, string, chars);
    return copy;
}

// Class.forName(module, name): the class, or null (with no exception) when
// the module has none of that name.
jclass LoadFromModule(JNIEnv* env, jobject module, const char* className) {
    jstring name = MakeJavaString(env, className);
    // The caller tells this null from that of a missing class by asking whether an exception is
    // pending.
    if (name == nullptr) return nullptr;
    // This forName does not initialize the class, so its static initializer does not run during
    // the search.
    return static_cast<jclass>(CallStaticObjectOf(env, "java/lang/Class", "forName",
                                                  "(Ljava/lang/Module;Ljava/lang/String;)Ljava/lang/Class;", module,
                                                  name));
}

}  // namespace

// *className must be set on entry, to a name or to null. A name given is kept and the descriptor
// is not read; a null is replaced only when the descriptor names a class, so it is still null
// after ModuleNotFound or NoMainClass.
ModuleMainSearch FindModuleMainClass(JNIEnv* env, const char* moduleName, const char** className,
                                     jclass* mainClass) {
    *mainClass = nullptr;
    OptionalCalls optional;
    if (!FindOptionalCalls(env, &optional)) return ModuleMainSearch::ExceptionPending;
    bool failed = false;
    jobject module = ValueOf(env, optional, FindBootModule(env, moduleName), &failed);
    if (failed) return ModuleMainSearch::ExceptionPending;
    if (module == nullptr) return ModuleMainSearch::ModuleNotFound;
    if (*className == nullptr) {
        jobject name = ValueOf(env, optional, DescriptorMainClass(env, module), &failed);
        if (failed) return ModuleMainSearch::ExceptionPending;
        if (name == nullptr) return ModuleMainSearch::NoMainClass;
        *className = CopyOfString(env, static_cast<jstring>(name));
        if (*className == nullptr) return ModuleMainSearch::ExceptionPending;
    }
    *mainClass = LoadFromModule(env, module, *className);
    if (*mainClass != nullptr) return ModuleMainSearch::Found;
    // A null class alone does not tell the cause: with an exception pending the load failed,
    // without one the module has no such class.
    return env->functions->ExceptionOccurred(env) != nullptr ? ModuleMainSearch::ExceptionPending
                                                             : ModuleMainSearch::ClassNotFound;
}

// className is read for ClassNotFound alone, a result reached only once a name is known, so it may
// be null for the others. For a module "app.core" without a main class the advice ends in
// "app.core/<class>".
const char* ModuleSearchFailureMessage(ModuleMainSearch search, const char* moduleName, const char* className) {
    switch (search) {
        case ModuleMainSearch::ModuleNotFound:
            return FormatNewText("Error: module %s not found in the boot layer", moduleName);
        case ModuleMainSearch::NoMainClass:
            return FormatNewText("Error: module %s has no main class; name one as %s/<class>", moduleName,
                                 moduleName);
        case ModuleMainSearch::ClassNotFound:
            return FormatNewText("Error: could not find the main class %s in module %s", className, moduleName);
        default:
            // A failed JNI call that left no exception for the VM to describe.
            return FormatNewText("Error: could not find the main class of module %s", moduleName);
    }
}
