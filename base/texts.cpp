/*
 * Tests prefixes and makes new heap texts by measuring the inputs, taking one block of the exact
 * size and copying the pieces in.
 */
#include "base/texts.h"

#include <cstring>

#include "base/diagnostics.h"

bool StartsWith(const char* text, const char* prefix) {
    // An empty prefix matches any text, and a text shorter than the prefix differs at its
    // terminator, so nothing past its end is compared.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

char* CopyText(const char* text) {
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(AllocOrDie(size));
    std::memcpy(copy, text, size);
    return copy;
}

// The start need not be terminated after length bytes, so a part of a longer text can be copied.
char* CopyText(const char* start, size_t length) {
    char* copy = static_cast<char*>(AllocOrDie(length + 1));
    std::memcpy(copy, start, length);
    copy[length] = '\0';
    return copy;
}

char* JoinLines(const char* first, const char* second) {
    size_t firstLength = std::strlen(first);
    size_t secondSize = std::strlen(second) + 1;
    // For "ab" and "cd" this is 2 + 1 + 3 = 6 bytes; the second size already counts the
    // terminator, which the last copy brings along.
    char* joined = static_cast<char*>(AllocOrDie(firstLength + 1 + secondSize));
    std::memcpy(joined, first, firstLength);
    joined[firstLength] = '\n';
    std::memcpy(joined + firstLength + 1, second, secondSize);
    return joined;
}

char* JoinTexts(const char* first, const char* second) {
    size_t firstLength = std::strlen(first);
    size_t secondSize = std::strlen(second) + 1;
    char* joined = static_cast<char*>(AllocOrDie(firstLength + secondSize));
    std::memcpy(joined, first, firstLength);
    std::memcpy(joined + firstLength, second, secondSize);
    return joined;
}
