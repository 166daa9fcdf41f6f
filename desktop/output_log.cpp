#include "desktop/output_log.h"

#include <cstdio>
#include <cstdlib>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "platform/path_rules.h"
#include "platform/platform.h"

namespace {

// Creates the folders above the file `path` that are missing, from the top
// down; a folder that cannot be made is passed over.
void MakeFoldersAbove(const char* path) {
    char* folder = CopyText(path);
    // A separator at the start, or after a drive's colon, ends no folder of its own.
    for (char* c = folder + 1; *c != '\0'; c++) {
        if (!IsPathSeparator(*c, kNativePathStyle) || IsPathSeparator(c[-1], kNativePathStyle) || c[-1] == ':') {
            continue;
        }
        char separator = *c;
        *c = '\0';
        MakeFolder(folder);
        *c = separator;
    }
    std::free(folder);
}

}  // namespace

void OpenOutputLog(const char* logFile) {
    if (logFile == nullptr || logFile[0] == '\0') return;
    unsigned streams = UnusableStandardStreams();
    if (streams == 0) return;
    MakeFoldersAbove(logFile);
    if (!SendStandardStreamsTo(logFile, streams)) return;
    if (!processTraceEnabled) return;
    const char* which = streams == kStandardOutputStream ? "standard output"
                        : streams == kStandardErrorStream ? "standard error"
                                                          : "standard output and error";
    std::printf("Output log %s takes the %s\n", logFile, which);
}
