/*
 * Turns the bytes embedded in the launcher into a descriptor table, and reports under trace when a
 * descriptor file takes their place. Both functions ask EmbeddedRowBytes first and stop when it
 * gives null.
 */
#include "packaging/embedded_rows.h"

#include <cstdio>

#include "base/diagnostics.h"
#include "platform/platform.h"
#include "platform/trace_timer.h"

DescriptorRowTable ReadEmbeddedRows(const char* launcherPath) {
    DescriptorRowTable table;
    size_t length = 0;
    const char* bytes = EmbeddedRowBytes(&length);
    if (bytes == nullptr || launcherPath == nullptr) return table;
    int64_t startTicks = processTraceEnabled ? ReadTimer() : 0;
    if (processTraceEnabled) std::printf("Reading the descriptor rows embedded in `%s'\n", launcherPath);
    // Set only once bytes are found, so an early return leaves the table as it was constructed.
    table.name = launcherPath;
    ReadDescriptorText(bytes, length, launcherPath, &table);
    if (processTraceEnabled) PrintTimingLine("%ld micro seconds to parse java.cfg\n", startTicks);
    return table;
}

void TraceEmbeddedRowsOverridden(const char* descriptorName) {
    if (!processTraceEnabled) return;
    size_t length = 0;
    if (EmbeddedRowBytes(&length) == nullptr) return;
    std::printf("`%s' is read in place of the descriptor rows embedded in the launcher\n", descriptorName);
}
