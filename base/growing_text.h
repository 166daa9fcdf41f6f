// A heap text that grows as it is appended to, for texts without a fixed
// limit (the JAR list, the report a windowed launch shows). Its storage comes
// from AllocOrDie; it is never released, since the process ends after one
// launch.
#pragma once

#include <cstdarg>
#include <cstddef>

struct GrowingText {
    char* data = nullptr;  // null until the first reservation; always terminated after it
    size_t length = 0;
    size_t capacity = 0;
};

/// An empty text with its storage already taken.
GrowingText NewText();

/// Makes room for `extra` more characters and the terminator.
void ReserveText(GrowingText* text, size_t extra);

/// Appends a terminated text.
void AppendText(GrowingText* text, const char* piece);

/// Appends `length` bytes as they stand, a zero byte included.
void AppendBytes(GrowingText* text, const char* bytes, size_t length);

/// Appends one character.
void AppendCharacter(GrowingText* text, char character);

/// Appends the text that vprintf would write for `format` and `arguments`.
void AppendFormatted(GrowingText* text, const char* format, va_list arguments);
