/*
 * Passes an exception to the current thread's uncaught-exception handler through JNI, or makes it
 * pending again when no handler method can be reached.
 */
#include "invoke/uncaught_exception.h"

#include "invoke/java_objects.h"

bool HandOverToUncaughtHandler(JNIEnv* env, jthrowable thrown) {
    // The JNI lookups below may not run with an exception pending; `thrown` remains a valid
    // reference after the clear.
    env->functions->ExceptionClear(env);
    jobject thread = CallStaticObjectOf(env, "java/lang/Thread", "currentThread", "()Ljava/lang/Thread;");
    jobject handler =
        CallObjectOf(env, thread, "getUncaughtExceptionHandler", "()Ljava/lang/Thread$UncaughtExceptionHandler;");
    jmethodID uncaught = handler == nullptr ? nullptr
        : env->functions->GetMethodID(env, env->functions->GetObjectClass(env, handler), "uncaughtException",
                                      "(Ljava/lang/Thread;Ljava/lang/Throwable;)V");
    if (uncaught != nullptr) {
        env->functions->CallVoidMethod(env, handler, uncaught, thread, thrown);
        env->functions->ExceptionClear(env);
        return true;
    }
    // Drops what a failed lookup raised, so that `thrown` alone is pending.
    env->functions->ExceptionClear(env);
    env->functions->Throw(env, thrown);
    return false;
}
