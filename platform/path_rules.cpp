/*
 * Works on path texts alone, without asking the system whether anything exists, and takes the
 * style as an argument so that either system's rules run on any build. The functions that look for
 * separators share one test for them, except the one for file names, which accepts only the
 * preferred separator. New texts are allocated to the length needed and belong to the caller.
 */
#include "platform/path_rules.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"

namespace {

bool IsDriveLetter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

}  // namespace

char PreferredSeparator(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

bool IsPathSeparator(char character, PathStyle style) {
    return character == '/' || (style == PathStyle::Windows && character == '\\');
}

bool HoldsPathSeparator(const char* path, PathStyle style) {
    for (const char* at = path; *at != '\0'; ++at) {
        if (IsPathSeparator(*at, style)) return true;
    }
    return false;
}

bool IsAbsolutePath(const char* path, PathStyle style) {
    if (IsPathSeparator(path[0], style)) return true;
    // The second character is read only after a letter was found in the first, so an empty path is
    // never read past its end.
    return style == PathStyle::Windows && IsDriveLetter(path[0]) && path[1] == ':';
}

char* NewFolderOf(const char* path, PathStyle style) {
    size_t lastSeparator = 0;
    bool found = false;
    for (size_t at = 0; path[at] != '\0'; ++at) {
        if (IsPathSeparator(path[at], style)) {
            lastSeparator = at;
            found = true;
        }
    }
    if (!found) return nullptr;
    // "/name" and "C:\name" lie in a root, which keeps its separator.
    bool inRoot = lastSeparator == 0 ||
                  (style == PathStyle::Windows && lastSeparator == 2 && path[1] == ':' && IsDriveLetter(path[0]));
    // In "/opt/app/myapp" the last separator is at 8 and eight characters are kept, "/opt/app"; in
    // "C:\myapp.exe" it is at 2 and three are kept, because "C:" alone would mean the drive's
    // current folder.
    return CopyText(path, inRoot ? lastSeparator + 1 : lastSeparator);
}

char* NewJoinedPath(const char* folder, const char* relative, PathStyle style) {
    size_t folderLength = std::strlen(folder);
    size_t relativeLength = std::strlen(relative);
    // An empty folder gets no separator, which would turn a relative path into one from the root.
    bool needsSeparator = folderLength > 0 && !IsPathSeparator(folder[folderLength - 1], style);
    size_t length = folderLength + (needsSeparator ? 1 : 0) + relativeLength;
    char* joined = static_cast<char*>(AllocOrDie(length + 1));
    std::memcpy(joined, folder, folderLength);
    size_t at = folderLength;
    if (needsSeparator) joined[at++] = PreferredSeparator(style);
    // The extra byte is the terminating zero of `relative`, which ends the joined text too.
    std::memcpy(joined + at, relative, relativeLength + 1);
    return joined;
}

// The result points into `path` and lives no longer than it.
const char* FileNameOf(const char* path, PathStyle style) {
    const char* separator = std::strrchr(path, PreferredSeparator(style));
    return separator != nullptr ? separator + 1 : path;
}
