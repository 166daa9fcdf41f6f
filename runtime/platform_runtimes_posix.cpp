#include <cstdlib>

#include "base/bounded_text.h"
#include "runtime/platform_runtimes.h"

namespace {

/// Names another file-system root for the folders below (tests lay out
/// runtimes in a tree of their own); "/" when unset or empty.
constexpr const char* kFileSystemRootVariable = "JLAUNCH_FILE_SYSTEM_ROOT";

/// Debian and Red Hat packages, and the vendors' archives.
constexpr const char* kRuntimeFolders[] = {"usr/lib/jvm", "usr/java", "opt/java"};

}  // namespace

void ForEachRuntimeFolder(RuntimeFolderVisitor visit, void* context) {
    PathText root;
    const char* named = std::getenv(kFileSystemRootVariable);
    if (named == nullptr || named[0] == '\0' || !root.assign(named)) root.assign("/");
    // The root without its separators at the end, so that "/" gives "/usr/lib/jvm".
    root.dropTrailing('/', 0);
    for (const char* folder : kRuntimeFolders) {
        PathText path;
        if (path.format("%s/%s", root.text(), folder)) visit(path.text(), context);
    }
}

void ForEachOtherBuildRuntimeFolder(RuntimeFolderVisitor, void*) {}
