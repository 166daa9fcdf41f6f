// Whether a runtime knows modules at all.
#pragma once

#include "base/launch_types.h"

/// True when the JRE home holds the image of a runtime's modules
/// (<home>/lib/modules), which every runtime since Java 9 has and no
/// earlier one.
bool RuntimeHasModules(const char* jreHome);

/// Goes on when the runtime has modules; otherwise ends the launch with
/// status 1 and "Error: the Java runtime <home> is older than Java 9 and has
/// no modules (<option>)", where `option` is the first option of the command
/// line that needs modules.
StepOutcome RequireModuleRuntime(const char* jreHome, const char* option);
