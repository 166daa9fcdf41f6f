#include "packaging/embedded_rows.h"

#include <cstdio>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "platform/platform.h"
#include "platform/trace_timer.h"

namespace {

constexpr char kEndOfTextByte = 0x1A;

// The bytes still to be read.
struct ByteReader {
    const char* at;
    const char* end;
};

// One read as ReadTextLine makes it from a file: up to and including the
// next line feed, at most the line's capacity less one byte, a CR before an
// LF dropped, a lone CR kept, nothing from a 0x1A byte on. False at the end
// of the text with nothing read; *length gets the bytes read.
bool ReadByteLine(TextBuffer line, ByteReader* reader, size_t* length) {
    char* out = line.data();
    size_t room = line.capacity() - 1;
    size_t count = 0;
    while (count < room && reader->at < reader->end && *reader->at != kEndOfTextByte) {
        char c = *reader->at++;
        if (c == '\r' && reader->at < reader->end && *reader->at == '\n') c = *reader->at++;
        out[count++] = c;
        if (c == '\n') break;
    }
    out[count] = '\0';
    *length = count;
    return count > 0;
}

}  // namespace

DescriptorRowTable ReadDescriptorBytes(const char* bytes, size_t length, const char* name) {
    DescriptorRowTable table;
    table.name = name;
    ByteReader reader = {bytes, bytes + length};
    FixedText<kDescriptorReadSize> line;
    size_t read = 0;
    while (ReadByteLine(line, &reader, &read)) {
        if (!TakeDescriptorRead(line, read, name, &table)) break;
    }
    return table;
}

DescriptorRowTable ReadEmbeddedRows(const char* launcherPath) {
    size_t length = 0;
    const char* bytes = EmbeddedRowBytes(&length);
    if (bytes == nullptr || launcherPath == nullptr) return DescriptorRowTable{};
    int64_t startTicks = processTraceEnabled ? ReadTimer() : 0;
    if (processTraceEnabled) std::printf("Reading the descriptor rows embedded in `%s'\n", launcherPath);
    DescriptorRowTable table = ReadDescriptorBytes(bytes, length, launcherPath);
    if (processTraceEnabled) PrintTimingLine("%ld micro seconds to parse java.cfg\n", startTicks);
    return table;
}

void TraceEmbeddedRowsOverridden(const char* descriptorName) {
    if (!processTraceEnabled) return;
    size_t length = 0;
    if (EmbeddedRowBytes(&length) == nullptr) return;
    std::printf("`%s' is read in place of the descriptor rows embedded in the launcher\n", descriptorName);
}
