#include "invoke/java_objects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/diagnostics.h"

jstring MakeJavaString(JNIEnv* env, const char* text) {
    jsize length = static_cast<jsize>(std::strlen(text));
    jclass stringClass = env->functions->FindClass(env, "java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jmethodID fromBytes = env->functions->GetMethodID(env, stringClass, "<init>", "([B)V");
    if (fromBytes == nullptr) return nullptr;
    jbyteArray bytes = env->functions->NewByteArray(env, length);
    if (bytes == nullptr) return nullptr;
    env->functions->SetByteArrayRegion(env, bytes, 0, length, reinterpret_cast<const jbyte*>(text));
    jstring result = nullptr;
    if (env->functions->ExceptionOccurred(env) == nullptr) {
        result = static_cast<jstring>(env->functions->NewObject(env, stringClass, fromBytes, bytes));
    }
    env->functions->DeleteLocalRef(env, bytes);
    return result;
}

jobjectArray MakeJavaStringArray(JNIEnv* env, const char* const* texts, int count) {
    jclass stringClass = env->functions->FindClass(env, "java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jobjectArray array = env->functions->NewObjectArray(env, count, stringClass, nullptr);
    if (array == nullptr) return nullptr;
    for (int i = 0; i < count; i++) {
        jstring element = MakeJavaString(env, texts[i]);
        if (element == nullptr) return nullptr;
        env->functions->SetObjectArrayElement(env, array, i, element);
        env->functions->DeleteLocalRef(env, element);
    }
    return array;
}

jclass FindMainClass(JNIEnv* env, const char* name) {
    size_t size = std::strlen(name) + 1;
    char* internalName = static_cast<char*>(AllocOrDie(size));
    int64_t start = 0;
    if (traceEnabled) start = ReadTimer();
    for (size_t i = 0; i < size; i++) internalName[i] = name[i] == '.' ? '/' : name[i];
    jclass mainClass = env->functions->FindClass(env, internalName);
    std::free(internalName);
    if (traceEnabled) {
        PrintTimingLine("%ld micro seconds to load main class\n", start);
        std::printf("----_JAVA_LAUNCHER_DEBUG----\n");
    }
    return mainClass;
}

jstring ReadJarMainClass(JNIEnv* env, const char* jarFileName) {
    jclass jarFileClass = env->functions->FindClass(env, "java/util/jar/JarFile");
    if (jarFileClass == nullptr) return nullptr;
    jmethodID open = env->functions->GetMethodID(env, jarFileClass, "<init>", "(Ljava/lang/String;)V");
    if (open == nullptr) return nullptr;
    jstring name = MakeJavaString(env, jarFileName);
    if (name == nullptr) return nullptr;
    jobject jar = env->functions->NewObject(env, jarFileClass, open, name);
    if (jar == nullptr) return nullptr;
    jmethodID getManifest =
        env->functions->GetMethodID(env, jarFileClass, "getManifest", "()Ljava/util/jar/Manifest;");
    if (getManifest == nullptr) return nullptr;
    jobject manifest = env->functions->CallObjectMethod(env, jar, getManifest);
    if (manifest == nullptr) return nullptr;
    jmethodID getMainAttributes =
        env->functions->GetMethodID(env, env->functions->GetObjectClass(env, manifest), "getMainAttributes",
                                    "()Ljava/util/jar/Attributes;");
    if (getMainAttributes == nullptr) return nullptr;
    jobject attributes = env->functions->CallObjectMethod(env, manifest, getMainAttributes);
    if (attributes == nullptr) return nullptr;
    jmethodID getValue = env->functions->GetMethodID(env, env->functions->GetObjectClass(env, attributes),
                                                     "getValue", "(Ljava/lang/String;)Ljava/lang/String;");
    if (getValue == nullptr) return nullptr;
    jstring key = MakeJavaString(env, "Main-Class");
    if (key == nullptr) return nullptr;
    return static_cast<jstring>(env->functions->CallObjectMethod(env, attributes, getValue, key));
}

// Runtimes since Java 9 have no sun.misc.Version; java.lang.VersionProps
// prints the same text with print(true) (true: to the standard error stream).
// True when that class and method exist and print was called.
static bool PrintVersionWithVersionProps(JNIEnv* env) {
    jclass versionProps = env->functions->FindClass(env, "java/lang/VersionProps");
    if (versionProps == nullptr) return false;
    jmethodID print = env->functions->GetStaticMethodID(env, versionProps, "print", "(Z)V");
    if (print == nullptr) return false;
    env->functions->CallStaticVoidMethod(env, versionProps, print, JNI_TRUE);
    return true;
}

void PrintRuntimeVersion(JNIEnv* env) {
    std::fflush(stdout);
    jclass version = env->functions->FindClass(env, "sun/misc/Version");
    if (version == nullptr) {
        env->functions->ExceptionClear(env);
        if (PrintVersionWithVersionProps(env)) return;
        // Neither class: clear the newer lookup's failure and raise the
        // classic one again, so that the description names sun/misc/Version.
        env->functions->ExceptionClear(env);
        env->functions->FindClass(env, "sun/misc/Version");
        return;
    }
    jmethodID print = env->functions->GetStaticMethodID(env, version, "print", "()V");
    if (print == nullptr) return;
    env->functions->CallStaticVoidMethod(env, version, print);
}
