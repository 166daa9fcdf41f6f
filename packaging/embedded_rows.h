// The descriptor rows that the pack command embeds in the launcher itself,
// read when no descriptor file is beside it.
#pragma once

#include "packaging/app_descriptor.h"

/// The rows embedded in the launcher at `launcherPath`, read as a
/// descriptor file is read (ReadDescriptorText), the path naming them in
/// warnings and messages. An empty table, with no name, when it holds none.
/// With trace output on, a line says that they were read.
DescriptorRowTable ReadEmbeddedRows(const char* launcherPath);

/// With trace output on, for a launcher that holds embedded rows: the line
/// that says the descriptor file `descriptorName` is read in their place.
void TraceEmbeddedRowsOverridden(const char* descriptorName);
