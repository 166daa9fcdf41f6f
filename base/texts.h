// Small text helpers that several folders share.
#pragma once

#include <cstddef>

/// True when `text` begins with `prefix` (case-sensitive).
bool StartsWith(const char* text, const char* prefix);

/// A heap copy of `text`, from AllocOrDie; the caller owns it.
char* CopyText(const char* text);

/// A heap copy of the `length` bytes at `start`, terminated, from AllocOrDie.
char* CopyText(const char* start, size_t length);

/// A new heap text, from AllocOrDie: `first`, a line feed, then `second`.
char* JoinLines(const char* first, const char* second);

/// A new heap text, from AllocOrDie: `first` directly followed by `second`,
/// each copied once (a long `second`, such as a class path, is not formatted).
char* JoinTexts(const char* first, const char* second);
