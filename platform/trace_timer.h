// The trace timer: the platform's high-resolution counter, read for the
// timing lines of the trace.
#pragma once

#include <cstdint>

/// The high-resolution counter's value; 0 when the platform has none. The
/// frequency is queried once per process, on the first call.
int64_t ReadTimer();

/// ticks * 1,000,000 / frequency in signed 64-bit arithmetic; 0 when the
/// timer is unavailable or was never read.
int64_t TicksToMicros(int64_t ticks);

/// Prints a timing line such as "%ld micro seconds to LoadJavaVM\n" on the
/// standard output stream, with the microseconds since `startTicks` cut to
/// their low 32 bits as a signed number. Call only while tracing.
void PrintTimingLine(const char* format, int64_t startTicks);
