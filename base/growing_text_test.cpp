/*
 * Appends through each of the growing text's routines in turn and checks length, bytes and
 * terminator, both within the first block and well past it.
 */
#include "base/growing_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// AppendFormatted takes a va_list, so this wrapper lets the tests pass plain arguments.
void AppendFormattedText(GrowingText* text, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    AppendFormatted(text, format, arguments);
    va_end(arguments);
}

}  // namespace

TEST(GrowingText, AppendsPiecesBytesAndFormattedTextsPastAnyCapacity) {
    GrowingText text = NewText();
    EXPECT_STREQ(text.data, "");
    AppendText(&text, "Error opening registry key ");
    AppendFormattedText(&text, "'%s\\%s'%c", "Software", "JavaSoft", '\n');
    AppendBytes(&text, "a\0b", 3);
    AppendCharacter(&text, '!');
    static const char kExpected[] = "Error opening registry key 'Software\\JavaSoft'\na\0b!";
    EXPECT_EQ(std::string(text.data, text.length), std::string(kExpected, sizeof kExpected - 1));
    EXPECT_EQ(text.data[text.length], '\0');

    size_t before = text.length;
    std::string path(5000, 'p');
    // The text holds 51 characters here, so 5064 bytes are needed and the capacity doubles from
    // 256 up to 8192; the 11 counted below is "Can't open ".
    AppendFormattedText(&text, "Can't open %s\n", path.c_str());
    EXPECT_EQ(text.length, before + 11 + 5000 + 1);
    EXPECT_EQ(std::string(text.data + before), "Can't open " + path + "\n");
    EXPECT_GT(text.capacity, text.length);
}

TEST(GrowingText, EmptyFormattedTextAddsNothing) {
    GrowingText text = NewText();
    AppendFormattedText(&text, "%s", "");
    EXPECT_EQ(text.length, 0u);
    EXPECT_STREQ(text.data, "");
}
