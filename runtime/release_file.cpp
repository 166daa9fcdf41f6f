#include "runtime/release_file.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

/// The release file's lines are read up to this many bytes: JAVA_VERSION
/// is near its top, and a file of any size costs no more than this.
constexpr size_t kReleasePrefixLimit = 64 * 1024;

/// When `line` is NAME=value (the value perhaps in double quotes), puts the
/// value into `value`; a value that does not fit leaves it empty.
bool TakeValue(const char* line, const char* name, TextBuffer value) {
    size_t nameLength = std::strlen(name);
    if (std::strncmp(line, name, nameLength) != 0 || line[nameLength] != '=') return false;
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
    return true;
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
    size_t bytesRead = 0;
    size_t length = 0;
    while (bytesRead < kReleasePrefixLimit && ReadTextLine(line, file, &length)) {
        bytesRead += length;
        bool endsLine = length > 0 && line.text()[length - 1] == '\n';
        if (atLineStart && (endsLine || std::feof(file))) {
            if (endsLine) line.data()[length - 1] = '\0';
            if (TakeValue(line.text(), "JAVA_VERSION", javaVersion)) break;
        }
        atLineStart = endsLine;
    }
    std::fclose(file);
    return true;
}
