#include "packaging/app_descriptor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "launcher/diagnostics.h"
#include "packaging/jar_discovery.h"
#include "platform/platform.h"

DescriptorRowTable DescriptorRows = {};

namespace {

constexpr const char* kDescriptorExtension = ".vuze";
constexpr const char* kJarsPathRow = "$JARS_PATH$";

// Where the file name begins: behind the last directory separator. Only a
// '.' from here on is an extension; a '.' in a directory name never is.
const char* FileNameOf(const char* path) {
    const char* separator = std::strrchr(path, kDirSeparator);
    return separator != nullptr ? separator + 1 : path;
}

// A heap copy of a row, owned by DescriptorRows; ends the process with
// status 1 when memory is exhausted, like every other allocation.
char* CopyRow(const char* row) {
    size_t size = std::strlen(row) + 1;
    char* copy = static_cast<char*>(AllocOrDie(size));
    TextBuffer(copy, size).assign(row);
    return copy;
}

// Removes the one line feed that ends a read, if it has one.
void DropLineFeed(TextBuffer line) {
    size_t length = line.length();
    if (length > 0 && line.text()[length - 1] == '\n') line.terminateAfter(length - 1);
}

// The two names in turn: after the executable, then after the executable
// less the last character of its name. Null when neither opens.
FILE* OpenDescriptor(const char* executablePath, TextBuffer name) {
    for (bool dropLastCharacter : {false, true}) {
        if (!DescriptorName(executablePath, dropLastCharacter, name)) return nullptr;
        FILE* file = OpenTextFile(name.text());
        if (file != nullptr) return file;
    }
    return nullptr;
}

// Reads rows into DescriptorRows until end of file, a read error or the
// read after the 100th row, which draws the warning and ends the reading.
int ReadRows(FILE* file, const char* name) {
    FixedText<260> line;
    int count = 0;
    while (ReadTextLine(line, file)) {
        if (line.text()[0] == '#') continue;
        if (count == kMaxDescriptorRows) {
            std::fprintf(stderr, "Warning: can't read more than %d entries from\n`%s'\n",
                         kMaxDescriptorRows, name);
            break;
        }
        DropLineFeed(line);
        if (traceEnabled) std::printf("java.cfg[%d] = ->%s<-\n", count, line.text());
        DescriptorRows.rows[count] = CopyRow(line.text());
        DescriptorRows.count = ++count;
    }
    return count;
}

// What a row stands for in the argument vector.
const char* ExpandRow(const char* row, const char* jarsPathText) {
    if (std::strcmp(row, kJarsPathRow) != 0) return row;
    return jarsPathText != nullptr ? jarsPathText : JarsPathText();
}

}  // namespace

bool DescriptorName(const char* executablePath, bool dropLastCharacter, TextBuffer name) {
    if (!name.assign(executablePath)) return false;
    const char* fileName = FileNameOf(name.text());
    size_t directoryLength = static_cast<size_t>(fileName - name.text());
    if (std::strchr(fileName, '.') != nullptr) name.cutAtLast('.');
    if (dropLastCharacter) {
        // A name with nothing before its '.' has no character to drop; the
        // directory part is never shortened.
        size_t length = name.length();
        if (length == directoryLength) return false;
        name.terminateAfter(length - 1);
    }
    return name.append(kDescriptorExtension);
}

int ReadDescriptorFor(const char* executablePath) {
    int64_t startTicks = traceEnabled ? ReadTimer() : 0;
    DescriptorRows.count = 0;
    FixedText<260> name;
    FILE* file = OpenDescriptor(executablePath, name);
    if (file == nullptr) return 0;
    int count = ReadRows(file, name.text());
    std::fclose(file);
    if (traceEnabled) PrintTimingLine("%ld micro seconds to parse java.cfg\n", startTicks);
    return count;
}

int ReadAppDescriptor() {
    // An executable path that cannot be had, or whose descriptor name would
    // not fit in 259 characters, means no descriptor, as a missing file does.
    PathText executablePath;
    if (!GetExecutablePath(executablePath)) return 0;
    return ReadDescriptorFor(executablePath.text());
}

void SpliceDescriptorRows(int rowCount, int* argumentCount, ArgumentVector* argumentVector,
                          const char* jarsPathText) {
    jreDesignator = rowCount > 0 ? DescriptorRows.rows[0] : nullptr;
    int count = *argumentCount;
    ArgumentVector arguments = *argumentVector;
    int given = count > 1 ? count - 1 : 0;
    int leading = rowCount > 1 ? rowCount - 1 : 0;

    // The vector has room for every row and argument; there is no 100-entry cap.
    ArgumentVector rewritten =
        static_cast<ArgumentVector>(AllocOrDie(sizeof(const char*) * (2 + leading + given)));
    int at = 0;
    rewritten[at++] = count > 0 ? arguments[0] : "";
    for (int row = 1; row <= leading; ++row) {
        rewritten[at++] = ExpandRow(DescriptorRows.rows[row], jarsPathText);
    }
    for (int index = 1; index < count; ++index) rewritten[at++] = arguments[index];
    rewritten[at] = nullptr;

    *argumentCount = at;
    *argumentVector = rewritten;
}

void ReleaseDescriptorRows() {
    for (int row = 0; row < DescriptorRows.count; ++row) {
        std::free(DescriptorRows.rows[row]);
        DescriptorRows.rows[row] = nullptr;
    }
}
