// --list-modules: the runtime's observable system modules.
#pragma once

#include <jni.h>

/// Prints each module of ModuleFinder.ofSystem().findAll() as its
/// descriptor's toNameAndVersion() ("java.base@25.0.1", or the name alone
/// when it has no version), one a line, sorted by name, on the standard
/// output stream. False, with the exception pending, when a call failed.
bool PrintSystemModules(JNIEnv* env);
