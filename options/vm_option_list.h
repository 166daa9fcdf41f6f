// The ordered list of option records handed to the VM at its creation.
#pragma once

#include <jni.h>

/// The records in the order appended; the list owns the array, not the texts.
struct VmOptionArray {
    JavaVMOption* options;
    int count;
    int capacity;
};

extern VmOptionArray VmOptionList;

/// Appends one record; the array grows 4, 8, 16 ... records.
void AppendVmOption(const char* optionString, void* extraInfo);

/// Appends "-Djava.class.path=" followed by `classPath`, unchanged.
void SetClassPathOption(const char* classPath);

/// Appends "-Dsun.java.command=" with the class (or else the JAR) and each
/// argument after a blank; nothing when both are null.
void SetCommandProperty(const char* mainClassName, const char* jarFile, int argumentCount,
                        const char* const* arguments);

/// Empties the list and releases its array (for tests; the launch releases
/// only the array, in InitializeJVM).
void ResetVmOptionList();
