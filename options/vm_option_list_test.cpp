/*
 * Runs the functions of the VM option list against a real list and compares the records, their
 * order and the array's capacity with expected values. Each test starts with an empty list from
 * the fixture, appends through one or more of the functions, and reads the result either directly
 * or as strings through VmOptionStrings. The composition of the command record is checked by a
 * table of cases, while growth, lookup and release have tests of their own.
 */
#include "options/vm_option_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/options_test_support.h"

using options_test::VmOptionStrings;

class VmOptionListTest : public testing::Test {
protected:
    // Runs even after a failed ASSERT, so the array is freed on every path. A list already
    // released by its test is harmless here: its pointer is null again.
    void TearDown() override { ReleaseVmOptionList(&list); }
    VmOptionList list;
};

TEST_F(VmOptionListTest, StartsEmptyAndGrowsFourEightSixteen) {
    EXPECT_EQ(list.options, nullptr);
    EXPECT_EQ(list.capacity, 0);
    static const char* const kTexts[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    // Capacity after each append: the first growth is on the fifth, the next on the ninth.
    const int expectedCapacity[] = {4, 4, 4, 4, 8, 8, 8, 8, 16, 16};
    for (int i = 0; i < 10; i++) {
        AppendVmOption(&list, kTexts[i], nullptr);
        EXPECT_EQ(list.count, i + 1);
        EXPECT_EQ(list.capacity, expectedCapacity[i]) << "after append " << i + 1;
    }
    for (int i = 0; i < 10; i++) {
        // Both sides are char pointers, so this compares addresses, not characters; a list that
        // copied its texts would fail.
        EXPECT_EQ(list.options[i].optionString, kTexts[i]) << "records keep the texts themselves";
        EXPECT_EQ(list.options[i].extraInfo, nullptr);
    }
}

TEST_F(VmOptionListTest, KeepsExtraInformation) {
    int marker = 0;
    AppendVmOption(&list, "-Dx", &marker);
    // ASSERT rather than EXPECT, because the next line must not read a record that isn't there.
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.options[0].extraInfo, &marker);
}

TEST_F(VmOptionListTest, ClassPathOptionsAppendInOrder) {
    SetClassPathOption(&list, "lib/a.jar:lib/b.jar");
    // An empty path still makes a record, and a second call adds one instead of replacing the
    // first.
    SetClassPathOption(&list, "");
    SetClassPathOption(&list, "dir with blanks;\"quoted\"");
    EXPECT_EQ(VmOptionStrings(list), (std::vector<std::string>{"-Djava.class.path=lib/a.jar:lib/b.jar",
                                                           "-Djava.class.path=",
                                                           "-Djava.class.path=dir with blanks;\"quoted\""}));
}

TEST_F(VmOptionListTest, ClassPathLongerThanAnyFixedBuffer) {
    std::string longPath(5000, 'p');
    SetClassPathOption(&list, longPath.c_str());
    EXPECT_EQ(VmOptionStrings(list), std::vector<std::string>{"-Djava.class.path=" + longPath});
}

struct CommandCase {
    const char* mainClassName;
    const char* jarFile;
    std::vector<const char*> arguments;
    std::vector<std::string> expected;  // the records afterwards
};

class CommandPropertyTest : public VmOptionListTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandPropertyTest, ComposesTheRecord) {
    const CommandCase& c = GetParam();
    // With no arguments, data() may be null; the count of 0 keeps it from being read.
    SetCommandProperty(&list, c.mainClassName, c.jarFile, static_cast<int>(c.arguments.size()), c.arguments.data());
    EXPECT_EQ(VmOptionStrings(list), c.expected);
}

// The class wins when both names are given, and only null counts as absent: an empty class name
// still yields a record. Each argument brings its own blank even when empty, so {"", "z"} gives
// two blanks before z and {"z", ""} ends in one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandPropertyTest,
    testing::Values(CommandCase{"app.Main", nullptr, {}, {"-Dsun.java.command=app.Main"}},
                    CommandCase{"app.Main", nullptr, {"a", "b c"}, {"-Dsun.java.command=app.Main a b c"}},
                    CommandCase{nullptr, "C:\\apps\\tool.jar", {"x"}, {"-Dsun.java.command=C:\\apps\\tool.jar x"}},
                    CommandCase{nullptr, nullptr, {"x", "y"}, {}},
                    CommandCase{"Main", "app.jar", {"1"}, {"-Dsun.java.command=Main 1"}},
                    CommandCase{"Main", nullptr, {"", "z"}, {"-Dsun.java.command=Main  z"}},
                    CommandCase{"Main", nullptr, {"z", ""}, {"-Dsun.java.command=Main z "}},
                    CommandCase{"", nullptr, {}, {"-Dsun.java.command="}}));

TEST_F(VmOptionListTest, CommandPropertyComesAfterEarlierRecords) {
    SetClassPathOption(&list, ".");
    AppendVmOption(&list, "-Xmx64m", nullptr);
    const char* arguments[] = {"one", "two"};
    SetCommandProperty(&list, "Main", nullptr, 2, arguments);
    EXPECT_EQ(VmOptionStrings(list),
              (std::vector<std::string>{"-Djava.class.path=.", "-Xmx64m", "-Dsun.java.command=Main one two"}));
}

TEST_F(VmOptionListTest, ManyLongArgumentsFitTheCommandRecord) {
    std::vector<std::string> words;
    std::string expected = "-Dsun.java.command=Main";
    for (int i = 0; i < 200; i++) {
        // Lengths run from 100 to 299, 39,900 characters in all; with 200 blanks and the 23
        // characters of "-Dsun.java.command=Main" the record has 40,123.
        words.push_back(std::string(100 + i, static_cast<char>('a' + i % 26)));
        expected += " " + words.back();
    }
    std::vector<const char*> arguments;
    // The pointers are taken only once words is complete, since a growing vector may move its
    // strings.
    for (const std::string& word : words) arguments.push_back(word.c_str());
    SetCommandProperty(&list, "Main", nullptr, static_cast<int>(arguments.size()), arguments.data());
    EXPECT_EQ(VmOptionStrings(list), std::vector<std::string>{expected});
}

// The start cache names the application by the class path and module path
// that the VM will take: the last of each, and only an option with "=".
TEST_F(VmOptionListTest, LastValueIsThatOfTheLastOptionOfTheName) {
    EXPECT_EQ(LastVmOptionValue(list, "-Djava.class.path"), nullptr) << "an empty list";
    SetClassPathOption(&list, ".");
    AppendVmOption(&list, "--module-path", nullptr);
    // Begins with the name looked up below, but an "o" follows where "=" must stand, so it doesn't
    // match.
    AppendVmOption(&list, "-Djava.class.pathology=x", nullptr);
    SetClassPathOption(&list, "app.jar");
    AppendVmOption(&list, "-Djava.class", nullptr);
    EXPECT_STREQ(LastVmOptionValue(list, "-Djava.class.path"), "app.jar");
    EXPECT_EQ(LastVmOptionValue(list, "--module-path"), nullptr) << "no \"=\": no value";
    // Here "=" is present with nothing after it, so the result is an empty text, distinct from the
    // null above.
    AppendVmOption(&list, "--module-path=", nullptr);
    EXPECT_STREQ(LastVmOptionValue(list, "--module-path"), "");
}

TEST_F(VmOptionListTest, ReleaseEmptiesTheList) {
    AppendVmOption(&list, "a", nullptr);
    ReleaseVmOptionList(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.options, nullptr);
    // The released list is usable again and grows from the start, to 4 records.
    AppendVmOption(&list, "b", nullptr);
    EXPECT_EQ(list.capacity, 4);
    EXPECT_EQ(VmOptionStrings(list), std::vector<std::string>{"b"});
}
