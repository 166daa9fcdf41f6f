// A growable list of argument texts, kept null-terminated so that it can
// serve as an argument vector at any moment.
#pragma once

#include <cstddef>

#include "base/launch_types.h"

/// The texts in the order appended; the list owns its array, not the texts.
struct ArgumentList {
    const char** items;  // null after the last; null itself until the first append
    int count;
    int capacity;
};

/// An empty list.
inline ArgumentList EmptyArgumentList() { return ArgumentList{nullptr, 0, 0}; }

/// Appends one text; the array grows as needed.
void AppendArgument(ArgumentList* list, const char* text);

/// The list as an argument vector (an empty list gives a vector with only
/// the terminating null).
ArgumentVector AsArgumentVector(ArgumentList* list);
