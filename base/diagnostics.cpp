/*
 * Sends the launcher's messages to the standard streams and, while processLaunchReport is set,
 * keeps the error, help and version texts there too. The report is looked up anew at each write,
 * so only texts written after it is set are kept. Formatted heap texts are measured first and then
 * filled, in blocks from AllocOrDie, which ends the process instead of returning null.
 */
#include "base/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/exit_status.h"

bool processTraceEnabled = false;
LaunchReport* processLaunchReport = nullptr;

namespace {

// The parts of the process's report, or null when none is kept.
GrowingText* KeptErrors() { return processLaunchReport != nullptr ? &processLaunchReport->errors : nullptr; }
GrowingText* KeptHelp() { return processLaunchReport != nullptr ? &processLaunchReport->help : nullptr; }

// Writes the text on the stream and, unless `kept` is null, appends it there.
void WriteAndKeep(FILE* stream, GrowingText* kept, const char* format, va_list arguments) {
    if (kept != nullptr) {
        // Formatting uses up a va_list, so the report reads a copy and the stream write below
        // still starts at the first argument.
        va_list copy;
        va_copy(copy, arguments);
        AppendFormatted(kept, format, copy);
        va_end(copy);
    }
    std::vfprintf(stream, format, arguments);
}

}  // namespace

void* AllocOrDie(size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) {
        // perror writes to the stream alone. Keeping this message in the report could need another
        // allocation and lead back here.
        std::perror("malloc");
        EndProcess(kExitFailure);
    }
    return block;
}

void WriteErrorText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WriteAndKeep(stderr, KeptErrors(), format, arguments);
    va_end(arguments);
}

void WriteWarningText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

void WriteHelpText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    WriteAndKeep(stdout, KeptHelp(), format, arguments);
    va_end(arguments);
}

void WriteHelpBytes(const char* bytes, size_t length) {
    if (KeptHelp() != nullptr) AppendBytes(KeptHelp(), bytes, length);
    std::fwrite(bytes, 1, length, stdout);
}

void WriteVersionLine(const char* line) {
    // The line is kept among the help texts although it goes to the error stream, so the report's
    // two parts do not mirror the two streams.
    if (KeptHelp() != nullptr) AppendText(KeptHelp(), line);
    std::fputs(line, stderr);
}

void ReportMessage(const char* message) { WriteErrorText("%s\n", message); }

void ReportFormattedMessage(const char* format, const char* argument) {
    WriteErrorText(format, argument);
    WriteErrorText("\n");
}

char* FormatNewTextList(const char* format, va_list arguments, size_t* length) {
    va_list again;
    // The text is formatted twice, and the measuring pass consumes the first list. For "%s" with
    // "abc" it yields 3, so 4 bytes are taken and the second pass fills them from this copy.
    va_copy(again, arguments);
    int needed = std::vsnprintf(nullptr, 0, format, arguments);
    char* text = nullptr;
    if (needed >= 0) {
        *length = static_cast<size_t>(needed);
        text = static_cast<char*>(AllocOrDie(*length + 1));
        std::vsnprintf(text, *length + 1, format, again);
    }
    va_end(again);
    return text;
}

char* FormatNewText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    size_t length = 0;
    char* text = FormatNewTextList(format, arguments, &length);
    va_end(arguments);
    // A format that cannot be filled becomes an empty heap text, so callers need no null check and
    // may free the result either way.
    if (text == nullptr) {
        text = static_cast<char*>(AllocOrDie(1));
        text[0] = '\0';
    }
    return text;
}

void EndProcess(int status) {
    std::fflush(stdout);
    std::exit(status);
}
