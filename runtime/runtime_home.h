// Telling a runtime home by its marker file, in a folder that may be the
// home itself or a development kit that holds one.
#pragma once

#include "base/bounded_text.h"

/// True when the marker file composed from `format` (kJreMarkerFormat or
/// kKitJreMarkerFormat) and `home` exists; false too when it does not fit.
bool MarkerExists(const char* format, const char* home);

/// The runtime home in `directory`: the directory itself when it holds the
/// marker, or its "jre" when that does (a development kit). False when
/// neither does or the home does not fit; `directory` may be `home`'s own text.
bool FindHomeIn(const char* directory, TextBuffer home);
