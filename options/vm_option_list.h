// The ordered list of option records handed to the VM at its creation.
#pragma once

#include <jni.h>

/// The records in the order appended; the list owns the array, not the texts.
struct VmOptionList {
    JavaVMOption* options = nullptr;
    int count = 0;
    int capacity = 0;
};

/// Appends one record; the array grows 4, 8, 16 ... records.
void AppendVmOption(VmOptionList* list, const char* optionString, void* extraInfo);

/// Appends "-Djava.class.path=" followed by `classPath`, unchanged.
void SetClassPathOption(VmOptionList* list, const char* classPath);

/// Appends "-Dsun.java.command=" with the class (or else the JAR) and each
/// argument after a blank; nothing when both are null.
void SetCommandProperty(VmOptionList* list, const char* mainClassName, const char* jarFile, int argumentCount,
                        const char* const* arguments);

/// The value of the last option "<name>=<value>" in the list, or null when
/// there is none (an option "<name>" without "=" is not one).
const char* LastVmOptionValue(const VmOptionList& list, const char* name);

/// Releases the array; the list is then empty. The texts stay.
void ReleaseVmOptionList(VmOptionList* list);
