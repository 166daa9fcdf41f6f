// What packaging makes of the command line.
#pragma once

#include "base/launch_types.h"

/// The arguments to go on with, program path first, and the text that
/// designates the JRE, or null. The runtime location reads it: a home
/// folder, a version requirement, or else a text for the registry lookup.
struct PackagedCommand {
    Arguments arguments;
    const char* jreDesignator;
};
