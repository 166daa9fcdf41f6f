/*
 * Checks SplitArgumentText against a table of texts: one parameterized body runs for each row and
 * compares both the arguments and the returned flag. Plain tests cover what the rows leave out: a
 * list that already holds an argument, a large number of arguments, and a length shorter than the
 * text.
 */
#include "options/argument_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name becomes part of the test's name, so it must be unique in the table and hold no blanks
// or punctuation. The flag is false for a text that ends inside a quote.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> arguments;
    bool closed;
};

// Copies the items into strings so that the tests compare contents; comparing the pointers would
// fail for equal texts.
std::vector<std::string> Strings(const ArgumentList& list) {
    std::vector<std::string> strings;
    for (int i = 0; i < list.count; i++) strings.push_back(list.items[i]);
    return strings;
}

class SplitArgumentTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitArgumentTextTest, GivesTheArguments) {
    const SplitCase& c = GetParam();
    ArgumentList list = EmptyArgumentList();
    EXPECT_EQ(SplitArgumentText(c.text.data(), c.text.size(), &list), c.closed);
    EXPECT_EQ(Strings(list), c.arguments);
    if (list.count > 0) {
        EXPECT_EQ(list.items[list.count], nullptr) << "the list stays null-terminated";
    }
}

// These are C++ literals, so one backslash of the text is written as two. BackslashAtTheVeryEnd is
// a quote, an a and one backslash: with nothing left to escape, the backslash is kept. In
// ContinuationBeforeAnEmptyLine the backslash removes the first line end, while the second still
// separates a from b.
const SplitCase kSplitCases[] = {
    {"Empty", "", {}, true},
    {"OnlySpace", " \t\r\n\f ", {}, true},
    {"WhiteSpaceSeparates", "-cp lib\tMain\r\nx\fy", {"-cp", "lib", "Main", "x", "y"}, true},
    {"DoubleQuotesGroup", "\"a b\" c", {"a b", "c"}, true},
    {"SingleQuotesGroup", "'a \"b' c", {"a \"b", "c"}, true},
    {"QuotesInsideAnArgument", "-Dname=\"a b\"c", {"-Dname=a bc"}, true},
    {"EmptyQuotesAreAnEmptyArgument", "a \"\" ''", {"a", "", ""}, true},
    {"BackslashEscapesInsideQuotes", "\"C:\\\\Program Files\\\\x\" \"q\\\"q\" 'it\\'s'",
     {"C:\\Program Files\\x", "q\"q", "it's"}, true},
    {"ControlEscapesInsideQuotes", "\"a\\tb\\nc\\rd\\fe\"", {"a\tb\nc\rd\fe"}, true},
    {"OtherEscapeKeepsTheCharacter", "\"\\q\\ \"", {"q "}, true},
    {"BackslashOutsideQuotesIsOrdinary", "C:\\lib\\a.jar \\n", {"C:\\lib\\a.jar", "\\n"}, true},
    {"LineEndingInBackslashContinues", "-cp lib/a.jar:\\\n    lib/b.jar Main",
     {"-cp", "lib/a.jar:lib/b.jar", "Main"}, true},
    {"ContinuationWithCrLf", "abc\\\r\n\tdef", {"abcdef"}, true},
    {"ContinuationInsideQuotes", "\"lib/cool app/x.jar:\\\n    lib/other app/y.jar\"",
     {"lib/cool app/x.jar:lib/other app/y.jar"}, true},
    {"ContinuationBeforeAnEmptyLine", "a\\\n\nb", {"a", "b"}, true},
    {"CommentLine", "# the class path\n-cp lib\n  # indented comment\nMain", {"-cp", "lib", "Main"}, true},
    {"CommentAfterAnArgument", "-Dx=1 # set x\n-Dy=2", {"-Dx=1", "-Dy=2"}, true},
    {"HashInsideAnArgumentIsOrdinary", "a#b \"#c\"", {"a#b", "#c"}, true},
    {"CommentAtTheEndWithoutLineEnd", "a # last", {"a"}, true},
    {"LineEndClosesAQuote", "\"a b\nc", {"a b", "c"}, true},
    {"OpenQuoteAtTheEnd", "a \"b c", {"a", "b c"}, false},
    {"BackslashAtTheVeryEnd", "\"a\\", {"a\\"}, false},
    {"AtSignsAreOrdinaryHere", "@file @@x", {"@file", "@@x"}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitArgumentTextTest, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

TEST(SplitArgumentText, AppendsAfterWhatTheListHolds) {
    ArgumentList list = EmptyArgumentList();
    AppendArgument(&list, "first");
    std::string text = "second third";
    SplitArgumentText(text.data(), text.size(), &list);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"first", "second", "third"}));
}

TEST(SplitArgumentText, ManyArgumentsAndALongOne) {
    std::string longArgument(10000, 'x');
    std::string text;
    // Gives a0 to a999, each with a blank after it, so the long argument stands apart as item 1000
    // and the count is 1001.
    for (int i = 0; i < 1000; i++) text += "a" + std::to_string(i) + " ";
    text += longArgument;
    ArgumentList list = EmptyArgumentList();
    ASSERT_TRUE(SplitArgumentText(text.data(), text.size(), &list));
    ASSERT_EQ(list.count, 1001);
    EXPECT_STREQ(list.items[999], "a999");
    EXPECT_EQ(std::string(list.items[1000]), longArgument);
}

TEST(SplitArgumentText, ReadsNoFurtherThanTheLengthGiven) {
    // Length 3 covers a, the blank and b; reading one byte more would turn the second argument
    // into b\.
    const char text[] = "a b\\";  // the backslash lies beyond the length
    ArgumentList list = EmptyArgumentList();
    SplitArgumentText(text, 3, &list);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
