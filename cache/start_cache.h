// The start cache: the runtime's own archive of the application's classes,
// made by one start and used by the later ones (--jlaunch-start-cache).
//
// The archive options depend on the runtime's version: Java 25 and later
// record an AOT configuration in the first start and make the AOT cache from
// it in a detached process of the launcher's own executable once that start
// has ended; Java 19 to 24 have the runtime make and refresh its dynamic
// archive itself (AutoCreateSharedArchive); Java 13 to 18 write a dynamic
// archive when the first start ends (ArchiveClassesAtExit) and use it after.
// Older runtimes get nothing.
//
// One archive per application and runtime lives in the cache folder, named
// "<application>-<key>-<size>.<jsa|aot>": the application is the launcher's
// real path, the runtime home's real path and the class path or module the
// launch runs; the key is the runtime's release version and the size and
// modification time of its VM library and of every class path or module
// path entry, and the size is the archive's as it was made, all in
// hexadecimal. Every file is written under a name of its own process and
// given its final name in one step; each start removes the application's
// files of older keys, and the making of an archive every other file of the
// application.
#pragma once

#include <cstdint>

#include "options/vm_option_list.h"

/// Which of the runtime's archives the start cache uses.
enum class ArchiveScheme {
    None,                ///< before Java 13: no archive
    DynamicAtExit,       ///< Java 13 to 18: -XX:ArchiveClassesAtExit, then -XX:SharedArchiveFile
    AutoCreatedDynamic,  ///< Java 19 to 24: -XX:+AutoCreateSharedArchive -XX:SharedArchiveFile
    AotCache,            ///< Java 25 and later: -XX:AOTMode=record, then create, then -XX:AOTCache
};

/// The feature version of a release version text: 17 for "17.0.2", 8 for
/// "1.8.0_292", 25 for "25"; 0 when it does not begin with a number.
int FeatureVersionOf(const char* javaVersion);

/// The archive of a runtime of that feature version.
ArchiveScheme ArchiveSchemeFor(int featureVersion);

/// True for an option with which the user decides about class sharing
/// himself (-Xshare:..., -XX:SharedArchiveFile=..., -XX:AOTCache=..., a
/// -Xlog of the archive's tags, ...): the start cache then adds nothing.
bool DecidesClassSharing(const char* option);

/// The 64-bit FNV-1a hash of `text`, continued from `hash`.
uint64_t HashText(uint64_t hash, const char* text);

/// What the start cache is made of: what names the application and its runtime.
struct StartCacheSubject {
    const char* launcherPath;   ///< the launcher's real path
    const char* runtimeHome;    ///< the runtime home
    const char* vmLibraryPath;  ///< the VM library of that home
    const char* classPath;      ///< the class path the VM gets (-Djava.class.path), or null
    const char* moduleName;     ///< the module run (-m), or null
    const char* modulePath;     ///< the module path (--module-path), or null
};

/// The stem of the application's files, "<application>-<key>" (16 hexadecimal
/// digits each), as a new heap text; `javaVersion` is the runtime's release version.
char* NewArchiveStem(const StartCacheSubject& subject, const char* javaVersion);

/// Uses the start cache for this launch: finds the archive of the subject in
/// `folder` (the user's cache folder when null), or plans its making, appends
/// the archive options to *vmOptions and arranges what must happen when the
/// process ends. Adds nothing when the runtime has no archive of use, the
/// user's options decide about class sharing, the class path holds a folder
/// (the runtime cannot archive from one) or the folder cannot be made. The
/// trace says which. `argumentVector` is main's, for the detached process.
void UseStartCache(const char* folder, const StartCacheSubject& subject, VmOptionList* vmOptions,
                   char** argumentVector);

/// After the VM was created: whether it refused the archive it was given
/// (the trace says why; the archive is removed when the process ends).
/// True when this process only makes the AOT cache and runs nothing.
bool CheckStartCacheAfterCreation();
