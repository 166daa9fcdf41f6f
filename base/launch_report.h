// The report of a launch, kept for a reader without a console: javaw.exe
// shows it in a message box when the launch ends. The writers of
// base/diagnostics.h add their error and help texts to the process's report
// when there is one; warnings and trace lines never go in.
#pragma once

#include "base/growing_text.h"

struct LaunchReport {
    GrowingText
        errors;  // the error texts as written, each ending in a newline, and the line naming an exception
    GrowingText help;  // the help, usage and version texts as written
    /// The address where Java can be had, which the box offers to open when
    /// no runtime was found; null when the application named none.
    const char* offeredAddress = nullptr;
};

/// An empty report.
LaunchReport NewLaunchReport();

/// The text of the report as one box shows it: the error texts, then the
/// help texts, with an empty line between them when there are both, less
/// the last line's newline. A new heap text; "" when nothing was kept.
/// Every error text ends in a newline, as each writer of one writes it.
char* ComposeLaunchReport(const LaunchReport& report);
