// javaw: the windowed twin of the launcher, a GUI-subsystem program that
// opens no console window. The same launch; what it ends with is also shown
// in a message box, since its user may have no console to read it in.
#include "base/diagnostics.h"
#include "base/exit_status.h"
#include "base/launch_report.h"
#include "launcher/launch_sequence.h"
#include "launcher/windows_start.h"
#include "platform/platform.h"

namespace {

// The one box at the end of a windowed launch: what the launch kept, its
// error texts and the help texts asked for, with an error icon unless the
// launch succeeded. A launch that kept nothing shows no box. When no runtime
// was found and the application names where Java can be had, the box asks
// whether to open that address, and opens it on Yes.
void ShowLaunchReportInBox(const char* programName, const LaunchReport& report, int status) {
    const char* text = ComposeLaunchReport(report);
    if (text[0] == '\0') return;
    MessageBoxIcon icon = status == kExitSuccess ? MessageBoxIcon::None : MessageBoxIcon::Error;
    if (report.offeredAddress == nullptr) {
        ShowMessageBox(programName, text, icon);
        return;
    }
    const char* question = FormatNewText("%s\n\nOpen %s in your web browser now?", text, report.offeredAddress);
    if (AskYesNo(programName, question, icon)) OpenWithDesktop(report.offeredAddress);
}

}  // namespace

// Where the system starts a windowed program (see windows_start.cpp).
extern "C" [[noreturn, gnu::used]] WINDOWS_ENTRY_POINT void WinMainCRTStartup() {
    ProcessArguments arguments = StartWindowsProcess(WindowsProgramKind::Windowed);
    RunLaunchSequence(arguments.count, arguments.vector, ShowLaunchReportInBox);
}
