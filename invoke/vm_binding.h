// Loading the VM library and creating the VM.
#pragma once

#include <jni.h>

typedef jint(JNICALL* CreateJavaVMFunction)(JavaVM** vm, void** env, void* args);
typedef jint(JNICALL* GetDefaultJavaVMInitArgsFunction)(void* args);

/// The two bound JNI invocation functions.
struct VmEntryPointSet {
    CreateJavaVMFunction createJavaVM;
    GetDefaultJavaVMInitArgsFunction getDefaultJavaVMInitArgs;
};

/// Loads the library and binds both exports; false after printing the reason.
bool LoadJavaVM(const char* vmLibraryPath, VmEntryPointSet* entryPoints);

/// Creates the VM from VmOptionList (JNI 1.2, unrecognised options refused)
/// and releases the option array; true when creation returned JNI_OK.
bool InitializeJVM(JavaVM** vm, JNIEnv** env, const VmEntryPointSet* entryPoints);
