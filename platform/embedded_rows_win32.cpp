// The descriptor rows embedded in a Windows launcher: the RT_RCDATA resource
// "JLAUNCH_ROWS" of the executable, which the pack command writes. Its bytes
// are those of a descriptor file, its size their count.
#include <windows.h>

#include "platform/platform.h"

const char* EmbeddedRowBytes(size_t* length) {
    *length = 0;
    HRSRC found = FindResourceA(nullptr, "JLAUNCH_ROWS", MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (found == nullptr) return nullptr;
    *length = SizeofResource(nullptr, found);
    if (*length == 0) return nullptr;
    // The resource stays in the executable's image, mapped as long as the process runs.
    return static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
}
