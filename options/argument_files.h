// The arguments that stand in for others before the option parser reads the
// command line: "@file" arguments, replaced by the arguments in the file, and
// the JDK_JAVA_OPTIONS environment variable, whose arguments go before those
// of the command line.
#pragma once

#include <cstddef>

#include "base/launch_types.h"

/// Expands the argument vector (argv[0] first, then the packaging's rows,
/// then the command line's own `commandLineCount` arguments) in place:
///   - each "@file" before the main class, the JAR or the module to run is
///     replaced by the arguments in the file (split as argument_text.h
///     tells); a relative name is found from the current directory, but one
///     that a row names below `launcherFolder`, as the rows' other files
///     are; a NUL byte in a file draws a warning naming the file (the
///     argument that holds it ends there); arguments read from a file are
///     not expanded again; a leading
///     "@@" stands for a literal "@"; after "--disable-@files" (which goes)
///     nothing more is expanded; after the main class every argument stays
///     as it is;
///   - the arguments of `environmentOptions` (the value of JDK_JAVA_OPTIONS,
///     or null), split and expanded alike, go before the command line's own
///     arguments, and before the end of the options when the rows already
///     end them; they may not name a main class, a JAR or a module to run,
///     nor hold the launcher's own options, and an option of theirs never
///     takes its value from outside them: when their last option lacks its
///     value, the vector ends with that option, so that the parser reports
///     it as the usage error of that option;
///   - every argument is read once, by the option table's reader.
/// Prints nothing itself: status 1 and the message for a file that cannot
/// be read, or JDK_JAVA_OPTIONS with a quote left open or holding what it
/// may not; the vector is then as it was.
StepOutcome ExpandArgumentFiles(int* argumentCount, ArgumentVector* argumentVector, int commandLineCount,
                                const char* environmentOptions, const char* launcherFolder);
