/*
 * Lists the runtime's system modules by walking java.lang.module through JNI. PrintSystemModules
 * first copies the text of each module to the heap, then sorts the copies with CompareByName and
 * prints them, so a call that fails on the way leaves no partial list on the output.
 */
#include "invoke/module_listing.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "invoke/java_objects.h"

namespace {

// Orders "name@version" texts by their names, which are unique: a name
// that begins another comes first ("java.se" before "java.se.ee").
int CompareByName(const void* left, const void* right) {
    const char* a = *static_cast<const char* const*>(left);
    const char* b = *static_cast<const char* const*>(right);
    // The version takes no part in the order. "java.se@25" has a name of 7 characters and
    // "java.se.ee@25" one of 10: the first 7 match, so 7 - 10 = -3 puts "java.se" first.
    size_t aName = std::strcspn(a, "@");
    size_t bName = std::strcspn(b, "@");
    int order = std::strncmp(a, b, aName < bName ? aName : bName);
    return order != 0 ? order : static_cast<int>(aName) - static_cast<int>(bName);
}

}  // namespace

bool PrintSystemModules(JNIEnv* env) {
    jobject finder =
        CallStaticObjectOf(env, "java/lang/module/ModuleFinder", "ofSystem", "()Ljava/lang/module/ModuleFinder;");
    jobject modules = CallObjectOf(env, finder, "findAll", "()Ljava/util/Set;");
    jobjectArray references = static_cast<jobjectArray>(CallObjectOf(env, modules, "toArray", "()[Ljava/lang/Object;"));
    if (references == nullptr) return false;
    jsize count = env->functions->GetArrayLength(env, references);
    // The extra slot keeps the size above zero even for an empty array.
    char** names = static_cast<char**>(AllocOrDie(sizeof(char*) * (static_cast<size_t>(count) + 1)));
    for (jsize i = 0; i < count; i++) {
        jobject reference = env->functions->GetObjectArrayElement(env, references, i);
        jobject descriptor = CallObjectOf(env, reference, "descriptor", "()Ljava/lang/module/ModuleDescriptor;");
        jstring text = static_cast<jstring>(CallObjectOf(env, descriptor, "toNameAndVersion", "()Ljava/lang/String;"));
        const char* chars = text != nullptr ? env->functions->GetStringUTFChars(env, text, nullptr) : nullptr;
        if (chars == nullptr) return false;
        names[i] = CopyText(chars);
        env->functions->ReleaseStringUTFChars(env, text, chars);
        // Each turn makes three local references; deleting them here keeps their number from
        // growing with the module count.
        env->functions->DeleteLocalRef(env, text);
        env->functions->DeleteLocalRef(env, descriptor);
        env->functions->DeleteLocalRef(env, reference);
    }
    std::qsort(names, static_cast<size_t>(count), sizeof(char*), CompareByName);
    for (jsize i = 0; i < count; i++) WriteHelpText("%s\n", names[i]);
    return true;
}
