// JNI routines that turn the launcher's texts into objects of the VM.
#pragma once

#include <jni.h>

/// A java.lang.String of the text as the process received it: decoded with
/// the process's code page where the platform has one (Windows), else made
/// from the text's bytes by String(byte[]); null on failure.
jstring MakeJavaString(JNIEnv* env, const char* text);

/// A String[] of the texts; null on failure.
jobjectArray MakeJavaStringArray(JNIEnv* env, const char* const* texts, int count);

/// The class of that name, dots read as slashes; null with the VM's exception pending.
jclass FindClassOfName(JNIEnv* env, const char* name);

/// FindClassOfName for the main class, timed in the trace.
jclass FindMainClass(JNIEnv* env, const char* name);

/// object.name(...) of the method of that signature, which returns an
/// object, looked up on the object's own class and called with the
/// arguments after `signature`. Null when `object` is null; null with the
/// exception pending when the method is missing or throws; the method's
/// null result otherwise.
jobject CallObjectOf(JNIEnv* env, jobject object, const char* name, const char* signature, ...);

/// The same for a static method of the class (slashed name).
jobject CallStaticObjectOf(JNIEnv* env, const char* className, const char* name, const char* signature, ...);

/// After a method lookup that gave null: true, with the exception cleared,
/// when it was NoSuchMethodError (or none was pending), that is the method
/// is not there; false, with the exception pending again, for anything else
/// (the class's initializer failed, say).
bool ClearNoSuchMethodError(JNIEnv* env);

/// The Main-Class attribute of the JAR's manifest; null when absent (no
/// exception) or on failure (exception pending).
jstring ReadJarMainClass(JNIEnv* env, const char* jarFileName);

/// Where the runtime's version goes: the standard error stream (-version,
/// -showversion) or the standard output stream (--version, --show-version).
enum class VersionStream { StandardError, StandardOutput };

/// Prints the runtime's version; may leave an exception pending. A runtime
/// before Java 9 (sun.misc.Version) prints it on the standard error stream
/// whatever the stream asked for.
void PrintRuntimeVersion(JNIEnv* env, VersionStream stream);
