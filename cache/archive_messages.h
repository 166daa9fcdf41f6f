// The runtime's own words about its class archive, kept off the
// application's streams while the start cache is in use.
//
// The VM hands every line it prints to the launcher's output call (the
// "vfprintf" option of its creation). The archive options make the VM log
// its archive warnings, and only those, on the error stream with their tags
// as the only decoration ("[cds,dynamic] ..."; "[aot] ..."); the filter drops
// those lines and the line that ends a recording run ("AOTConfiguration
// recorded: ..."), and passes everything else through unchanged.
#pragma once

#include <cstdarg>
#include <cstdio>

/// The output call handed to the VM: prints like vfprintf, less the archive's lines.
int FilterVmOutput(FILE* stream, const char* format, va_list arguments);

/// What the filter saw while the VM was being created.
struct ArchiveMessageVerdict {
    bool refused;        ///< the runtime warned about its archive while it started
    const char* reason;  ///< its first such message (a heap text), or null
};

/// Ends the creation phase: later archive lines (those of an archive being
/// written at exit) are still dropped but are no refusal. Returns what the
/// creation phase saw.
ArchiveMessageVerdict EndArchiveMessageCreationPhase();

/// Starts over, as at the start of the process (for tests).
void ResetArchiveMessageFilter();
