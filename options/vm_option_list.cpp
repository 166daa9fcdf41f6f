#include "options/vm_option_list.h"

#include <cstdlib>
#include <cstring>

#include "launcher/bounded_text.h"
#include "launcher/diagnostics.h"

VmOptionArray VmOptionList = {nullptr, 0, 0};

static const char kCommandPropertyPrefix[] = "-Dsun.java.command=";

// Makes room for one more record: 4 records at first, then twice as many,
// the records in use moved over in order.
static void GrowVmOptionList() {
    int newCapacity = VmOptionList.options == nullptr ? 4 : VmOptionList.capacity * 2;
    JavaVMOption* grown =
        static_cast<JavaVMOption*>(AllocOrDie(sizeof(JavaVMOption) * static_cast<size_t>(newCapacity)));
    if (VmOptionList.options != nullptr) {
        std::memcpy(grown, VmOptionList.options, sizeof(JavaVMOption) * static_cast<size_t>(VmOptionList.count));
        std::free(VmOptionList.options);
    }
    VmOptionList.options = grown;
    VmOptionList.capacity = newCapacity;
}

void AppendVmOption(const char* optionString, void* extraInfo) {
    if (VmOptionList.count >= VmOptionList.capacity) GrowVmOptionList();
    JavaVMOption& record = VmOptionList.options[VmOptionList.count];
    // JNI declares the text writable; the VM only reads it.
    record.optionString = const_cast<char*>(optionString);
    record.extraInfo = extraInfo;
    VmOptionList.count++;
}

void SetClassPathOption(const char* classPath) {
    size_t size = std::strlen(classPath) + 40;
    char* text = static_cast<char*>(AllocOrDie(size));
    TextBuffer option(text, size);
    option.assign("-Djava.class.path=");
    option.append(classPath);
    AppendVmOption(text, nullptr);
}

void SetCommandProperty(const char* mainClassName, const char* jarFile, int argumentCount,
                        const char* const* arguments) {
    const char* subject = mainClassName != nullptr ? mainClassName : jarFile;
    if (subject == nullptr) return;
    size_t size = std::strlen(kCommandPropertyPrefix) + std::strlen(subject) + 1;
    for (int i = 0; i < argumentCount; i++) size += std::strlen(arguments[i]) + 1;
    char* text = static_cast<char*>(AllocOrDie(size));
    text[0] = '\0';
    TextAppender command(TextBuffer(text, size));
    command.append(kCommandPropertyPrefix);
    command.append(subject);
    // Each argument after one blank, unquoted: the VM gets the plain words.
    for (int i = 0; i < argumentCount; i++) {
        command.append(" ");
        command.append(arguments[i]);
    }
    AppendVmOption(text, nullptr);
}

void ResetVmOptionList() {
    std::free(VmOptionList.options);
    VmOptionList = {nullptr, 0, 0};
}
