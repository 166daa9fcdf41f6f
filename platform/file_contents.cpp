// Reading a whole file into memory, on every platform alike.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "platform/platform.h"

char* ReadWholeFile(const char* path, size_t* length) {
    // As bytes on every platform, so that a file reads alike everywhere; a
    // reader that splits lines takes CR LF as the line end it is.
    FILE* file = OpenFileForReading(path, FileReadMode::Bytes, nullptr);
    if (file == nullptr) return nullptr;
    size_t capacity = 4096;
    size_t used = 0;
    char* contents = static_cast<char*>(AllocOrDie(capacity + 1));
    for (;;) {
        used += std::fread(contents + used, 1, capacity - used, file);
        if (used < capacity) break;
        char* grown = static_cast<char*>(AllocOrDie(capacity * 2 + 1));
        std::memcpy(grown, contents, used);
        std::free(contents);
        contents = grown;
        capacity *= 2;
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::free(contents);
        return nullptr;
    }
    contents[used] = '\0';
    *length = used;
    return contents;
}
