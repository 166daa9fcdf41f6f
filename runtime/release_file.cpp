#include "runtime/release_file.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

/// When `line` is NAME=value (the value perhaps in double quotes), puts the
/// value into `value`; a value that does not fit leaves it empty.
void TakeValue(const char* line, const char* name, TextBuffer value) {
    size_t nameLength = std::strlen(name);
    if (std::strncmp(line, name, nameLength) != 0 || line[nameLength] != '=') return;
    const char* start = line + nameLength + 1;
    size_t length = std::strlen(start);
    if (length >= 2 && start[0] == '"' && start[length - 1] == '"') {
        start++;
        length -= 2;
    }
    value.clear();
    if (length < value.capacity()) {
        std::memcpy(value.data(), start, length);
        value.terminateAfter(length);
    }
}

}  // namespace

bool ReadReleaseVersion(const char* directory, TextBuffer javaVersion) {
    javaVersion.clear();
    PathText path;
    if (!path.format("%s%crelease", directory, kDirSeparator)) return false;
    FILE* file = OpenTextFile(path.text());
    if (file == nullptr) return false;
    // Lines longer than the buffer (the list of modules) arrive in pieces;
    // only a piece that starts a line and ends it (or the file) is looked at.
    FixedText<kPathBufferSize> line;
    bool atLineStart = true;
    while (ReadTextLine(line, file)) {
        size_t length = line.length();
        bool endsLine = length > 0 && line.text()[length - 1] == '\n';
        if (atLineStart && (endsLine || std::feof(file))) {
            if (endsLine) line.data()[length - 1] = '\0';
            TakeValue(line.text(), "JAVA_VERSION", javaVersion);
        }
        atLineStart = endsLine;
    }
    std::fclose(file);
    return true;
}
