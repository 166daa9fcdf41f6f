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
//   - a row without tokens is passed on as it is; a row with $APP_DIR$ and
//     no "${" is the row with each $APP_DIR$ replaced by the folder; a row
//     naming a variable that is not set ends the splice with status 1 and
//     the message that names it;
//   - a descriptor name, when one is made, fits its 260 bytes and ends in ".vuze";
//   - the same bytes read as a text (ReadDescriptorText, as the rows
//     embedded in a launcher are read) give exactly the file's rows.
// An odd-sized input runs with trace output on, so the trace lines run too.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "options/option_table.h"
#include "packaging/app_descriptor.h"
#include "packaging/descriptor_tokens.h"
#include "packaging/jar_discovery.h"

namespace {

std::string folder;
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

// The row with every "$APP_DIR$" replaced by the folder.
std::string WithFolder(const char* row) {
    std::string text = row;
    const std::string token = kAppFolderToken;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + folder.size())) {
        text.replace(at, token.size(), folder);
    }
    return text;
}

// What a row that is not "$JARS_PATH$" became.
void CheckExpandedRow(const char* row, const char* entry) {
    FuzzCheck(entry != nullptr, "every row stands for a text");
    if (!HoldsRowTokens(row)) {
        FuzzCheck(entry == row, "a row without tokens is passed on as it is");
    } else if (std::strstr(row, "${") == nullptr) {
        FuzzCheck(WithFolder(row) == entry, "$APP_DIR$ stands for the launcher's folder");
    }
}

// What the first row designates: a home or a classic version as the row
// stands, a requirement or another text without blanks around it.
void CheckDesignation(const char* row, const JreDesignation& designation) {
    const char* text = designation.text;
    switch (designation.kind) {
        case DesignationKind::None:
            FuzzCheck(text != nullptr && std::strspn(text, " \t") == std::strlen(text), "only an empty row is none");
            break;
        case DesignationKind::HomeFolder:
        case DesignationKind::ClassicVersion:
            CheckExpandedRow(row, text);
            break;
        default:
            FuzzCheck(text != nullptr && text[0] != '\0' && text[0] != ' ' && text[std::strlen(text) - 1] != ' ',
                      "a requirement's form has no blanks around it");
            if (designation.kind == DesignationKind::Requirement) {
                FuzzCheck(designation.requirement.text == text, "the requirement is the form as read");
            }
            break;
    }
}

void CheckSplice(const DescriptorRowTable& rows) {
    int count = rows.count;
    const char* commandLine[] = {executablePath.c_str(), "first", "second", nullptr};
    PackagedCommand packaged = {{0, nullptr}, NoDesignation()};
    StepOutcome outcome = SpliceDescriptorRows(rows, {3, commandLine}, folder.c_str(), TakesNextArgument, &packaged);
    if (outcome.failed) {
        FuzzCheck(outcome.status == kExitFailure, "an unset variable ends the launch with status 1");
        FuzzCheck(outcome.message != nullptr && std::strncmp(outcome.message, "Error: environment variable ", 28) == 0,
                  "an unset variable is named");
        FuzzCheck(std::strstr(outcome.message, descriptorPath.c_str()) != nullptr, "the descriptor is named");
        return;
    }
    int argumentCount = packaged.arguments.count;
    ArgumentVector argumentVector = packaged.arguments.vector;
    CheckDesignation(rows.rows[0], packaged.designation);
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
            CheckExpandedRow(rows.rows[row], entry);
        }
    }
    FuzzCheck(std::strcmp(argumentVector[count], "first") == 0, "the command line follows the rows");
    FuzzCheck(std::strcmp(argumentVector[count + 1], "second") == 0, "the command line keeps its order");
}

void CheckSameAsEmbedded(const DescriptorRowTable& fromFile, const uint8_t* data, size_t size) {
    DescriptorRowTable embedded;
    ReadDescriptorText(reinterpret_cast<const char*>(data), size, descriptorPath.c_str(), &embedded);
    FuzzCheck(embedded.count == fromFile.count, "embedded bytes give as many rows as the file");
    for (int row = 0; row < embedded.count && row < fromFile.count; row++) {
        FuzzCheck(std::strcmp(embedded.rows[row], fromFile.rows[row]) == 0, "embedded bytes give the file's rows");
    }
    ReleaseDescriptorRows(&embedded);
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
    folder = FuzzScratchDirectory();
    executablePath = folder + "/app";
    // One variable that is set, so that both sides of ${NAME} run.
    setenv("JLAUNCH_FUZZ_SET", "set", 1);
    descriptorPath = executablePath + ".vuze";
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    processTraceEnabled = (size & 1) != 0;
    WriteFuzzFile(descriptorPath, data, size);
    DescriptorRowTable rows = ReadAppDescriptor(executablePath.c_str());
    CheckRows(rows);
    CheckSameAsEmbedded(rows, data, size);
    if (rows.count > 0) CheckSplice(rows);
    ReleaseDescriptorRows(&rows);
    CheckDescriptorName(data, size);
    // The JAR list was made during this input, from blocks released now.
    ReleaseLauncherBlocks();
    return 0;
}
