// Finding the JRE home, its table of VM types and the VM library to load.
#pragma once

#include "base/bounded_text.h"
#include "base/launch_types.h"
#include "runtime/known_vm_table.h"

/// The JRE home: around the launcher (the directory above its own folder),
/// then the home that `jreDesignator` names when it names a folder
/// (NamesHomeFolder; a relative one lies below the launcher's folder), then
/// the installed runtime that a version requirement in it asks for
/// (ParseVersionRequirement), else the registry. Ends the launch with status 2 after the reasons that the
/// search printed.
StepOutcome LocateRuntime(const LauncherLocation& launcher, const char* jreDesignator, TextBuffer jreHome);

/// LocateRuntime without its closing message: false after printing the
/// search's reasons. With trace on, a found home is listed.
bool LocateJre(const LauncherLocation& launcher, const char* jreDesignator, TextBuffer jreHome);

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
