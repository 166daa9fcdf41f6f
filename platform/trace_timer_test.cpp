#include "platform/trace_timer.h"

#include <gtest/gtest.h>

TEST(Timer, MicrosecondsFromTicks) {
    // Before the first reading the timer is unavailable.
    EXPECT_EQ(TicksToMicros(12345), 0);
    ReadTimer();
    // The POSIX counter runs at 1,000,000,000 ticks per second; division truncates toward zero.
    EXPECT_EQ(TicksToMicros(1000), 1);
    EXPECT_EQ(TicksToMicros(1999), 1);
    EXPECT_EQ(TicksToMicros(-1999), -1);
    EXPECT_EQ(TicksToMicros(5000000000LL), 5000000);
}
