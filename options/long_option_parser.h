// The option parser's part for today's options: the module options, the
// long forms of the launcher's own options, and -m.
#pragma once

#include "base/launch_types.h"
#include "options/launcher_options.h"
#include "options/vm_option_list.h"

/// What one option did to the parse.
enum class LongOptionEffect {
    NotLongOption,  ///< none of today's options: the classic rows decide
    GoOn,           ///< taken; the parse goes on
    EndsOptions,    ///< -m: the arguments after its value are the application's
    StopsParsing,   ///< --version: nothing more is read
    EndsLaunch,     ///< --help, --source, or an option without its value: parsed->request says which
};

/// True for the long options after which the parse reads nothing more
/// (--version, --help), as TakeLongOption treats them.
bool EndsLongParsing(const char* option);

/// Acts on `option`, already taken from the arguments; an option's value,
/// when not written after "=", is taken from the front of *rest. What the
/// option asks of the launch goes to *parsed, the VM options it gives to
/// *vmOptions.
LongOptionEffect TakeLongOption(const char* option, Arguments* rest, ParsedCommandLine* parsed,
                                VmOptionList* vmOptions);
