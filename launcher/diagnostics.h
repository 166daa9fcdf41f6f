// Services that every step of the launch leans on: the trace switch, the
// trace timer, allocation that never returns empty-handed, and the two
// reporters that put error lines on the standard error stream.
#pragma once

#include <cstddef>
#include <cstdint>

/// Set once at start when _JAVA_LAUNCHER_DEBUG is defined; gates every trace
/// line and every reading of the timer.
extern bool traceEnabled;

/// malloc that never fails: on exhaustion prints perror("malloc") and exits 1.
void* AllocOrDie(size_t size);

/// The high-resolution counter's value; 0 when the platform has none. The
/// frequency is queried once, on the first call.
int64_t ReadTimer();

/// ticks * 1,000,000 / frequency in signed 64-bit arithmetic; 0 when the
/// timer is unavailable or was never read.
int64_t TicksToMicros(int64_t ticks);

/// Prints a timing line such as "%ld micro seconds to LoadJavaVM\n" on the
/// standard output stream, with the microseconds since `startTicks` cut to
/// their low 32 bits as a signed number. Call only while traceEnabled.
void PrintTimingLine(const char* format, int64_t startTicks);

/// When show is set: the message and a newline on the standard error stream.
void ReportMessage(const char* message, bool show);

/// When show is set: the format filled with `argument` on the standard error
/// stream, then "\n" as a second write.
void ReportFormattedMessage(const char* format, const char* argument, bool show);

/// A new heap text, from AllocOrDie, holding `format` filled with `argument`
/// (one "%s"). Never released: the process ends after one launch.
char* FormatNewText(const char* format, const char* argument);
