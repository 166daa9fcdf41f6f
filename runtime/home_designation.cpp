#include "runtime/home_designation.h"

#include <cstring>

bool NamesHomeFolder(const char* designation, PathStyle style) {
    if (std::strchr(designation, PreferredSeparator(style)) != nullptr) return true;
    // '/' separates on Windows too, but "C:/jre" and "/jre" were always
    // taken as versions there; only a relative path written so is a home.
    return HoldsPathSeparator(designation, style) && !IsAbsolutePath(designation, style);
}

const char* ResolveHomeFolder(const char* designation, const char* launcherFolder, PathStyle style) {
    if (IsAbsolutePath(designation, style)) return designation;
    return NewJoinedPath(launcherFolder, designation, style);
}
