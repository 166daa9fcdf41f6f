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
jclass FindMainClass(JNIEnv* env, const char* name);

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
