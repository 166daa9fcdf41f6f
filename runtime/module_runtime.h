// Whether a runtime knows modules at all.
#pragma once

/// True when the JRE home holds the image of a runtime's modules
/// (<home>/lib/modules), which every runtime since Java 9 has and no
/// earlier one.
bool RuntimeHasModules(const char* jreHome);

/// True when the runtime has modules; otherwise prints "Error: the Java
/// runtime <home> is older than Java 9 and has no modules (<option>)" on the
/// standard error stream and returns false. `option` is the first option of
/// the command line that needs modules.
bool RequireModuleRuntime(const char* jreHome, const char* option);
