// Services that every step of the launch leans on: the trace switch,
// allocation that never returns empty-handed, the writers of the standard
// error stream and of the help texts, and the one routine that ends the
// process. They stand on
// the C library alone; the trace timer, which needs the platform's counter,
// is platform/trace_timer.h.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "base/launch_report.h"

/// Process-wide: set once at start when _JAVA_LAUNCHER_DEBUG is defined;
/// gates every trace line and every reading of the timer.
extern bool processTraceEnabled;

/// Process-wide: the report that the error and help writers below also keep
/// their texts in, or null (the default) to keep nothing. A windowed
/// launch, which shows the report in a message box, sets it at start.
extern LaunchReport* processLaunchReport;

/// malloc that never fails: on exhaustion prints perror("malloc") and ends
/// the process with status 1, whatever is under way.
void* AllocOrDie(size_t size);

/// Writes a piece of a failing launch's error report on the standard error
/// stream, as printf formats it; the text carries its own newlines.
void WriteErrorText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Writes a warning on the standard error stream, as printf formats it. A
/// warning never ends the launch and is not part of its error report; it is
/// never kept in the report.
void WriteWarningText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Writes a help or usage text on the standard output stream, as printf
/// formats it: one that the command line asked for, or the usage that a
/// command-line error shows.
void WriteHelpText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Writes `length` bytes of a help text (a file's contents) on the standard
/// output stream as they stand.
void WriteHelpBytes(const char* bytes, size_t length);

/// Writes a version line that the command line asked for on the standard
/// error stream as it stands (-fullversion's line, its newline included).
void WriteVersionLine(const char* line);

/// The message and a newline on the standard error stream.
void ReportMessage(const char* message);

/// The format filled with `argument` on the standard error stream, then "\n"
/// as a second write.
void ReportFormattedMessage(const char* format, const char* argument);

/// A new heap text, from AllocOrDie, holding `format` as vprintf fills it
/// with `arguments`, and its length in `length`; null when the format cannot
/// be filled. The one place where a formatted text is measured and made.
char* FormatNewTextList(const char* format, va_list arguments, size_t* length);

/// A new heap text, from AllocOrDie, holding `format` as printf fills it,
/// sized to what it holds. Never released: the process ends after one launch.
char* FormatNewText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/// Ends the process with `status`, after what was buffered for the standard
/// output stream. The launch sequence ends every launch here, and an
/// allocation that fails does too; nothing else ends the process.
[[noreturn]] void EndProcess(int status);
