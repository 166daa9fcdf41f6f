// Small text helpers that several folders share.
#pragma once

/// True when `text` begins with `prefix` (case-sensitive).
bool StartsWith(const char* text, const char* prefix);

/// A heap copy of `text`, from AllocOrDie; the caller owns it.
char* CopyText(const char* text);

/// A new heap text, from AllocOrDie: `first`, a line feed, then `second`.
char* JoinLines(const char* first, const char* second);
