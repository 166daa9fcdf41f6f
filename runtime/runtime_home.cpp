#include "runtime/runtime_home.h"

#include "platform/platform.h"
#include "runtime/runtime_layout.h"

// A marker path that does not fit the platform's path size is taken as not
// found, so that the usual message follows.
bool MarkerExists(const char* format, const char* home) {
    PathText marker;
    return marker.format(format, home) && PathExists(marker.text());
}

bool FindHomeIn(const char* directory, TextBuffer home) {
    if (MarkerExists(kJreMarkerFormat, directory)) return home.assign(directory);
    // The kit's marker path is longer than its home with the suffix, so that fits too.
    return MarkerExists(kKitJreMarkerFormat, directory) && home.format("%s%s", directory, kKitJreSuffix);
}
