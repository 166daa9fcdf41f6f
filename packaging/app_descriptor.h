// The ".vuze" descriptor beside the executable.
#pragma once

#include "base/bounded_text.h"
#include "base/launch_types.h"
#include "packaging/packaged_command.h"

/// The most rows a descriptor supplies; a further row draws a warning.
constexpr int kMaxDescriptorRows = 100;

/// A descriptor is read in reads of at most 259 bytes (the buffer less its
/// terminator): a longer line goes on as the next row.
constexpr size_t kDescriptorReadSize = 260;

/// The rows of the descriptor, in file order, comment lines left out.
struct DescriptorRowTable {
    char* rows[kMaxDescriptorRows] = {};  ///< heap copies, owned by the table
    int count = 0;                        ///< rows stored
    const char* name = nullptr;           ///< the file they were read from
};

/// Reads the descriptor of the launcher at `launcherPath` (null: there is
/// none), a path of any length.
DescriptorRowTable ReadAppDescriptor(const char* launcherPath);

/// One read of a descriptor, `length` bytes up to and including a line feed
/// (as ReadTextLine gives it), taken into the table: a comment line is
/// skipped, anything else is stored as the next row (its line feed dropped,
/// echoed by the trace). False, after the warning that names `name`, when
/// 100 rows are stored already: the reading ends there.
bool TakeDescriptorRead(TextBuffer line, size_t length, const char* name, DescriptorRowTable* table);

/// The descriptor name for an executable path: its file name's extension
/// replaced by ".vuze" (appended when none); with dropLastCharacter, the
/// name less its last character. False when it does not fit or is empty.
bool DescriptorName(const char* executablePath, bool dropLastCharacter, TextBuffer name);

/// Row 1 becomes the JRE designator and rows 2..n go between argv[0] and the
/// command-line arguments, on a new heap vector of any length. A row that is
/// "$JARS_PATH$" stands for the list of the JARs in `launcherFolder` (made
/// once); in every other row, the first included, $APP_DIR$ and ${NAME} are
/// replaced (ExpandRowTokens). Ends the launch with status 1 at the first
/// variable that is not set.
StepOutcome SpliceDescriptorRows(const DescriptorRowTable& rows, Arguments given, const char* launcherFolder,
                                 PackagedCommand* packaged);

/// Releases the rows' texts; the count stays.
void ReleaseDescriptorRows(DescriptorRowTable* rows);
