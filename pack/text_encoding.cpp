/*
 * Decodes one UTF-8 sequence at a time and writes its code point as one or two UTF-16 units; the
 * first malformed sequence throws, so a partly converted text is never returned.
 */
#include "pack/text_encoding.h"

#include "pack/pack_error.h"

std::u16string Utf16FromUtf8(const std::string& text, const std::string& what) {
    std::u16string out;
    size_t i = 0;
    auto invalid = [&]() { return PackError(what + " is not valid UTF-8"); };
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        unsigned length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) throw invalid();
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (unsigned k = 1; k < length; k++) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) throw invalid();
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: a code point below its entry was written longer than needed.
        // C0 80 decodes to 0, below 0x80, and is refused.
        static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) throw invalid();
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper ten bits give 0xD83D, the lower ten 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}
