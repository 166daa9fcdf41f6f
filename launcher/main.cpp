// jlaunch: a native launcher for Java applications.
#include "launcher/launch_sequence.h"

int main(int argc, char** argv) { RunLaunchSequence(argc, argv, nullptr); }
