/*
 * Picks the desktop settings out of the launcher's own options in one pass, by each option's
 * action in the table.
 */
#include "desktop/desktop_settings.h"

#include "options/option_table.h"

DesktopSettings ReadDesktopSettings(const LauncherSettings& settings) {
    DesktopSettings desktop;
    // In the order given, so that the last one given of each counts.
    for (int i = 0; i < settings.count; i++) {
        // Only the pointer is kept, so the option texts must outlive the returned settings.
        const char* value = settings.items[i].value;
        switch (settings.items[i].row->action) {
            case OptionAction::SplashImage: desktop.splashImage = value; break;
            case OptionAction::OutputLog: desktop.logFile = value; break;
            case OptionAction::SingleInstance: desktop.instanceName = value; break;
            case OptionAction::JavaMissingText: desktop.javaMissingText = value; break;
            case OptionAction::JavaDownload: desktop.javaDownloadAddress = value; break;
            // Actions of other launcher settings are no error here.
            default: break;
        }
    }
    return desktop;
}
