#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "runtime/platform_runtimes.h"

namespace {

/// The folders below Program Files where the vendors' installers put runtimes.
constexpr const char* kVendorFolders[] = {"Java", "Eclipse Adoptium", "Microsoft",
                                          "Zulu", "Amazon Corretto",  "BellSoft"};

void VisitVendorFolders(const char* programFiles, RuntimeFolderVisitor visit, void* context) {
    for (const char* vendor : kVendorFolders) {
        PathText path;
        if (path.format("%s\\%s", programFiles, vendor)) visit(path.text(), context);
    }
}

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

void ForEachRuntimeFolder(RuntimeFolderVisitor visit, void* context) {
    const char* programFiles = std::getenv("ProgramFiles");
    if (IsSet(programFiles)) VisitVendorFolders(programFiles, visit, context);
    // A 32-bit program on 64-bit Windows sees "Program Files (x86)" under
    // both names; that folder is searched once.
    if (sizeof(void*) != 4) return;
    const char* programFiles32 = std::getenv("ProgramFiles(x86)");
    if (IsSet(programFiles32) && !(IsSet(programFiles) && _stricmp(programFiles, programFiles32) == 0)) {
        VisitVendorFolders(programFiles32, visit, context);
    }
}

void ForEachOtherBuildRuntimeFolder(RuntimeFolderVisitor visit, void* context) {
    const char* own = std::getenv("ProgramFiles");
    const char* other = std::getenv(sizeof(void*) == 4 ? "ProgramW6432" : "ProgramFiles(x86)");
    if (IsSet(other) && !(IsSet(own) && _stricmp(own, other) == 0)) VisitVendorFolders(other, visit, context);
}
