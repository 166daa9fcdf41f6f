#include "invoke/java_objects.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "platform/platform.h"
#include "platform/trace_timer.h"

namespace {

// The String(byte[]) constructor and its class, looked up once for many texts.
struct StringFromBytes {
    jclass stringClass;
    jmethodID constructor;
};

bool FindStringFromBytes(JNIEnv* env, StringFromBytes* found) {
    found->stringClass = env->functions->FindClass(env, "java/lang/String");
    if (found->stringClass == nullptr) return false;
    found->constructor = env->functions->GetMethodID(env, found->stringClass, "<init>", "([B)V");
    return found->constructor != nullptr;
}

bool IsAscii(const char* text) {
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; c++) {
        if (*c >= 0x80) return false;
    }
    return true;
}

// A String decoded from the text's bytes by the platform's default charset.
jstring DecodeBytes(JNIEnv* env, const StringFromBytes& decoder, const char* text) {
    jsize length = static_cast<jsize>(std::strlen(text));
    jbyteArray bytes = env->functions->NewByteArray(env, length);
    if (bytes == nullptr) return nullptr;
    env->functions->SetByteArrayRegion(env, bytes, 0, length, reinterpret_cast<const jbyte*>(text));
    jstring result = nullptr;
    if (env->functions->ExceptionOccurred(env) == nullptr) {
        result = static_cast<jstring>(
            env->functions->NewObject(env, decoder.stringClass, decoder.constructor, bytes));
    }
    env->functions->DeleteLocalRef(env, bytes);
    return result;
}

// A String of the UTF-16 code units that the platform decoded the text to,
// in the code page the process got the text in; null when the platform
// leaves the decoding to the VM (POSIX) or could not decode the text.
jstring DecodeWithSystemCodePage(JNIEnv* env, const char* text, bool* decoded) {
    size_t length = 0;
    uint16_t* units = DecodeSystemText(text, &length);
    *decoded = units != nullptr && length <= static_cast<size_t>(INT32_MAX);
    jstring result = nullptr;
    if (*decoded) {
        result = env->functions->NewString(env, reinterpret_cast<const jchar*>(units), static_cast<jsize>(length));
    }
    std::free(units);
    return result;
}

// Texts of plain ASCII read the same in every code page and charset a
// platform can have (all of them extend ASCII), and ASCII is its own
// modified UTF-8: such a text is made directly, without the byte array and
// the charset decoder that cost a launch with many arguments milliseconds.
// Any other text is decoded as the process received it: on Windows with the
// process's code page, whatever default charset the VM chose from the
// locale; on POSIX through String(byte[]), so the VM's default charset, set
// from the same locale that encoded the text, decides its characters.
jstring MakeString(JNIEnv* env, StringFromBytes* decoder, const char* text) {
    if (IsAscii(text)) return env->functions->NewStringUTF(env, text);
    bool decoded = false;
    jstring result = DecodeWithSystemCodePage(env, text, &decoded);
    if (decoded) return result;
    if (decoder->stringClass == nullptr && !FindStringFromBytes(env, decoder)) return nullptr;
    return DecodeBytes(env, *decoder, text);
}

}  // namespace

jstring MakeJavaString(JNIEnv* env, const char* text) {
    StringFromBytes decoder = {nullptr, nullptr};
    return MakeString(env, &decoder, text);
}

jobjectArray MakeJavaStringArray(JNIEnv* env, const char* const* texts, int count) {
    jclass stringClass = env->functions->FindClass(env, "java/lang/String");
    if (stringClass == nullptr) return nullptr;
    jobjectArray array = env->functions->NewObjectArray(env, count, stringClass, nullptr);
    if (array == nullptr) return nullptr;
    StringFromBytes decoder = {nullptr, nullptr};
    for (int i = 0; i < count; i++) {
        jstring element = MakeString(env, &decoder, texts[i]);
        if (element == nullptr) return nullptr;
        env->functions->SetObjectArrayElement(env, array, i, element);
        env->functions->DeleteLocalRef(env, element);
    }
    return array;
}

jclass FindClassOfName(JNIEnv* env, const char* name) {
    size_t size = std::strlen(name) + 1;
    char* internalName = static_cast<char*>(AllocOrDie(size));
    for (size_t i = 0; i < size; i++) internalName[i] = name[i] == '.' ? '/' : name[i];
    jclass found = env->functions->FindClass(env, internalName);
    std::free(internalName);
    return found;
}

jclass FindMainClass(JNIEnv* env, const char* name) {
    int64_t start = 0;
    if (processTraceEnabled) start = ReadTimer();
    jclass mainClass = FindClassOfName(env, name);
    if (processTraceEnabled) {
        PrintTimingLine("%ld micro seconds to load main class\n", start);
        std::printf("----_JAVA_LAUNCHER_DEBUG----\n");
    }
    return mainClass;
}

jobject CallObjectOf(JNIEnv* env, jobject object, const char* name, const char* signature, ...) {
    if (object == nullptr) return nullptr;
    jmethodID method = env->functions->GetMethodID(env, env->functions->GetObjectClass(env, object), name, signature);
    if (method == nullptr) return nullptr;
    va_list arguments;
    va_start(arguments, signature);
    jobject result = env->functions->CallObjectMethodV(env, object, method, arguments);
    va_end(arguments);
    return result;
}

jobject CallStaticObjectOf(JNIEnv* env, const char* className, const char* name, const char* signature, ...) {
    jclass owner = env->functions->FindClass(env, className);
    if (owner == nullptr) return nullptr;
    jmethodID method = env->functions->GetStaticMethodID(env, owner, name, signature);
    if (method == nullptr) return nullptr;
    va_list arguments;
    va_start(arguments, signature);
    jobject result = env->functions->CallStaticObjectMethodV(env, owner, method, arguments);
    va_end(arguments);
    return result;
}

bool ClearNoSuchMethodError(JNIEnv* env) {
    jthrowable pending = env->functions->ExceptionOccurred(env);
    if (pending == nullptr) return true;
    env->functions->ExceptionClear(env);
    jclass noSuchMethod = env->functions->FindClass(env, "java/lang/NoSuchMethodError");
    if (noSuchMethod == nullptr) return false;
    if (env->functions->IsInstanceOf(env, pending, noSuchMethod)) return true;
    env->functions->Throw(env, pending);
    return false;
}

jstring ReadJarMainClass(JNIEnv* env, const char* jarFileName) {
    jclass jarFileClass = env->functions->FindClass(env, "java/util/jar/JarFile");
    if (jarFileClass == nullptr) return nullptr;
    jmethodID open = env->functions->GetMethodID(env, jarFileClass, "<init>", "(Ljava/lang/String;)V");
    if (open == nullptr) return nullptr;
    jstring name = MakeJavaString(env, jarFileName);
    if (name == nullptr) return nullptr;
    jobject jar = env->functions->NewObject(env, jarFileClass, open, name);
    jobject manifest = CallObjectOf(env, jar, "getManifest", "()Ljava/util/jar/Manifest;");
    jobject attributes = CallObjectOf(env, manifest, "getMainAttributes", "()Ljava/util/jar/Attributes;");
    jstring key = attributes != nullptr ? MakeJavaString(env, "Main-Class") : nullptr;
    if (key == nullptr) return nullptr;
    return static_cast<jstring>(CallObjectOf(env, attributes, "getValue", "(Ljava/lang/String;)Ljava/lang/String;", key));
}

// Runtimes since Java 9 have no sun.misc.Version; java.lang.VersionProps
// prints the same text with print(true) to the standard error stream, with
// print(false) to the standard output stream. True when that class and
// method exist and print was called.
static bool PrintVersionWithVersionProps(JNIEnv* env, VersionStream stream) {
    jclass versionProps = env->functions->FindClass(env, "java/lang/VersionProps");
    if (versionProps == nullptr) return false;
    jmethodID print = env->functions->GetStaticMethodID(env, versionProps, "print", "(Z)V");
    if (print == nullptr) return false;
    jboolean toStandardError = stream == VersionStream::StandardError ? JNI_TRUE : JNI_FALSE;
    env->functions->CallStaticVoidMethod(env, versionProps, print, toStandardError);
    return true;
}

void PrintRuntimeVersion(JNIEnv* env, VersionStream stream) {
    std::fflush(stdout);
    jclass version = env->functions->FindClass(env, "sun/misc/Version");
    if (version == nullptr) {
        env->functions->ExceptionClear(env);
        if (PrintVersionWithVersionProps(env, stream)) return;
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
