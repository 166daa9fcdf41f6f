// The JRE registered under HKEY_LOCAL_MACHINE\Software\JavaSoft.
#pragma once

#include "base/bounded_text.h"
#include "platform/platform.h"

/// The key below HKEY_LOCAL_MACHINE under which Java installers have always
/// registered their JRE, one subkey a version.
extern const char kRegisteredJreKey[];

/// Reads the home of the registered current JRE (version "1.4" only) into
/// `jreHome`. False with `*reason` the lines that say why, as a new heap
/// text, which the caller prints only when no other source gives a runtime.
bool QueryRegisteredJre(TextBuffer jreHome, const char** reason);

/// True when the value is a REG_SZ whose size (terminator counted) is below
/// the buffer's capacity and its data was copied, terminated, into `buffer`.
bool ReadRegistryString(RegistryKey key, const char* valueName, TextBuffer buffer);
