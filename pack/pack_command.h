// The pack command's work: from its options to the bytes of the new
// executable, and the run of the whole command.
#pragma once

#include <string>
#include <vector>

#include "pack/bytes.h"
#include "pack/pack_options.h"

/// The executable that `options` describe, its inputs read from their
/// files. Throws PackError for bad input.
Bytes PackExecutable(const PackOptions& options);

/// The whole command for `arguments` (without the program name): prints
/// the help or a message, writes the executable. The exit status: 0 on
/// success, 1 on bad input.
int RunPackCommand(const std::vector<std::string>& arguments);
