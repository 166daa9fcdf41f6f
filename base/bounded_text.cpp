/*
 * Each write into the fixed buffer is measured first and copied only when the characters and their
 * terminator both fit. Lengths come from scanning for the terminator, except in the appender,
 * which carries a running length beside its own view of the same storage. A platform call that
 * wrote through data() without a terminator has to be followed by terminateAfter before the text
 * is read.
 */
#include "base/bounded_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"

TextBuffer::TextBuffer(char* data, size_t capacity) : data_(data), capacity_(capacity) {
    // Zeroing the last byte stops a scan of an uninitialised array inside the buffer; text already
    // there stays.
    if (capacity_ > 0) data_[capacity_ - 1] = '\0';
}

size_t TextBuffer::length() const { return std::strlen(data_); }

void TextBuffer::clear() { data_[0] = '\0'; }

bool TextBuffer::assign(const char* source) {
    size_t sourceLength = std::strlen(source);
    if (sourceLength >= capacity_) return false;
    std::memmove(data_, source, sourceLength + 1);
    return true;
}

bool TextBuffer::append(const char* source) {
    size_t have = length();
    size_t add = std::strlen(source);
    // The free space includes the terminator's byte, so equality is refused: with capacity 8 and 3
    // characters held, 5 bytes are free and at most 4 characters fit.
    if (add >= capacity_ - have) return false;
    std::memmove(data_ + have, source, add + 1);
    return true;
}

bool TextBuffer::format(const char* format, ...) {
    // Formatting goes through a scratch copy so that a text that does not
    // fit leaves the buffer as it was, and so that arguments may point into
    // the buffer itself.
    va_list arguments;
    va_start(arguments, format);
    size_t length = 0;
    char* scratch = FormatNewTextList(format, arguments, &length);
    va_end(arguments);
    bool fits = scratch != nullptr && length < capacity_;
    if (fits) std::memcpy(data_, scratch, length + 1);
    std::free(scratch);
    return fits;
}

bool TextBuffer::cutAtLast(char separator) {
    char* last = std::strrchr(data_, separator);
    if (last == nullptr) return false;
    *last = '\0';
    return true;
}

void TextBuffer::dropTrailing(char character, size_t keep) {
    size_t length = std::strlen(data_);
    while (length > keep && data_[length - 1] == character) data_[--length] = '\0';
}

bool TextBuffer::terminateAfter(size_t written) {
    if (written >= capacity_) {
        clear();
        return false;
    }
    data_[written] = '\0';
    return true;
}

// The view is copied but the storage is shared, so this length goes stale if the text is changed
// by other means meanwhile.
TextAppender::TextAppender(TextBuffer buffer) : buffer_(buffer), length_(buffer.length()) {}

bool TextAppender::append(const char* piece) {
    size_t add = std::strlen(piece);
    if (add >= buffer_.capacity() - length_) return false;
    std::memcpy(buffer_.data() + length_, piece, add + 1);
    length_ += add;
    return true;
}
