// javaw: the windowed twin of the launcher, a GUI-subsystem program that
// opens no console window.
#include "launcher/launch_sequence.h"

int main(int argc, char** argv) { RunLaunchSequence(argc, argv); }
