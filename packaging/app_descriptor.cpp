#include "packaging/app_descriptor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "packaging/descriptor_tokens.h"
#include "packaging/jar_discovery.h"
#include "platform/path_rules.h"
#include "platform/platform.h"
#include "platform/trace_timer.h"

namespace {

constexpr const char* kDescriptorExtension = ".vuze";
constexpr const char* kJarsPathRow = "$JARS_PATH$";
constexpr char kEndOfTextByte = 0x1A;
// The capacity of one read: a row holds at most 259 bytes, and a longer
// line goes on as the next row.
constexpr size_t kDescriptorReadSize = 260;

// Removes the one line feed that ends a read, if it has one.
void DropLineFeed(TextBuffer line) {
    size_t length = line.length();
    if (length > 0 && line.text()[length - 1] == '\n') line.terminateAfter(length - 1);
}

// The two names in turn: after the executable, then after the executable
// less the last character of its name. Null when neither opens. A file that
// is there but cannot be read (no permission, no regular file) draws a
// warning with the system's reason, and the search goes on as if it were
// missing.
FILE* OpenDescriptor(const char* executablePath, TextBuffer name) {
    for (bool dropLastCharacter : {false, true}) {
        if (!DescriptorName(executablePath, dropLastCharacter, name)) return nullptr;
        FileOpenFailure failure;
        FILE* file = OpenFileForReading(name.text(), FileReadMode::Bytes, &failure);
        if (file != nullptr) return file;
        if (!failure.missing) {
            WriteWarningText("Warning: could not read `%s': %s\n", name.text(), failure.reason);
        }
    }
    return nullptr;
}

// One read of a descriptor, `length` bytes up to and including a line feed,
// taken into the table: a comment line is skipped, anything else is stored
// as the next row (its line feed dropped, echoed by the trace). False, after
// the warning that names `name`, when 100 rows are stored already: the
// reading ends there. Rows are heap copies; an allocation that fails ends
// the process with status 1.
bool TakeDescriptorRead(TextBuffer line, size_t length, const char* name, DescriptorRowTable* table) {
    if (line.text()[0] == '#') return true;
    if (table->count == kMaxDescriptorRows) {
        WriteWarningText("Warning: can't read more than %d entries from\n`%s'\n", kMaxDescriptorRows, name);
        return false;
    }
    // A NUL byte ends the row's text; what follows it on the line is lost.
    if (std::memchr(line.text(), '\0', length) != nullptr) {
        WriteWarningText("Warning: NUL byte in row %d of `%s'; the row ends there\n", table->count + 1, name);
    }
    DropLineFeed(line);
    if (processTraceEnabled) std::printf("java.cfg[%d] = ->%s<-\n", table->count, line.text());
    table->rows[table->count++] = CopyText(line.text());
    return true;
}

// A text saved as UTF-16 with its byte order mark (what PowerShell's `>`
// writes), as the text of the system's code page; null for any other text.
char* DecodeUtf16(const unsigned char* bytes, size_t length, size_t* textLength) {
    if (length < 2) return nullptr;
    bool little = bytes[0] == 0xFF && bytes[1] == 0xFE;
    if (!little && !(bytes[0] == 0xFE && bytes[1] == 0xFF)) return nullptr;
    size_t count = (length - 2) / 2;
    uint16_t* units = static_cast<uint16_t*>(AllocOrDie(sizeof(uint16_t) * (count + 1)));
    for (size_t i = 0; i < count; i++) {
        const unsigned char* unit = bytes + 2 + 2 * i;
        units[i] = static_cast<uint16_t>(little ? unit[0] | unit[1] << 8 : unit[0] << 8 | unit[1]);
    }
    char* text = EncodeSystemText(units, count, textLength);
    std::free(units);
    return text;
}

// One read from a descriptor's text as ReadTextLine makes it from a file: up
// to and including the next line feed, at most the line's capacity less one
// byte, a CR before an LF dropped, a lone CR kept, nothing from a 0x1A byte
// on. False at the end of the text with nothing read; *length gets the
// bytes read.
bool ReadTextBytesLine(TextBuffer line, const char** at, const char* end, size_t* length) {
    char* out = line.data();
    size_t room = line.capacity() - 1;
    size_t count = 0;
    while (count < room && *at < end && **at != kEndOfTextByte) {
        char c = *(*at)++;
        if (c == '\r' && *at < end && **at == '\n') c = *(*at)++;
        out[count++] = c;
        if (c == '\n') break;
    }
    out[count] = '\0';
    *length = count;
    return count > 0;
}

// What one row stands for, with the launcher's folder at hand.
struct RowExpander {
    const DescriptorRowTable& rows;
    const char* launcherFolder;
    const char* jarsPath;  // made the first time a "$JARS_PATH$" row needs it
    bool folderRefused;    // the folder cannot be listed: the warning was given
};

// The row with its tokens replaced, in *text; a variable that is not set
// ends the launch with status 1 and a message that names it and the row.
StepOutcome ExpandTokens(const RowExpander& expander, int row, const char** text) {
    const char* written = expander.rows.rows[row];
    RowExpansion expansion = ExpandRowTokens(written, expander.launcherFolder, ProcessEnvironmentValue);
    *text = expansion.text;
    if (expansion.text != nullptr) return Proceed();
    const char* descriptor = expander.rows.name != nullptr ? expander.rows.name : "";
    return EndWith(kExitFailure, NewUnsetVariableMessage(expansion.unsetVariable, descriptor, row + 1, written));
}

// What an argument row stands for: the JAR list for a "$JARS_PATH$" row,
// shared by every such row, or the row with its tokens replaced. Null for a
// "$JARS_PATH$" row when the launcher's folder holds the path-list
// separator: every entry of the list would split in two there, so the row
// is left out, with a warning (once).
StepOutcome ExpandRow(RowExpander& expander, int row, const char** text) {
    if (std::strcmp(expander.rows.rows[row], kJarsPathRow) != 0) return ExpandTokens(expander, row, text);
    *text = nullptr;
    if (std::strchr(expander.launcherFolder, kPathListSeparator) != nullptr) {
        if (!expander.folderRefused) {
            WriteWarningText("Warning: the launcher's folder `%s' holds the path separator `%c'; the %s row is "
                             "left out\n",
                             expander.launcherFolder, kPathListSeparator, kJarsPathRow);
        }
        expander.folderRefused = true;
        return Proceed();
    }
    if (expander.jarsPath == nullptr) expander.jarsPath = ListJarsIn(expander.launcherFolder);
    *text = expander.jarsPath;
    return Proceed();
}

}  // namespace

bool DescriptorName(const char* executablePath, bool dropLastCharacter, TextBuffer name) {
    if (!name.assign(executablePath)) return false;
    const char* fileName = FileNameOf(name.text(), kNativePathStyle);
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

const char* NewDescriptorName(const char* launcherPath) {
    if (launcherPath == nullptr) return nullptr;
    size_t nameSize = std::strlen(launcherPath) + std::strlen(kDescriptorExtension) + 1;
    TextBuffer name(static_cast<char*>(AllocOrDie(nameSize)), nameSize);
    if (DescriptorName(launcherPath, false, name)) return name.text();
    std::free(name.data());
    return nullptr;
}

DescriptorRowTable ReadAppDescriptor(const char* launcherPath) {
    DescriptorRowTable table;
    if (launcherPath == nullptr) return table;
    int64_t startTicks = processTraceEnabled ? ReadTimer() : 0;
    // The name is the launcher's path with another extension, so it has room
    // for a path of any length.
    size_t nameSize = std::strlen(launcherPath) + std::strlen(kDescriptorExtension) + 1;
    TextBuffer name(static_cast<char*>(AllocOrDie(nameSize)), nameSize);
    name.clear();
    FILE* file = OpenDescriptor(launcherPath, name);
    if (file == nullptr) {
        std::free(name.data());
        return table;
    }
    table.name = name.text();
    size_t length = 0;
    char* bytes = ReadOpenFile(file, &length);
    if (bytes != nullptr) {
        ReadDescriptorText(bytes, length, name.text(), &table);
        std::free(bytes);
    }
    if (processTraceEnabled) PrintTimingLine("%ld micro seconds to parse java.cfg\n", startTicks);
    return table;
}

void ReadDescriptorText(const char* bytes, size_t length, const char* name, DescriptorRowTable* table) {
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(bytes);
    size_t textLength = 0;
    char* decoded = DecodeUtf16(raw, length, &textLength);
    if (decoded != nullptr) {
        bytes = decoded;
        length = textLength;
    } else if (length >= 3 && raw[0] == 0xEF && raw[1] == 0xBB && raw[2] == 0xBF) {
        // A UTF-8 byte order mark is no part of the text.
        bytes += 3;
        length -= 3;
    }
    const char* at = bytes;
    const char* end = bytes + length;
    FixedText<kDescriptorReadSize> line;
    size_t read = 0;
    while (ReadTextBytesLine(line, &at, end, &read)) {
        if (!TakeDescriptorRead(line, read, name, table)) break;
    }
    std::free(decoded);
}

StepOutcome SpliceDescriptorRows(const DescriptorRowTable& rows, Arguments commandLine, const char* launcherFolder,
                                 bool (*takesNextArgument)(const char* argument),
                                 PackagedCommand* packaged) {
    RowExpander expander = {rows, launcherFolder != nullptr ? launcherFolder : "", nullptr, false};
    int rowCount = rows.count;
    const char* jreDesignator = nullptr;
    if (rowCount > 0) {
        StepOutcome designated = ExpandTokens(expander, 0, &jreDesignator);
        if (designated.failed) return designated;
    }
    int count = commandLine.count;
    ArgumentVector arguments = commandLine.vector;
    int given = count > 1 ? count - 1 : 0;
    int leading = rowCount > 1 ? rowCount - 1 : 0;

    // The vector has room for every row and argument; there is no 100-entry cap.
    ArgumentVector rewritten =
        static_cast<ArgumentVector>(AllocOrDie(sizeof(const char*) * (2 + leading + given)));
    int at = 0;
    rewritten[at++] = count > 0 ? arguments[0] : "";
    for (int row = 1; row <= leading; ++row) {
        StepOutcome expanded = ExpandRow(expander, row, &rewritten[at]);
        if (expanded.failed) return expanded;
        if (rewritten[at] != nullptr) {
            at++;
        } else if (at > 1 && takesNextArgument(rewritten[at - 1])) {
            // A row left out takes no place, and the option before it whose
            // value it was (-cp) goes with it: the next row is not its value.
            at--;
        }
    }
    for (int index = 1; index < count; ++index) rewritten[at++] = arguments[index];
    rewritten[at] = nullptr;
    *packaged = {{at, rewritten}, ClassifyDesignation(jreDesignator, kNativePathStyle)};
    return Proceed();
}

void ReleaseDescriptorRows(DescriptorRowTable* rows) {
    for (int row = 0; row < rows->count; ++row) {
        std::free(rows->rows[row]);
        rows->rows[row] = nullptr;
    }
}
