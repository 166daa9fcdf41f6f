#include "invoke/exception_text.h"

#include "base/diagnostics.h"
#include "base/texts.h"

namespace {

constexpr const char* kExceptionLineFormat = "Exception in thread \"main\" %s";
constexpr const char* kBareExceptionLine = "Exception in thread \"main\"";

// toString() of the throwable; null when it fails or gives null.
jstring ThrowableText(JNIEnv* env, jthrowable throwable) {
    jclass throwableClass = env->functions->GetObjectClass(env, throwable);
    if (throwableClass == nullptr) return nullptr;
    jmethodID toString = env->functions->GetMethodID(env, throwableClass, "toString", "()Ljava/lang/String;");
    if (toString == nullptr) return nullptr;
    return static_cast<jstring>(env->functions->CallObjectMethod(env, throwable, toString));
}

}  // namespace

char* ExceptionLine(JNIEnv* env, jthrowable throwable) {
    jstring text = ThrowableText(env, throwable);
    const char* chars = text != nullptr ? env->functions->GetStringUTFChars(env, text, nullptr) : nullptr;
    if (chars == nullptr) {
        env->functions->ExceptionClear(env);
        return CopyText(kBareExceptionLine);
    }
    char* line = FormatNewText(kExceptionLineFormat, chars);
    env->functions->ReleaseStringUTFChars(env, text, chars);
    return line;
}
