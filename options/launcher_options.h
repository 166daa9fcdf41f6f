// The launcher's command-line option parser.
#pragma once

#include "launcher/launcher_state.h"

/// Parses the leading options (program path already dropped). True: go on,
/// with the vector reduced to the application's arguments when a class or
/// JAR was found. False: end the launch with *exitStatus.
bool ParseLauncherOptions(int* argumentCount, ArgumentVector* argumentVector, const char** jarFile,
                          const char** mainClassName, int* exitStatus);

/// Whether an option that no row matches is withheld from the VM; never on
/// the platforms supported.
bool IsIgnoredPlatformOption(const char* option);
