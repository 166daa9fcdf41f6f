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

/// The vendor folders below `programFiles`, unless it is not set or is the
/// folder `own` (letter case ignored), which is searched already.
void VisitVendorFoldersUnlessOwn(const char* programFiles, const char* own, RuntimeFolderVisitor visit,
                                 void* context) {
    if (IsSet(programFiles) && !(IsSet(own) && _stricmp(own, programFiles) == 0)) {
        VisitVendorFolders(programFiles, visit, context);
    }
}

}  // namespace

void ForEachRuntimeFolder(RuntimeFolderVisitor visit, void* context) {
    const char* programFiles = std::getenv("ProgramFiles");
    if (IsSet(programFiles)) VisitVendorFolders(programFiles, visit, context);
    // A 32-bit program on 64-bit Windows sees "Program Files (x86)" under
    // both names; that folder is searched once.
    if (sizeof(void*) != 4) return;
    VisitVendorFoldersUnlessOwn(std::getenv("ProgramFiles(x86)"), programFiles, visit, context);
}

void ForEachOtherBuildRuntimeFolder(RuntimeFolderVisitor visit, void* context) {
    const char* other = std::getenv(sizeof(void*) == 4 ? "ProgramW6432" : "ProgramFiles(x86)");
    VisitVendorFoldersUnlessOwn(other, std::getenv("ProgramFiles"), visit, context);
}
