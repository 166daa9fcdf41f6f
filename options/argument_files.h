// The arguments that stand in for others before the option parser reads the
// command line: "@file" arguments, replaced by the arguments in the file, and
// the JDK_JAVA_OPTIONS environment variable, whose arguments go before those
// of the command line.
#pragma once

#include <cstddef>

#include "base/launch_types.h"

/// What an argument before the main class is to the command line, as both
/// the classic options and today's long options tell it.
enum class ArgumentRole {
    Option,          // an option complete in itself
    TakesValue,      // an option whose value is the next argument
    RunsModule,      // -m or --module: the next argument is the module, and the options end with it
    EndsOptions,     // the main class, the JAR, or --module=<module>: the options end with it
    EndsParsing,     // an option after which nothing more is read (-version, the help options)
    DisablesArgumentFiles,  // --disable-@files
};

/// The role of `argument`, which does not stand where a value is expected.
ArgumentRole RoleOfArgument(const char* argument);

/// Expands the argument vector (argv[0] first, then the packaging's rows,
/// then the command line's own `commandLineCount` arguments) in place:
///   - each "@file" before the main class, the JAR or the module to run is
///     replaced by the arguments in the file (split as argument_text.h
///     tells); arguments read from a file are not expanded again; a leading
///     "@@" stands for a literal "@"; after "--disable-@files" (which goes)
///     nothing more is expanded; after the main class every argument stays
///     as it is;
///   - the arguments of `environmentOptions` (the value of JDK_JAVA_OPTIONS,
///     or null), split and expanded alike, go before the command line's own
///     arguments, and before the end of the options when the rows already
///     end them; they may not name a main class, a JAR or a module to run.
/// Prints nothing itself: status 1 and the message for a file that cannot
/// be read, or JDK_JAVA_OPTIONS with a quote left open or naming what it
/// may not; the vector is then as it was.
StepOutcome ExpandArgumentFiles(int* argumentCount, ArgumentVector* argumentVector, int commandLineCount,
                                const char* environmentOptions);
