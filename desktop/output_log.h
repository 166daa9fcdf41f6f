// The log of a desktop application: where the standard output and error go
// when the launcher has no usable ones (javaw.exe started from Explorer, or
// a launcher started with them closed).
#pragma once

/// Makes each standard stream that the process cannot write to append to
/// `logFile` (with the folders above it made when missing), the stream of
/// the C library and the process's own handle alike, so that the launcher's
/// messages and the application's System.out and System.err go there. A
/// null `logFile`, usable streams or a log that cannot be opened: nothing
/// changes, and the launch goes on.
void OpenOutputLog(const char* logFile);
