// UTF-8, the pack command's own encoding of every text, to the UTF-16 of
// Windows resources.
#pragma once

#include <string>

/// `text` in UTF-16; throws PackError naming `what` when it is no valid UTF-8.
std::u16string Utf16FromUtf8(const std::string& text, const std::string& what);
