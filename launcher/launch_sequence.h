// The launch: from the process's arguments to its exit status.
#pragma once

/// Runs the whole launch and ends the process; never returns.
[[noreturn]] void RunLaunchSequence(int argumentCount, char** argumentVector);
