// The types that the steps of a launch hand to each other.
#pragma once

#include "base/exit_status.h"

/// An argument vector as the launch rewrites it: texts borrowed from the
/// command line, the descriptor or constants, a null after the last.
using ArgumentVector = const char**;

/// An argument count and its vector, as a step hands them on.
struct Arguments {
    int count;
    ArgumentVector vector;
};

/// What a step that can end the launch reports: go on, or end with a status
/// and, unless the step printed everything itself, one closing message that
/// the launch sequence prints (with a newline) on the standard error stream.
struct StepOutcome {
    bool failed;
    int status;
    const char* message;
};

/// The outcome of a step that succeeded.
inline StepOutcome Proceed() { return {false, kExitSuccess, nullptr}; }

/// The outcome of a step that ends the launch.
inline StepOutcome EndWith(int status, const char* message) { return {true, status, message}; }
