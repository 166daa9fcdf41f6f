// Fuzzes the reading of @argument files and of JDK_JAVA_OPTIONS: the
// splitting of a text into arguments, and the expansion of an argument
// vector whose options name a file holding the input.
//
// Input: one flag byte, then the text. Flag bit 0 turns trace output on;
// with bit 1 the text up to its first NUL is also the value of
// JDK_JAVA_OPTIONS. The whole text is the file <scratch>/input.args.
//
// Properties checked for every input, besides the sanitizers' own:
//   - splitting gives at most one argument for each byte of the text, none
//     longer than the text, and keeps the list null-terminated;
//   - without JDK_JAVA_OPTIONS the expansion of a readable file never fails;
//   - the expanded vector starts with argv[0], holds only texts, ends with a
//     null, and keeps the command line's last argument, which follows the
//     main class, as it was written; or else, with JDK_JAVA_OPTIONS, it ends
//     with an option of the variable that lacks its value.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "base/diagnostics.h"
#include "options/argument_files.h"
#include "options/argument_list.h"
#include "options/argument_text.h"
#include "options/option_table.h"

namespace {

std::string filePath;
std::string fileArgument;

void CheckSplit(const uint8_t* text, size_t size) {
    ArgumentList arguments = EmptyArgumentList();
    SplitArgumentText(reinterpret_cast<const char*>(text), size, &arguments);
    FuzzCheck(static_cast<size_t>(arguments.count) <= size, "at most one argument a byte");
    for (int i = 0; i < arguments.count; i++) {
        FuzzCheck(arguments.items[i] != nullptr, "every argument is a text");
        FuzzCheck(std::strlen(arguments.items[i]) <= size, "no argument is longer than the text");
    }
    FuzzCheck(arguments.count == 0 || arguments.items[arguments.count] == nullptr, "the list ends with a null");
}

void CheckExpansion(const char* environment) {
    // The file stands among the options, and again after the main class.
    const char* commandLine[] = {"prog", "-Dbefore", fileArgument.c_str(), "Main", "tail", nullptr};
    int count = 5;
    ArgumentVector vector = commandLine;
    StepOutcome expanded = ExpandArgumentFiles(&count, &vector, 4, environment, nullptr);
    if (expanded.failed) {
        FuzzCheck(environment != nullptr, "a readable file alone never fails");
        FuzzCheck(expanded.status == kExitFailure && expanded.message != nullptr, "a failure: status 1, a reason");
        return;
    }
    FuzzCheck(count >= 2 && vector[0] == commandLine[0], "argv[0] stays first");
    for (int i = 0; i < count; i++) FuzzCheck(vector[i] != nullptr, "every argument is a text");
    FuzzCheck(vector[count] == nullptr, "the vector ends with a null");
    // "tail" is no file, no "@@" and no option: whatever the file holds, it
    // stays last as written, unless the variable's last option lacks its
    // value, which then ends the vector for the parser to report.
    if (std::strcmp(vector[count - 1], "tail") == 0) return;
    FuzzCheck(environment != nullptr && ReadOption(vector[count - 1]).valueFollows,
              "the last argument stays last, as written, or an option of the variable lacks its value");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceLauncherOutput();
    filePath = FuzzScratchDirectory() + "/input.args";
    fileArgument = "@" + filePath;
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t flags = data[0];
    const uint8_t* text = data + 1;
    size_t length = size - 1;
    processTraceEnabled = (flags & 1) != 0;
    CheckSplit(text, length);
    WriteFuzzFile(filePath, text, length);
    std::string environment = FuzzText(text, length, length);
    CheckExpansion((flags & 2) != 0 ? environment.c_str() : nullptr);
    ReleaseLauncherBlocks();
    processTraceEnabled = false;
    return 0;
}
