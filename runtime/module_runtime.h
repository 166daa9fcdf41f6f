// Whether a runtime knows modules at all, and which Java release it is.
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

/// The runtime's feature release, known before any VM exists: the first
/// number of the JAVA_VERSION of its "release" file ("25.0.1" gives 25,
/// "1.8.0_392" gives 8); 0 (unknown: the classic rules) without a readable
/// version.
int RuntimeFeatureRelease(const char* jreHome);
