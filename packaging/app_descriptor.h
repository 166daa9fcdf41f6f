// The ".vuze" descriptor beside the executable.
#pragma once

#include "launcher/launcher_state.h"

constexpr int kMaxDescriptorRows = 100;

struct DescriptorRowTable {
    char* rows[kMaxDescriptorRows];
    int count;
};

extern DescriptorRowTable DescriptorRows;

/// Reads the descriptor into DescriptorRows; the number of rows, 0 when none.
int ReadAppDescriptor();

/// Sets jreDesignator to row 1 and puts rows 2..n (with "$JARS_PATH$"
/// expanded) between argv[0] and the command-line arguments.
void SpliceDescriptorRows(int rowCount, int* argumentCount, ArgumentVector* argumentVector,
                          const char* jarsPathText);

/// Releases the rows' texts; the count stays.
void ReleaseDescriptorRows();
