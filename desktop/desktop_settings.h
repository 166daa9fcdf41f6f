// The settings of a desktop application that the launcher itself acts on:
// the splash screen's image, a log for output that has nowhere to go, one instance at
// a time, and the application's own words for a missing Java runtime. They
// are rows of the option table of the launcher's own (written on the command
// line or in descriptor rows, never in JDK_JAVA_OPTIONS, never for the VM),
// which TakeLauncherSettings has taken out of the arguments.
#pragma once

#include "options/launcher_settings.h"

/// The settings as the options gave them; null for a setting not given.
struct DesktopSettings {
    const char* splashImage = nullptr;     ///< -splash:<image>, a file
    const char* logFile = nullptr;         ///< --jlaunch-log
    const char* instanceName = nullptr;    ///< --jlaunch-single-instance
    const char* javaMissingText = nullptr;      ///< --jlaunch-java-missing
    const char* javaDownloadAddress = nullptr;  ///< --jlaunch-java-download
};

/// The desktop settings among the launcher's own options, the last one given
/// of each counting.
DesktopSettings ReadDesktopSettings(const LauncherSettings& settings);
