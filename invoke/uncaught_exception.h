// An exception thrown out of main, handed to the main thread's
// uncaught-exception handler as Java's Thread contract promises.
#pragma once

#include <jni.h>

/// With `thrown` pending: calls the main thread's uncaught-exception
/// handler once with the thread and `thrown`, as the runtime does for every
/// other thread: Thread.getUncaughtExceptionHandler() gives the thread's own
/// handler, or else its thread group, which passes the exception to the
/// default handler (Thread.setDefaultUncaughtExceptionHandler) or, with none
/// set, prints "Exception in thread "main" " and the stack trace on
/// System.err, the bytes that the VM's own description prints. What the
/// handler throws is cleared (the contract ignores it); true. False, with
/// `thrown` pending again as it was, when the runtime lacks the calls.
bool HandOverToUncaughtHandler(JNIEnv* env, jthrowable thrown);
