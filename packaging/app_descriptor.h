// The ".vuze" descriptor beside the executable.
#pragma once

#include "launcher/bounded_text.h"
#include "launcher/launcher_state.h"

/// The most rows a descriptor supplies; a further row draws a warning.
constexpr int kMaxDescriptorRows = 100;

/// The rows of the descriptor, in file order, comment lines left out.
struct DescriptorRowTable {
    char* rows[kMaxDescriptorRows];  ///< heap copies, owned by the table
    int count;                       ///< rows stored by the last read
};

/// The descriptor's rows; row 1 designates the JRE, the others are arguments.
extern DescriptorRowTable DescriptorRows;

/// Reads the descriptor into DescriptorRows; the number of rows, 0 when none.
int ReadAppDescriptor();

/// ReadAppDescriptor for the executable at `executablePath`.
int ReadDescriptorFor(const char* executablePath);

/// The descriptor name for an executable path: its file name's extension
/// replaced by ".vuze" (appended when none); with dropLastCharacter, the
/// name less its last character. False when it does not fit or is empty.
bool DescriptorName(const char* executablePath, bool dropLastCharacter, TextBuffer name);

/// Sets jreDesignator to row 1 and puts rows 2..n (with "$JARS_PATH$"
/// expanded) between argv[0] and the command-line arguments, on a new
/// heap vector of any length. A null jarsPathText makes the first
/// "$JARS_PATH$" row build the list (JarsPathText).
void SpliceDescriptorRows(int rowCount, int* argumentCount, ArgumentVector* argumentVector,
                          const char* jarsPathText);

/// Releases the rows' texts; the count stays.
void ReleaseDescriptorRows();
