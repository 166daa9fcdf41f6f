// An exception thrown out of main, handed to the main thread's
// uncaught-exception handler as Java's Thread contract promises.
#pragma once

#include <jni.h>

/// With `thrown` pending: when the main thread has an uncaught-exception
/// handler of its own (Thread.setUncaughtExceptionHandler) or there is a
/// default one (Thread.setDefaultUncaughtExceptionHandler), calls it once
/// with the thread and `thrown` (through the thread's own handler, or else
/// its thread group, which passes it to the default handler), clears what
/// the handler threw (the contract ignores it) and returns true. Returns
/// false, with `thrown` pending again as it was, when no handler is set
/// (the VM then describes it, as without a handler) or the runtime lacks
/// the calls.
bool HandOverToUncaughtHandler(JNIEnv* env, jthrowable thrown);
