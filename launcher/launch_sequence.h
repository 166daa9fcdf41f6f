// The launch: from the process's arguments to its exit status.
#pragma once

#include "platform/platform.h"

/// How a launcher without a console shows the report of its launch to the
/// user: javaw.exe passes ShowMessageBox; java passes null and has only its
/// standard streams.
using ReportBoxCall = void (*)(const char* title, const char* text, MessageBoxIcon icon);

/// Runs the whole launch and ends the process; never returns.
[[noreturn]] void RunLaunchSequence(int argumentCount, char** argumentVector, ReportBoxCall showReport);
