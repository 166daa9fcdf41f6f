#include "base/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/exit_status.h"

bool processTraceEnabled = false;

void* AllocOrDie(size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) {
        std::perror("malloc");
        EndProcess(kExitFailure);
    }
    return block;
}

void WriteErrorText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

void WriteWarningText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

void ReportMessage(const char* message, bool show) {
    if (!show) return;
    WriteErrorText("%s\n", message);
}

void ReportFormattedMessage(const char* format, const char* argument, bool show) {
    if (!show) return;
    WriteErrorText(format, argument);
    WriteErrorText("\n");
}

char* FormatNewText(const char* format, const char* argument) {
    size_t size = std::strlen(format) + std::strlen(argument) + 1;
    char* text = static_cast<char*>(AllocOrDie(size));
    std::snprintf(text, size, format, argument);
    return text;
}

void EndProcess(int status) {
    std::fflush(stdout);
    std::exit(status);
}
