// Choosing the VM type, and removing the options that choose it.
#pragma once

#include "launcher/launcher_state.h"

/// Returns the VM type (a table name without its '-', JDK_ALTERNATE_VM, or an
/// -XXaltjvm= directory) and replaces the vector by a new one without the
/// VM-selecting options, program path first. Ends the process with status 1
/// for an alias that cannot be resolved or a type marked ERROR. A type taken
/// from the table is a copy, valid after the table is released.
const char* SelectVmType(int* argumentCount, ArgumentVector* argumentVector);
