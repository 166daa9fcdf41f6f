// The descriptor rows that the pack command embeds in the launcher itself,
// read when no descriptor file is beside it.
#pragma once

#include <cstddef>

#include "packaging/app_descriptor.h"

/// The rows embedded in the launcher at `launcherPath`, read as a
/// descriptor file is read (ReadDescriptorBytes), the path naming them in
/// warnings and messages. An empty table, with no name, when it holds none.
/// With trace output on, a line says that they were read.
DescriptorRowTable ReadEmbeddedRows(const char* launcherPath);

/// The rows of `length` bytes that hold a descriptor's text, read exactly
/// as ReadAppDescriptor reads a file: as Windows text mode reads it (CR LF
/// as LF, a 0x1A byte ends the text), in reads of at most 259 bytes, each
/// taken by TakeDescriptorRead. `name` names them.
DescriptorRowTable ReadDescriptorBytes(const char* bytes, size_t length, const char* name);

/// With trace output on, for a launcher that holds embedded rows: the line
/// that says the descriptor file `descriptorName` is read in their place.
void TraceEmbeddedRowsOverridden(const char* descriptorName);
