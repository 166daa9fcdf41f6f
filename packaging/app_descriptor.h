// The ".vuze" descriptor beside the executable.
#pragma once

#include "base/bounded_text.h"
#include "base/launch_types.h"
#include "packaging/packaged_command.h"

/// The most rows a descriptor supplies; a further row draws a warning.
constexpr int kMaxDescriptorRows = 100;

/// The rows of the descriptor, in file order, comment lines left out.
struct DescriptorRowTable {
    char* rows[kMaxDescriptorRows] = {};  ///< heap copies, owned by the table
    int count = 0;                        ///< rows stored
    const char* name = nullptr;           ///< the file they were read from
};

/// Reads the descriptor of the launcher at `launcherPath` (null: there is
/// none), a path of any length: ReadDescriptorText on the file's bytes.
DescriptorRowTable ReadAppDescriptor(const char* launcherPath);

/// Reads the rows of a descriptor's text, the `length` bytes that `name`
/// holds, into the table, exactly as ReadAppDescriptor reads a file of those
/// bytes: a UTF-8 byte order mark is no part of the text, and a text saved
/// as UTF-16 with its mark is read as the text it holds (EncodeSystemText);
/// then as Windows' text mode reads it (CR LF as LF, up to a 0x1A byte),
/// each read up to and including a line feed, at most 259 bytes (a longer
/// line goes on as the next row), a row unless it starts with '#'. A row
/// that holds a NUL byte draws a warning and ends there; a row after the
/// 100th draws a warning and ends the reading.
void ReadDescriptorText(const char* bytes, size_t length, const char* name, DescriptorRowTable* table);

/// The descriptor name for an executable path: its file name's extension
/// replaced by ".vuze" (appended when none); with dropLastCharacter, the
/// name less its last character. False when it does not fit or is empty.
bool DescriptorName(const char* executablePath, bool dropLastCharacter, TextBuffer name);

/// The descriptor name that is looked for first beside the launcher at
/// `launcherPath` (DescriptorName), as a new heap text; null for a null path.
const char* NewDescriptorName(const char* launcherPath);

/// Row 1, read once (ClassifyDesignation), designates the JRE and rows 2..n go between argv[0] and the
/// command-line arguments, on a new heap vector of any length. A row that is
/// "$JARS_PATH$" stands for the list of the JARs in `launcherFolder` (made
/// once); in every other row, the first included, $APP_DIR$ and ${NAME} are
/// replaced (ExpandRowTokens). When the folder holds the path-list separator
/// a "$JARS_PATH$" row is left out with a warning, and so is the option row
/// right before it whose value it was (-cp: `takesNextArgument` tells such
/// options, by the option table that packaging stands below), so that the
/// next row does not become its value.
/// Ends the launch with status 1 at the first variable that is not set.
StepOutcome SpliceDescriptorRows(const DescriptorRowTable& rows, Arguments given, const char* launcherFolder,
                                 bool (*takesNextArgument)(const char* argument), PackagedCommand* packaged);

/// Releases the rows' texts; the count stays.
void ReleaseDescriptorRows(DescriptorRowTable* rows);
