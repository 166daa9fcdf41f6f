// Whether a runtime knows modules at all.
#pragma once

/// True when the JRE home holds the image of a runtime's modules
/// (<home>/lib/modules), which every runtime since Java 9 has and no
/// earlier one.
bool RuntimeHasModules(const char* jreHome);
