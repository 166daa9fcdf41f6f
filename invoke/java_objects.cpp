#include "invoke/java_objects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/diagnostics.h"

jstring MakeJavaString(JNIEnv* env, const char* text) {
    jsize length = static_cast<jsize>(std::strlen(text));
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jmethodID fromBytes = env->GetMethodID(stringClass, "<init>", "([B)V");
    if (fromBytes == nullptr) return nullptr;
    jbyteArray bytes = env->NewByteArray(length);
    if (bytes == nullptr) return nullptr;
    env->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(text));
    jstring result = nullptr;
    if (env->ExceptionOccurred() == nullptr) {
        result = static_cast<jstring>(env->NewObject(stringClass, fromBytes, bytes));
    }
    env->DeleteLocalRef(bytes);
    return result;
}

jobjectArray MakeJavaStringArray(JNIEnv* env, const char* const* texts, int count) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jobjectArray array = env->NewObjectArray(count, stringClass, nullptr);
    if (array == nullptr) return nullptr;
    for (int i = 0; i < count; i++) {
        jstring element = MakeJavaString(env, texts[i]);
        if (element == nullptr) return nullptr;
        env->SetObjectArrayElement(array, i, element);
        env->DeleteLocalRef(element);
    }
    return array;
}

jclass FindMainClass(JNIEnv* env, const char* name) {
    size_t size = std::strlen(name) + 1;
    char* internalName = static_cast<char*>(AllocOrDie(size));
    int64_t start = 0;
    if (traceEnabled) start = ReadTimer();
    for (size_t i = 0; i < size; i++) internalName[i] = name[i] == '.' ? '/' : name[i];
    jclass mainClass = env->FindClass(internalName);
    std::free(internalName);
    if (traceEnabled) {
        PrintTimingLine("%ld micro seconds to load main class\n", start);
        std::printf("----_JAVA_LAUNCHER_DEBUG----\n");
    }
    return mainClass;
}

jstring ReadJarMainClass(JNIEnv* env, const char* jarFileName) {
    jclass jarFileClass = env->FindClass("java/util/jar/JarFile");
    if (jarFileClass == nullptr) return nullptr;
    jmethodID open = env->GetMethodID(jarFileClass, "<init>", "(Ljava/lang/String;)V");
    if (open == nullptr) return nullptr;
    jstring name = MakeJavaString(env, jarFileName);
    if (name == nullptr) return nullptr;
    jobject jar = env->NewObject(jarFileClass, open, name);
    if (jar == nullptr) return nullptr;
    jmethodID getManifest = env->GetMethodID(jarFileClass, "getManifest", "()Ljava/util/jar/Manifest;");
    if (getManifest == nullptr) return nullptr;
    jobject manifest = env->CallObjectMethod(jar, getManifest);
    if (manifest == nullptr) return nullptr;
    jmethodID getMainAttributes =
        env->GetMethodID(env->GetObjectClass(manifest), "getMainAttributes", "()Ljava/util/jar/Attributes;");
    if (getMainAttributes == nullptr) return nullptr;
    jobject attributes = env->CallObjectMethod(manifest, getMainAttributes);
    if (attributes == nullptr) return nullptr;
    jmethodID getValue =
        env->GetMethodID(env->GetObjectClass(attributes), "getValue", "(Ljava/lang/String;)Ljava/lang/String;");
    if (getValue == nullptr) return nullptr;
    jstring key = MakeJavaString(env, "Main-Class");
    if (key == nullptr) return nullptr;
    return static_cast<jstring>(env->CallObjectMethod(attributes, getValue, key));
}

// Runtimes since Java 9 have no sun.misc.Version; java.lang.VersionProps
// prints the same text with print(true) (true: to the standard error stream).
// True when that class and method exist and print was called.
static bool PrintVersionWithVersionProps(JNIEnv* env) {
    jclass versionProps = env->FindClass("java/lang/VersionProps");
    if (versionProps == nullptr) return false;
    jmethodID print = env->GetStaticMethodID(versionProps, "print", "(Z)V");
    if (print == nullptr) return false;
    env->CallStaticVoidMethod(versionProps, print, JNI_TRUE);
    return true;
}

void PrintRuntimeVersion(JNIEnv* env) {
    std::fflush(stdout);
    jclass version = env->FindClass("sun/misc/Version");
    if (version == nullptr) {
        env->ExceptionClear();
        if (PrintVersionWithVersionProps(env)) return;
        // Neither class: clear the newer lookup's failure and raise the
        // classic one again, so that the description names sun/misc/Version.
        env->ExceptionClear();
        env->FindClass("sun/misc/Version");
        return;
    }
    jmethodID print = env->GetStaticMethodID(version, "print", "()V");
    if (print == nullptr) return;
    env->CallStaticVoidMethod(version, print);
}
