/*
 * These tests drive the fixed buffers to their exact limits: writes that fill the last byte,
 * writes one byte too long, and cuts that leave little or nothing. Small capacities such as 8 and
 * 4 keep the arithmetic checkable by hand, and each refusal is followed by a look at the text that
 * remains.
 */
#include "base/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextBuffer, WritesThatFitWhole) {
    FixedText<8> text;
    EXPECT_TRUE(text.assign("abc"));
    EXPECT_TRUE(text.append("defg"));  // 7 characters and the terminator: exactly full
    EXPECT_STREQ(text.text(), "abcdefg");
    EXPECT_TRUE(text.format("%s-%d", "x", 12345));
    EXPECT_STREQ(text.text(), "x-12345");
}

TEST(TextBuffer, RefusedWritesLeaveTheTextAsItWas) {
    FixedText<8> text;
    ASSERT_TRUE(text.assign("abc"));
    // Eight characters need 9 bytes. The append below needs 3 + 5 + 1 = 9 as well, and the format
    // 12.
    EXPECT_FALSE(text.assign("12345678"));
    EXPECT_FALSE(text.append("12345"));
    EXPECT_FALSE(text.format("%s", "toolongtext"));
    EXPECT_STREQ(text.text(), "abc");
}

TEST(TextBuffer, FormatMayReadItsOwnText) {
    FixedText<32> text;
    ASSERT_TRUE(text.assign("home"));
    // The first argument is the very text being replaced, so formatting straight into the buffer
    // would overwrite "home" while it is still being read.
    ASSERT_TRUE(text.format("%s/bin/%s", text.text(), "x"));
    EXPECT_STREQ(text.text(), "home/bin/x");
}

TEST(TextBuffer, CutAtLastSeparator) {
    struct Case { const char* input; char separator; bool cut; const char* result; };
    const Case cases[] = {
        {"C:\\apps\\myapp.exe", '\\', true, "C:\\apps"},
        {"C:\\apps\\", '\\', true, "C:\\apps"},
        {"myapp", '\\', false, "myapp"},
        {"a.b.c", '.', true, "a.b"},
    };
    for (const Case& c : cases) {
        FixedText<64> text;
        ASSERT_TRUE(text.assign(c.input));
        EXPECT_EQ(text.cutAtLast(c.separator), c.cut) << c.input;
        EXPECT_STREQ(text.text(), c.result) << c.input;
    }
}

TEST(TextBuffer, DropTrailingKeepsTheFirstBytes) {
    struct Case { const char* input; size_t keep; const char* result; };
    // A keep of 1 saves a lone root separator, while 0 lets the text become empty. The first case
    // shrinks from 11 characters to 9.
    const Case cases[] = {
        {"C:\\jdk-17\\\\", 1, "C:\\jdk-17"},
        {"\\", 1, "\\"},
        {"\\\\", 0, ""},
        {"C:\\jdk-17", 1, "C:\\jdk-17"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        FixedText<64> text;
        ASSERT_TRUE(text.assign(c.input));
        text.dropTrailing('\\', c.keep);
        EXPECT_STREQ(text.text(), c.result) << c.input;
    }
}

TEST(TextBuffer, TerminateAfterAPlatformWrite) {
    FixedText<4> text;
    // std::string::copy adds no terminator, so it stands in for a platform call that fills the
    // buffer to the brim.
    std::string("abcd").copy(text.data(), 4);
    EXPECT_FALSE(text.terminateAfter(4));  // no room for the terminator
    EXPECT_STREQ(text.text(), "");
    std::string("abc").copy(text.data(), 3);
    EXPECT_TRUE(text.terminateAfter(3));
    EXPECT_STREQ(text.text(), "abc");
}

TEST(TextAppender, AppendsPiecesUpToTheCapacity) {
    FixedText<8> text;
    ASSERT_TRUE(text.assign("ab"));
    // The appender starts from the 2 characters already there and writes into the same storage,
    // which is why the result can be read from text.
    TextAppender appender(text);
    EXPECT_TRUE(appender.append("cd"));
    EXPECT_FALSE(appender.append("efgh"));  // would need 9 bytes
    // The refused piece did not advance the kept length, so this one needs 4 + 3 + 1 = 8 bytes.
    EXPECT_TRUE(appender.append("efg"));    // exactly full
    EXPECT_FALSE(appender.append("x"));
    EXPECT_STREQ(text.text(), "abcdefg");
}
