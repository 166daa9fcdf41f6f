#include "invoke/exception_text.h"

namespace {

// toString() of the throwable; null when it fails or gives null.
jstring ThrowableText(JNIEnv* env, jthrowable throwable) {
    jclass throwableClass = env->functions->GetObjectClass(env, throwable);
    if (throwableClass == nullptr) return nullptr;
    jmethodID toString = env->functions->GetMethodID(env, throwableClass, "toString", "()Ljava/lang/String;");
    if (toString == nullptr) return nullptr;
    return static_cast<jstring>(env->functions->CallObjectMethod(env, throwable, toString));
}

}  // namespace

void AppendExceptionLine(GrowingText* text, JNIEnv* env, jthrowable throwable) {
    AppendText(text, "Exception in thread \"main\"");
    jstring description = ThrowableText(env, throwable);
    const char* chars =
        description != nullptr ? env->functions->GetStringUTFChars(env, description, nullptr) : nullptr;
    if (chars != nullptr) {
        AppendCharacter(text, ' ');
        AppendText(text, chars);
        env->functions->ReleaseStringUTFChars(env, description, chars);
    } else {
        env->functions->ExceptionClear(env);
    }
    AppendCharacter(text, '\n');
}
