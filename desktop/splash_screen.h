// The splash screen of a desktop application: -splash:<image>, the java
// command's own option, is accepted and passed over; this launcher shows no
// splash screen.
#pragma once

#include "desktop/desktop_settings.h"

/// With trace output on, says that -splash: is passed over.
void PassOverSplash(const DesktopSettings& settings);
