/*
 * Traces that a given splash image is not shown; without trace output it does nothing.
 */
#include "desktop/splash_screen.h"

#include <cstdio>

#include "base/diagnostics.h"

void PassOverSplash(const DesktopSettings& settings) {
    if (settings.splashImage != nullptr && processTraceEnabled) {
        std::printf("-splash:%s passed over: this launcher shows no splash screen\n", settings.splashImage);
    }
}
