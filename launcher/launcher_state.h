// The launcher-wide variables that several steps of the launch share.
#pragma once

/// Set by the option parser for -version and -showversion; read by the launch sequence.
extern bool versionRequested;
extern bool showVersionRequested;

/// argv[0] after its last directory separator; points into argv[0].
extern const char* programName;

/// The text that designates the JRE (from the descriptor's first row, or
/// "1.4.2" for an appended JAR), or null. A text that holds a directory
/// separator names a JRE home; any other text only leads to the registry.
extern const char* jreDesignator;

/// An argument vector as the launch rewrites it: texts borrowed from the
/// command line, the descriptor or constants, a null after the last.
using ArgumentVector = const char**;
