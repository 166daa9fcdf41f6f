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

/// Where the running launcher's own file is: the base of everything found
/// beside it (its descriptor, its JARs, a runtime next to it).
struct LauncherLocation {
    /// The real path of the launcher's file, of any length; null when the
    /// system cannot give it.
    const char* path;
    /// The folder that holds it, with no separator at its end (a root keeps
    /// its own); null with the path.
    const char* folder;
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
