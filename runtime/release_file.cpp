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

/// The processors that OS_ARCH names, with their machine numbers in either format.
struct OsArchName {
    const char* name;
    uint16_t peMachine;
    uint16_t elfMachine;
    int bits;
};

const OsArchName kOsArchNames[] = {
    {"x86", 0x014C, 3, 32},    {"i386", 0x014C, 3, 32},      {"i586", 0x014C, 3, 32},
    {"i686", 0x014C, 3, 32},   {"amd64", 0x8664, 62, 64},    {"x86_64", 0x8664, 62, 64},
    {"aarch64", 0xAA64, 183, 64}, {"arm64", 0xAA64, 183, 64},
};

}  // namespace

bool ReadReleaseFile(const char* directory, TextBuffer javaVersion, TextBuffer osArch) {
    javaVersion.clear();
    osArch.clear();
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
            TakeValue(line.text(), "OS_ARCH", osArch);
        }
        atLineStart = endsLine;
    }
    std::fclose(file);
    return true;
}

LibraryArchitecture ArchitectureOfOsArch(const char* osArch) {
    LibraryArchitecture architecture;
    for (const OsArchName& name : kOsArchNames) {
        if (std::strcmp(osArch, name.name) != 0) continue;
        architecture.format = LauncherArchitecture().format;
        architecture.machine =
            architecture.format == BinaryFormat::PortableExecutable ? name.peMachine : name.elfMachine;
        architecture.bits = name.bits;
    }
    return architecture;
}
