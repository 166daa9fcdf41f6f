// What packaging makes of the command line.
#pragma once

#include "base/launch_types.h"

/// The arguments to go on with, program path first, and the text that
/// designates the JRE, or null. A designator that holds a directory
/// separator names a JRE home; any other only leads to the registry.
struct PackagedCommand {
    Arguments arguments;
    const char* jreDesignator;
};
