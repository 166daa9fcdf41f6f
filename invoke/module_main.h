// Finding the main class of a module in the VM's boot layer, for -m.
#pragma once

#include <jni.h>

/// How the search for a module's main class ended.
enum class ModuleMainSearch {
    Found,             // *mainClass is the class
    ModuleNotFound,    // the boot layer has no module of that name
    NoMainClass,       // no class was named and the module's descriptor names none
    ClassNotFound,     // the module has no class of that name
    ExceptionPending,  // a JNI call failed; the VM's exception is pending
};

/// Looks the module up in ModuleLayer.boot(); the class is `className`, or
/// else the main class of the module's descriptor; it is loaded through
/// Class.forName(Module, String). *className is set to the class looked for
/// (a new heap text when it came from the descriptor).
ModuleMainSearch FindModuleMainClass(JNIEnv* env, const char* moduleName, const char** className,
                                     jclass* mainClass);

/// The launcher's message for a search that did not end as Found, a new heap
/// text: for NoMainClass, ModuleNotFound and ClassNotFound what went wrong;
/// for ExceptionPending (called when the VM has no exception to describe)
/// that the main class of the module could not be found.
const char* ModuleSearchFailureMessage(ModuleMainSearch search, const char* moduleName, const char* className);
