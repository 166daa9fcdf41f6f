/*
 * Holds the launcher's trace switch and timer, its checked allocation and its error reporters.
 * ReadTimer sets up the timer state that TicksToMicros relies on, and PrintTimingLine joins the
 * two to print the time elapsed.
 */
#include "launcher/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

bool traceEnabled = false;

// The trace timer's state: the frequency is asked for once, on the first reading.
static bool timerInitialized = false;
static bool frequencyKnown = false;
static int64_t counterFrequency = 0;

void* AllocOrDie(size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) {
        std::perror("malloc");
        std::exit(1);
    }
    return block;
}

int64_t ReadTimer() {
    if (!timerInitialized) {
        frequencyKnown = QueryCounterFrequency(&counterFrequency);
        timerInitialized = true;
    }
    if (!frequencyKnown) return 0;
    return QueryCounterValue();
}

int64_t TicksToMicros(int64_t ticks) {
    // Besides a missing timer, this keeps a frequency of zero out of the division.
    if (!frequencyKnown || !timerInitialized || counterFrequency == 0) return 0;
    // Multiplying first keeps the precision: 25 ticks at 10,000,000 a second give 25,000,000 /
    // 10,000,000 = 2, where dividing first would give 0.
    return ticks * 1000000 / counterFrequency;
}

void PrintTimingLine(const char* format, int64_t startTicks) {
    int64_t micros = TicksToMicros(ReadTimer() - startTicks);
    // The line shows the low 32 bits as a signed number, whatever the width of long.
    std::printf(format, static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(micros))));
}

void ReportMessage(const char* message, bool show) {
    if (!show) return;
    std::fprintf(stderr, "%s\n", message);
}

void ReportFormattedMessage(const char* format, const char* argument, bool show) {
    if (!show) return;
    std::fprintf(stderr, format, argument);
    std::fprintf(stderr, "\n");
}

char* FormatNewText(const char* format, const char* argument) {
    // The "%s" is counted though the argument replaces it, so two bytes are spare: "no %s" with
    // "jar" gets 5 + 3 + 1 = 9 bytes and needs 7.
    size_t size = std::strlen(format) + std::strlen(argument) + 1;
    char* text = static_cast<char*>(AllocOrDie(size));
    std::snprintf(text, size, format, argument);
    return text;
}
