// The launch: from the process's arguments to its exit status.
#pragma once

#include "base/launch_report.h"

/// How a launcher without a console shows the user the report of a launch
/// that ends with `status`: javaw.exe passes the call that shows it in a
/// message box titled `programName`; java passes null and has only its
/// standard streams, so that it keeps no report at all.
using LaunchReportCall = void (*)(const char* programName, const LaunchReport& report, int status);

/// Runs the whole launch and ends the process; never returns.
[[noreturn]] void RunLaunchSequence(int argumentCount, char** argumentVector, LaunchReportCall showReport);
