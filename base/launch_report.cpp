/*
 * Keeps error and help texts apart while a launch runs and joins them into one new text at the
 * end.
 */
#include "base/launch_report.h"

LaunchReport NewLaunchReport() { return {NewText(), NewText(), nullptr}; }

char* ComposeLaunchReport(const LaunchReport& report) {
    GrowingText box = NewText();
    AppendBytes(&box, report.errors.data, report.errors.length);
    // The errors end in their own newline, so this second one makes the empty line.
    if (report.errors.length > 0 && report.help.length > 0) AppendCharacter(&box, '\n');
    AppendBytes(&box, report.help.data, report.help.length);
    if (box.length > 0 && box.data[box.length - 1] == '\n') box.data[--box.length] = '\0';
    return box.data;
}
