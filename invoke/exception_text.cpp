/*
 * Builds a one-line report of a Java exception by calling back into the VM for its toString().
 */
#include "invoke/exception_text.h"

#include "invoke/java_objects.h"

namespace {

// toString() of the throwable; null when it fails or gives null.
jstring ThrowableText(JNIEnv* env, jthrowable throwable) {
    return static_cast<jstring>(CallObjectOf(env, throwable, "toString", "()Ljava/lang/String;"));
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
        // Either toString() or fetching its characters may have left an exception, which would
        // disturb the caller's next JNI calls; clearing is harmless when none is pending.
        env->functions->ExceptionClear(env);
    }
    AppendCharacter(text, '\n');
}
