#include "options/vm_option_list.h"

#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"

static const char kCommandPropertyPrefix[] = "-Dsun.java.command=";

// Makes room for one more record: 4 records at first, then twice as many,
// the records in use moved over in order.
static void GrowVmOptionList(VmOptionList* list) {
    int newCapacity = list->options == nullptr ? 4 : list->capacity * 2;
    JavaVMOption* grown =
        static_cast<JavaVMOption*>(AllocOrDie(sizeof(JavaVMOption) * static_cast<size_t>(newCapacity)));
    if (list->options != nullptr) {
        std::memcpy(grown, list->options, sizeof(JavaVMOption) * static_cast<size_t>(list->count));
        std::free(list->options);
    }
    list->options = grown;
    list->capacity = newCapacity;
}

void AppendVmOption(VmOptionList* list, const char* optionString, void* extraInfo) {
    if (list->count >= list->capacity) GrowVmOptionList(list);
    JavaVMOption& record = list->options[list->count];
    // JNI declares the text writable; the VM only reads it.
    record.optionString = const_cast<char*>(optionString);
    record.extraInfo = extraInfo;
    list->count++;
}

void SetClassPathOption(VmOptionList* list, const char* classPath) {
    AppendVmOption(list, FormatNewText("-Djava.class.path=%s", classPath), nullptr);
}

void SetCommandProperty(VmOptionList* list, const char* mainClassName, const char* jarFile, int argumentCount,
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
    AppendVmOption(list, text, nullptr);
}

void ReleaseVmOptionList(VmOptionList* list) {
    std::free(list->options);
    *list = VmOptionList();
}
