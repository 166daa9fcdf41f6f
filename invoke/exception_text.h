// The one-line text of a Java exception, for a reader without a console.
#pragma once

#include <jni.h>

/// The first line of the VM's description of `throwable`: "Exception in
/// thread "main" " and the throwable's toString() (its class name, then ": "
/// and its message when it has one), in a new heap text that is never
/// released. When toString() or its text cannot be had, only "Exception in
/// thread "main"", with the exception of that failure cleared. Call it with
/// no exception pending (after ExceptionDescribe, say).
char* ExceptionLine(JNIEnv* env, jthrowable throwable);
