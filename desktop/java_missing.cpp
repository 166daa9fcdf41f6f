/*
 * Adds the application's own text and download address to the error output when no Java was found.
 */
#include "desktop/java_missing.h"

#include "base/diagnostics.h"

void ReportJavaMissing(const DesktopSettings& settings, LaunchReport* report) {
    if (settings.javaMissingText != nullptr) WriteErrorText("%s\n", settings.javaMissingText);
    // Without an address the report's offered address stays untouched.
    if (settings.javaDownloadAddress == nullptr) return;
    WriteErrorText("%s\n", settings.javaDownloadAddress);
    report->offeredAddress = settings.javaDownloadAddress;
}
