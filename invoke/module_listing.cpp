#include "invoke/module_listing.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"

namespace {

// Orders "name@version" texts by their names, then by the whole text.
int CompareByName(const void* left, const void* right) {
    const char* a = *static_cast<const char* const*>(left);
    const char* b = *static_cast<const char* const*>(right);
    size_t aName = std::strcspn(a, "@");
    size_t bName = std::strcspn(b, "@");
    int order = std::strncmp(a, b, aName < bName ? aName : bName);
    if (order != 0) return order;
    if (aName != bName) return aName < bName ? -1 : 1;
    return std::strcmp(a, b);
}

// The modules of ModuleFinder.ofSystem().findAll() as an Object[]; null on failure.
jobjectArray SystemModuleReferences(JNIEnv* env) {
    jclass finderClass = env->functions->FindClass(env, "java/lang/module/ModuleFinder");
    if (finderClass == nullptr) return nullptr;
    jmethodID ofSystem =
        env->functions->GetStaticMethodID(env, finderClass, "ofSystem", "()Ljava/lang/module/ModuleFinder;");
    if (ofSystem == nullptr) return nullptr;
    jobject finder = env->functions->CallStaticObjectMethod(env, finderClass, ofSystem);
    if (finder == nullptr) return nullptr;
    jmethodID findAll = env->functions->GetMethodID(env, finderClass, "findAll", "()Ljava/util/Set;");
    if (findAll == nullptr) return nullptr;
    jobject modules = env->functions->CallObjectMethod(env, finder, findAll);
    if (modules == nullptr) return nullptr;
    jclass setClass = env->functions->FindClass(env, "java/util/Set");
    if (setClass == nullptr) return nullptr;
    jmethodID toArray = env->functions->GetMethodID(env, setClass, "toArray", "()[Ljava/lang/Object;");
    if (toArray == nullptr) return nullptr;
    return static_cast<jobjectArray>(env->functions->CallObjectMethod(env, modules, toArray));
}

// reference.descriptor().toNameAndVersion() as a new heap text; null on failure.
char* NameAndVersion(JNIEnv* env, jobject reference, jmethodID descriptor, jmethodID toNameAndVersion) {
    jobject moduleDescriptor = env->functions->CallObjectMethod(env, reference, descriptor);
    if (moduleDescriptor == nullptr) return nullptr;
    jstring text = static_cast<jstring>(env->functions->CallObjectMethod(env, moduleDescriptor, toNameAndVersion));
    if (text == nullptr) return nullptr;
    const char* chars = env->functions->GetStringUTFChars(env, text, nullptr);
    if (chars == nullptr) return nullptr;
    char* copy = CopyText(chars);
    env->functions->ReleaseStringUTFChars(env, text, chars);
    env->functions->DeleteLocalRef(env, text);
    env->functions->DeleteLocalRef(env, moduleDescriptor);
    return copy;
}

}  // namespace

bool PrintSystemModules(JNIEnv* env) {
    jobjectArray references = SystemModuleReferences(env);
    if (references == nullptr) return false;
    jclass referenceClass = env->functions->FindClass(env, "java/lang/module/ModuleReference");
    if (referenceClass == nullptr) return false;
    jmethodID descriptor =
        env->functions->GetMethodID(env, referenceClass, "descriptor", "()Ljava/lang/module/ModuleDescriptor;");
    if (descriptor == nullptr) return false;
    jclass descriptorClass = env->functions->FindClass(env, "java/lang/module/ModuleDescriptor");
    if (descriptorClass == nullptr) return false;
    jmethodID toNameAndVersion =
        env->functions->GetMethodID(env, descriptorClass, "toNameAndVersion", "()Ljava/lang/String;");
    if (toNameAndVersion == nullptr) return false;
    jsize count = env->functions->GetArrayLength(env, references);
    char** names = static_cast<char**>(AllocOrDie(sizeof(char*) * (static_cast<size_t>(count) + 1)));
    for (jsize i = 0; i < count; i++) {
        jobject reference = env->functions->GetObjectArrayElement(env, references, i);
        if (reference == nullptr) return false;
        names[i] = NameAndVersion(env, reference, descriptor, toNameAndVersion);
        if (names[i] == nullptr) return false;
        env->functions->DeleteLocalRef(env, reference);
    }
    std::qsort(names, static_cast<size_t>(count), sizeof(char*), CompareByName);
    for (jsize i = 0; i < count; i++) WriteHelpText("%s\n", names[i]);
    return true;
}
