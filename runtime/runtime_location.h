// Finding the JRE home and the VM library to load.
#pragma once

#include "launcher/bounded_text.h"
#include "launcher/launcher_state.h"

/// Locates the JRE, reads its jvm.cfg, selects the VM type (rewriting the
/// vector) and composes the VM library path. Returns only on success; ends
/// the process with status 2, 1 or 4 otherwise.
void PrepareRuntime(int* argumentCount, ArgumentVector* argumentVector, TextBuffer jreHome,
                    TextBuffer vmLibraryPath, const char** vmType);

/// Beside the launcher, then jreDesignator, then the registry. False after
/// printing its reason.
bool LocateJre(TextBuffer jreHome);

/// The directory two levels above the executable; false (buffer empty) when
/// its path holds fewer than two separators.
bool ApplicationHome(TextBuffer home);

/// Composes the VM library path; true when it exists. An over-long path is
/// refused as not found.
bool ResolveVmLibrary(const char* jreHome, const char* vmType, TextBuffer vmLibraryPath);
