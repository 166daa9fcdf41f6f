// What packaging makes of the command line.
#pragma once

#include "base/launch_types.h"
#include "runtime/jre_designation.h"

/// The arguments to go on with, program path first, and what designates
/// the runtime, read once (the descriptor's first row, or the appended
/// JAR's designation); the runtime location acts on it.
struct PackagedCommand {
    Arguments arguments;
    JreDesignation designation;
};
