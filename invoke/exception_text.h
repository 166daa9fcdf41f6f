// The one-line text of a Java exception, for a reader without a console.
#pragma once

#include <jni.h>

#include "base/growing_text.h"

/// Appends the first line of the VM's description of `throwable`, with its
/// newline: "Exception in thread "main" " and the throwable's toString() (its
/// class name, then ": " and its message when it has one). When toString()
/// or its text cannot be had, only "Exception in thread "main"", with the
/// exception of that failure cleared. Call it with no exception pending
/// (after ExceptionDescribe, say).
void AppendExceptionLine(GrowingText* text, JNIEnv* env, jthrowable throwable);
