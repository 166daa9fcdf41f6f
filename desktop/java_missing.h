// "Java is missing" in the application's own words: what the launch adds to
// its closing message when no runtime was found.
#pragma once

#include "base/launch_report.h"
#include "desktop/desktop_settings.h"

/// After the closing message of a launch that found no runtime: the
/// application's text (--jlaunch-java-missing) and the address where Java
/// can be had (--jlaunch-java-download), each on a line of its own on the
/// error stream, kept in the report as error texts are; the address also
/// becomes the report's offered address, which javaw.exe's box offers to
/// open. Without either setting nothing is added.
void ReportJavaMissing(const DesktopSettings& settings, LaunchReport* report);
