// How paths are written on each system: which ones are absolute, where a
// path's folder ends, and how a relative path is joined to a folder.
//
// The rules of both systems are here side by side, so that each can be
// checked on any build; kNativePathStyle picks the one of this build.
#pragma once

/// The two ways of writing a path that the launcher knows.
enum class PathStyle {
    Posix,    ///< '/' separates; a path is absolute when it begins with '/'
    Windows,  ///< '\\' and '/' both separate; drive letters and \\server\share names
};

#if defined(_WIN32)
constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

/// The separator the launcher writes when it joins paths.
char PreferredSeparator(PathStyle style);

/// True for a character that separates the parts of a path.
bool IsPathSeparator(char character, PathStyle style);

/// True when the path holds a separator anywhere.
bool HoldsPathSeparator(const char* path, PathStyle style);

/// True when `path` does not depend on the current directory: on POSIX it
/// begins with '/'; on Windows it begins with a separator (\\server\share,
/// \\?\..., or \dir on the current drive) or with a drive letter and ':'
/// (C:\dir; also C:dir, which only the system can resolve).
bool IsAbsolutePath(const char* path, PathStyle style);

/// A new heap text: the folder of `path`, up to its last separator, with no
/// separator at its end; a folder that is a root keeps it ("/", "C:\\").
/// Null when the path holds no separator.
char* NewFolderOf(const char* path, PathStyle style);

/// A new heap text: `relative` below `folder`, with one separator between
/// them (none added when the folder already ends in one).
char* NewJoinedPath(const char* folder, const char* relative, PathStyle style);

/// Where the file name of `path` begins: behind its last separator as the
/// system writes it (PreferredSeparator), or the whole path when it holds
/// none. A '.' in a folder's name is therefore never taken for the name's.
const char* FileNameOf(const char* path, PathStyle style);
