// Reading a whole file into memory, on every platform alike.
#include <cstdio>
#include <cstdlib>

#include "base/growing_text.h"
#include "platform/platform.h"

char* ReadWholeFile(const char* path, size_t* length) {
    // As bytes on every platform, so that a file reads alike everywhere; a
    // reader that splits lines takes CR LF as the line end it is.
    FILE* file = OpenFileForReading(path, FileReadMode::Bytes, nullptr);
    if (file == nullptr) return nullptr;
    return ReadOpenFile(file, length);
}

char* ReadOpenFile(FILE* file, size_t* length) {
    GrowingText contents;
    for (;;) {
        ReserveText(&contents, 4096);
        size_t room = contents.capacity - 1 - contents.length;
        size_t got = std::fread(contents.data + contents.length, 1, room, file);
        contents.length += got;
        if (got < room) break;
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::free(contents.data);
        return nullptr;
    }
    contents.data[contents.length] = '\0';
    *length = contents.length;
    return contents.data;
}
