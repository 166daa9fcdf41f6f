#include "platform/trace_timer.h"

#include <cstdio>

#include "platform/platform.h"

// Process-wide: the timer's state. The frequency is asked for once, on the
// first reading.
// A frequency of 0 stands for a counter that cannot be read.
static bool timerInitialized = false;
static int64_t counterFrequency = 0;

int64_t ReadTimer() {
    if (!timerInitialized) {
        if (!QueryCounterFrequency(&counterFrequency)) counterFrequency = 0;
        timerInitialized = true;
    }
    if (counterFrequency == 0) return 0;
    return QueryCounterValue();
}

int64_t TicksToMicros(int64_t ticks) {
    if (counterFrequency == 0) return 0;
    return ticks * 1000000 / counterFrequency;
}

void PrintTimingLine(const char* format, int64_t startTicks) {
    int64_t micros = TicksToMicros(ReadTimer() - startTicks);
    // The line shows the low 32 bits as a signed number, whatever the width of long.
    std::printf(format, static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(micros))));
}
