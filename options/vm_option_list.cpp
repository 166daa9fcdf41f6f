#include "options/vm_option_list.h"

#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "base/growing_array.h"
#include "base/texts.h"

static const char kCommandPropertyPrefix[] = "-Dsun.java.command=";

void AppendVmOption(VmOptionList* list, const char* optionString, void* extraInfo) {
    ReserveItems(&list->options, list->count, &list->capacity, list->count + 1, 4);
    JavaVMOption& record = list->options[list->count];
    // JNI declares the text writable; the VM only reads it.
    record.optionString = const_cast<char*>(optionString);
    record.extraInfo = extraInfo;
    list->count++;
}

void SetClassPathOption(VmOptionList* list, const char* classPath) {
    // Copied behind its prefix in one pass: a class path of many thousand
    // JARs is not walked twice by the formatter, measuring and then writing.
    AppendVmOption(list, JoinTexts("-Djava.class.path=", classPath), nullptr);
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

const char* LastVmOptionValue(const VmOptionList& list, const char* name) {
    const char* value = nullptr;
    size_t length = std::strlen(name);
    for (int i = 0; i < list.count; i++) {
        const char* option = list.options[i].optionString;
        if (std::strncmp(option, name, length) == 0 && option[length] == '=') value = option + length + 1;
    }
    return value;
}

void ReleaseVmOptionList(VmOptionList* list) {
    std::free(list->options);
    *list = VmOptionList();
}
