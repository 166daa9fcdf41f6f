#include "base/growing_text.h"

#include <cstdio>
#include <cstring>

#include "base/growing_array.h"

GrowingText NewText() {
    GrowingText text = {nullptr, 0, 0};
    ReserveText(&text, 0);
    return text;
}

void ReserveText(GrowingText* text, size_t extra) {
    size_t needed = text->length + extra + 1;
    if (needed <= text->capacity) return;
    // 256 bytes at first, then twice as many; the text moves over with its terminator.
    bool first = text->data == nullptr;
    size_t inUse = first ? 0 : text->length + 1;
    text->data = static_cast<char*>(GrowBlock(text->data, 1, inUse, &text->capacity, needed, 256));
    if (first) text->data[0] = '\0';
}

void AppendText(GrowingText* text, const char* piece) { AppendBytes(text, piece, std::strlen(piece)); }

void AppendBytes(GrowingText* text, const char* bytes, size_t length) {
    ReserveText(text, length);
    std::memcpy(text->data + text->length, bytes, length);  // fits: the room was reserved above
    text->length += length;
    text->data[text->length] = '\0';
}

void AppendCharacter(GrowingText* text, char character) { AppendBytes(text, &character, 1); }

void AppendFormatted(GrowingText* text, const char* format, va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0) return;
    ReserveText(text, static_cast<size_t>(length));
    // The room for the text and its terminator was reserved above.
    std::vsnprintf(text->data + text->length, static_cast<size_t>(length) + 1, format, arguments);
    text->length += static_cast<size_t>(length);
}
