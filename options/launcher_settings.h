// The launcher's own options (the rows of the option table whose scope is
// LauncherOwn, and -splash:, a JavaSetting that is taken alike: see
// IsLauncherSetting), taken out of the arguments before any step reads them
// for the VM: each step that acts on one finds it in the launch's settings,
// and the VM never gets it.
#pragma once

#include "base/launch_types.h"
#include "options/option_table.h"

/// One option of the launcher's own, as it was given.
struct LauncherSetting {
    const OptionRow* row;
    const char* value;  ///< its value; null for an option given without one
};

/// The launcher's own options, in the order given.
struct LauncherSettings {
    LauncherSetting* items = nullptr;
    int count = 0;
    int capacity = 0;
};

/// Takes the launcher's own options and their values out of `arguments`
/// (program path first, after the argument files and JDK_JAVA_OPTIONS are
/// expanded), up to where the options end, into *settings; the vector is
/// rewritten in place, its texts kept. An option whose value is missing
/// (the last argument) stays, for the parser to report as its usage error.
void TakeLauncherSettings(Arguments* arguments, LauncherSettings* settings);

/// The last setting given for `action`, or null when none was.
const LauncherSetting* FindLauncherSetting(const LauncherSettings& settings, OptionAction action);
