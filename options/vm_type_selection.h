// Choosing the VM type, and removing the options that choose it.
#pragma once

#include "base/launch_types.h"
#include "runtime/known_vm_table.h"

/// Chooses the VM type (a table name without its '-', JDK_ALTERNATE_VM, or
/// an -XXaltjvm= directory) into *vmType, a copy that outlives the table,
/// and replaces the arguments by a new vector without the VM-selecting
/// options, program path first. Ends the launch with status 1 for an alias
/// that cannot be resolved or a type marked ERROR.
StepOutcome SelectVmType(const KnownVmTable& table, Arguments* arguments, const char** vmType);
