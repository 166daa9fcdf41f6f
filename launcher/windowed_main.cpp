// javaw: the windowed twin of the launcher, a GUI-subsystem program that
// opens no console window. The same launch; what it ends with is also shown
// in a message box, since its user may have no console to read it in.
#include "launcher/launch_sequence.h"
#include "platform/platform.h"

int main(int argc, char** argv) { RunLaunchSequence(argc, argv, ShowMessageBox); }
