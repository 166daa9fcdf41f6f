// jlaunch: a native launcher for Java applications.
#include "launcher/launch_sequence.h"

#ifdef _WIN32
#include "launcher/windows_start.h"

// Where the system starts a console program (see windows_start.cpp).
extern "C" [[noreturn, gnu::used]] WINDOWS_ENTRY_POINT void mainCRTStartup() {
    ProcessArguments arguments = StartWindowsProcess(WindowsProgramKind::Console);
    RunLaunchSequence(arguments.count, arguments.vector, nullptr);
}
#else
int main(int argc, char** argv) { RunLaunchSequence(argc, argv, nullptr); }
#endif
