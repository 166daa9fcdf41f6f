#include "invoke/uncaught_exception.h"

namespace {

constexpr char kHandlerSignature[] = "()Ljava/lang/Thread$UncaughtExceptionHandler;";

// The thread's handler to call, or null when none is set: the thread's
// own, else its group when a default handler exists (the group passes the
// exception on to it). The main thread's group is the runtime's own
// ThreadGroup, which, with no default handler, only prints the exception:
// that is left to the VM's description, as without a handler.
jobject HandlerToCall(JNIEnv* env, jclass threadClass, jobject thread) {
    jmethodID getHandler = env->functions->GetMethodID(env, threadClass, "getUncaughtExceptionHandler", kHandlerSignature);
    if (getHandler == nullptr) return nullptr;
    jobject handler = env->functions->CallObjectMethod(env, thread, getHandler);
    if (handler == nullptr) return nullptr;
    jclass groupClass = env->functions->FindClass(env, "java/lang/ThreadGroup");
    if (groupClass == nullptr || !env->functions->IsInstanceOf(env, handler, groupClass)) return handler;
    jmethodID getDefault =
        env->functions->GetStaticMethodID(env, threadClass, "getDefaultUncaughtExceptionHandler", kHandlerSignature);
    if (getDefault == nullptr) return nullptr;
    return env->functions->CallStaticObjectMethod(env, threadClass, getDefault) != nullptr ? handler : nullptr;
}

// Calls handler.uncaughtException(thread, thrown); false when it cannot be looked up.
bool CallHandler(JNIEnv* env, jobject handler, jobject thread, jthrowable thrown) {
    jclass handlerClass = env->functions->FindClass(env, "java/lang/Thread$UncaughtExceptionHandler");
    if (handlerClass == nullptr) return false;
    jmethodID uncaught = env->functions->GetMethodID(env, handlerClass, "uncaughtException",
                                                     "(Ljava/lang/Thread;Ljava/lang/Throwable;)V");
    if (uncaught == nullptr) return false;
    env->functions->CallVoidMethod(env, handler, uncaught, thread, thrown);
    env->functions->ExceptionClear(env);
    return true;
}

}  // namespace

bool HandOverToUncaughtHandler(JNIEnv* env, jthrowable thrown) {
    env->functions->ExceptionClear(env);
    jobject handler = nullptr;
    jobject thread = nullptr;
    jclass threadClass = env->functions->FindClass(env, "java/lang/Thread");
    jmethodID currentThread = threadClass == nullptr ? nullptr
        : env->functions->GetStaticMethodID(env, threadClass, "currentThread", "()Ljava/lang/Thread;");
    if (currentThread != nullptr) thread = env->functions->CallStaticObjectMethod(env, threadClass, currentThread);
    if (thread != nullptr) handler = HandlerToCall(env, threadClass, thread);
    if (handler != nullptr && env->functions->ExceptionOccurred(env) == nullptr &&
        CallHandler(env, handler, thread, thrown)) {
        return true;
    }
    env->functions->ExceptionClear(env);
    env->functions->Throw(env, thrown);
    return false;
}
