// Fuzzes the descriptor reader: the input is the .vuze file beside an
// executable <scratch>/app, read through ReadAppDescriptor with that path
// (the launch hands it the running executable's path), then spliced
// into an argument vector and released. The input's first line also serves
// as an executable path for DescriptorName.
//
// Properties checked for every input, besides the sanitizers' own:
//   - at most 100 rows, each at most 259 characters, without a line feed,
//     none beginning with '#';
//   - the spliced vector holds argv[0], rows 2..n ("$JARS_PATH$" replaced by
//     the JAR list) and the command-line arguments, null-terminated;
//   - a descriptor name, when one is made, fits its 260 bytes and ends in ".vuze".
// An odd-sized input runs with trace output on, so the trace lines run too.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "packaging/app_descriptor.h"
#include "packaging/jar_discovery.h"

namespace {

std::string executablePath;
std::string descriptorPath;

void CheckRows(const DescriptorRowTable& rows) {
    int count = rows.count;
    FuzzCheck(count >= 0 && count <= kMaxDescriptorRows, "row count within 0..100");
    for (int row = 0; row < count; row++) {
        const char* text = rows.rows[row];
        FuzzCheck(text != nullptr, "every stored row has a text");
        FuzzCheck(std::strlen(text) <= 259, "a row holds at most 259 characters");
        FuzzCheck(std::strchr(text, '\n') == nullptr, "a row holds no line feed");
        FuzzCheck(text[0] != '#', "a comment line is never a row");
    }
}

void CheckSplice(const DescriptorRowTable& rows) {
    int count = rows.count;
    const char* commandLine[] = {executablePath.c_str(), "first", "second", nullptr};
    PackagedCommand packaged = SpliceDescriptorRows(rows, {3, commandLine});
    int argumentCount = packaged.arguments.count;
    ArgumentVector argumentVector = packaged.arguments.vector;
    FuzzCheck(packaged.jreDesignator == rows.rows[0], "row 1 designates the JRE");
    FuzzCheck(argumentCount == count + 2, "the vector holds rows 2..n and both arguments");
    FuzzCheck(argumentVector[argumentCount] == nullptr, "the vector ends with a null");
    FuzzCheck(argumentVector[0] == commandLine[0], "argv[0] stays first");
    const char* jarList = nullptr;
    for (int row = 1; row < count; row++) {
        const char* entry = argumentVector[row];
        if (std::strcmp(rows.rows[row], "$JARS_PATH$") == 0) {
            FuzzCheck(entry != nullptr && entry != rows.rows[row], "$JARS_PATH$ stands for the JAR list");
            FuzzCheck(jarList == nullptr || entry == jarList, "every $JARS_PATH$ row shares one list");
            jarList = entry;
        } else {
            FuzzCheck(entry == rows.rows[row], "a row is passed on as it is");
        }
    }
    FuzzCheck(std::strcmp(argumentVector[count], "first") == 0, "the command line follows the rows");
    FuzzCheck(std::strcmp(argumentVector[count + 1], "second") == 0, "the command line keeps its order");
}

void CheckDescriptorName(const uint8_t* data, size_t size) {
    std::string path = FuzzText(data, size, 400);
    for (bool dropLastCharacter : {false, true}) {
        FixedText<260> name;
        if (!DescriptorName(path.c_str(), dropLastCharacter, name)) continue;
        size_t length = name.length();
        FuzzCheck(length < 260, "a descriptor name fits its buffer");
        FuzzCheck(length >= 5 && std::strcmp(name.text() + length - 5, ".vuze") == 0,
                  "a descriptor name ends in .vuze");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceLauncherOutput();
    executablePath = FuzzScratchDirectory() + "/app";
    descriptorPath = executablePath + ".vuze";
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    processTraceEnabled = (size & 1) != 0;
    WriteFuzzFile(descriptorPath, data, size);
    DescriptorRowTable rows = ReadAppDescriptor(executablePath.c_str());
    CheckRows(rows);
    if (rows.count > 0) CheckSplice(rows);
    ReleaseDescriptorRows(&rows);
    CheckDescriptorName(data, size);
    // The JAR list was made during this input, from blocks released now.
    ReleaseLauncherBlocks();
    return 0;
}
