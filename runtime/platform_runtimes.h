// Where this platform's installers put Java runtimes. One file per platform
// (platform_runtimes_win32.cpp, platform_runtimes_posix.cpp).
#pragma once

/// Called with each folder whose subfolders hold installed runtimes.
using RuntimeFolderVisitor = void (*)(const char* folder, void* context);

/// Visits the folders where installers put runtimes, in the order of the
/// search. Windows: "Java", "Eclipse Adoptium", "Microsoft", "Zulu",
/// "Amazon Corretto" and "BellSoft" under %ProgramFiles% (and, for the
/// 32-bit launcher, under %ProgramFiles(x86)% too). POSIX: usr/lib/jvm,
/// usr/java and opt/java under the file-system root, which is "/" unless
/// the environment variable JLAUNCH_FILE_SYSTEM_ROOT names another.
void ForEachRuntimeFolder(RuntimeFolderVisitor visit, void* context);

/// Visits the installers' folders of the other Windows build, which the
/// search only lists: for the 32-bit launcher those under %ProgramW6432%
/// (the 64-bit Program Files), for the 64-bit one those under
/// %ProgramFiles(x86)%; a folder that is also the launcher's own is left
/// out. None on POSIX.
void ForEachOtherBuildRuntimeFolder(RuntimeFolderVisitor visit, void* context);
