// The usage text, the VM's -X help file and the two packaging help texts.
#pragma once

#include "base/bounded_text.h"
#include "runtime/known_vm_table.h"

/// The usage text for `programName` with the selectable VM types of
/// `table`, on the standard output stream.
void PrintUsageText(const char* programName, const KnownVmTable& table);

/// The paragraph that --help prints after the usage text: the options of
/// today's java command, on the standard output stream.
void PrintLongOptionHelp();

/// Copies Xusage.txt from beside the loaded VM library to the standard output
/// stream; 0 when copied, 1 (after "Can't open %s\n" on stderr) when not.
int PrintExtendedOptionHelp();

/// The -jpifhelp text.
void PrintDescriptorHelp();

/// The -exejarhelp text.
void PrintAppendedJarHelp();

/// The -fullversion line for `programName`, on the standard error stream.
void PrintFullVersion(const char* programName);

/// Fills `path` with the Xusage.txt path beside the loaded VM library; false
/// when it does not fit (`path` then holds the library's directory) or when
/// no library path is known (`path` then empty).
bool ExtendedHelpPath(TextBuffer path);
