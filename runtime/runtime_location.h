// Finding the JRE home, its table of VM types and the VM library to load.
#pragma once

#include "base/bounded_text.h"
#include "base/launch_types.h"
#include "runtime/jre_designation.h"
#include "runtime/known_vm_table.h"

/// The JRE home: around the launcher (the directory above its own folder),
/// then as the designation says: the home folder it names (a relative one
/// lies below the launcher's folder), or the installed runtime that its
/// requirement asks for (the runtime folder beside the launcher first); a
/// malformed requirement ends the search. With no requirement: the runtime
/// folder beside the launcher, the registry, then, unless the row is of no
/// known form, the newest installed runtime. `descriptor` is the
/// descriptor that holds the row, or the one looked for (null: unknown),
/// which the messages name. Ends the launch with status 2 after saying
/// which source failed; with trace on, a found home is listed.
StepOutcome LocateRuntime(const LauncherLocation& launcher, const JreDesignation& designation,
                          const char* descriptor, TextBuffer jreHome);

/// The directory two levels above the launcher; false (buffer empty) when
/// the path is null or holds fewer than two separators, or the directory
/// does not fit.
bool ApplicationHome(const char* launcherPath, TextBuffer home);

/// Reads the home's jvm.cfg into `table`; ends the launch with status 1 when
/// it cannot be opened or lists no VM.
StepOutcome ReadKnownVms(const char* jreHome, KnownVmTable* table);

/// Composes the VM library path of `vmType` into `vmLibraryPath`; ends the
/// launch with status 4, naming the whole intended path, when there is no
/// library there. An over-long path is refused as not found.
StepOutcome LocateVmLibrary(const char* jreHome, const char* vmType, TextBuffer vmLibraryPath);

/// Composes the VM library path; true when it exists. An over-long path is
/// refused as not found.
bool ResolveVmLibrary(const char* jreHome, const char* vmType, TextBuffer vmLibraryPath);

/// The directory where the VM library's own dependencies are looked up, as
/// a new heap text of any length.
const char* VmLibraryDirectory(const char* jreHome);
