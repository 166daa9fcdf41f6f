// Loading the VM library and creating the VM.
#pragma once

#include <jni.h>

#include "base/launch_types.h"
#include "options/vm_option_list.h"

typedef jint(JNICALL* CreateJavaVMFunction)(JavaVM** vm, void** env, void* args);
typedef jint(JNICALL* GetDefaultJavaVMInitArgsFunction)(void* args);

/// The two bound JNI invocation functions.
struct VmEntryPointSet {
    CreateJavaVMFunction createJavaVM;
    GetDefaultJavaVMInitArgsFunction getDefaultJavaVMInitArgs;
};

/// Loads the library and binds both exports; ends the launch with status 6
/// when the library cannot be loaded or lacks either export.
StepOutcome LoadJavaVM(const char* vmLibraryPath, VmEntryPointSet* entryPoints);

/// Creates the VM with the options of `vmOptions` (JNI 1.2, unrecognised
/// options refused) and releases the option array; true when creation
/// returned JNI_OK.
bool InitializeJVM(VmOptionList* vmOptions, const VmEntryPointSet* entryPoints, JavaVM** vm, JNIEnv** env);
