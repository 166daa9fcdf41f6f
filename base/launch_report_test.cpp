/*
 * These tests fill a report's two parts directly, without the stream writers, and compare the
 * composed text for each mix of empty and filled parts and for a long report.
 */
#include "base/launch_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes plain texts so that each case below can be a row of literals; the composed heap text is
// copied into the returned string.
std::string Composed(const char* errors, const char* help) {
    LaunchReport report = NewLaunchReport();
    AppendText(&report.errors, errors);
    AppendText(&report.help, help);
    return ComposeLaunchReport(report);
}

}  // namespace

TEST(ComposeLaunchReport, ErrorsThenHelpWithOneEmptyLineBetweenLessTheLastNewline) {
    struct Case {
        const char* errors;
        const char* help;
        const char* box;
    };
    // The last row ends in two newlines and loses just one, so its empty line survives in part;
    // the row before it has none to lose.
    const Case cases[] = {
        {"", "", ""},
        {"Error: could not find java.dll\nError: could not find Java 2 Runtime Environment.\n", "",
         "Error: could not find java.dll\nError: could not find Java 2 Runtime Environment."},
        {"", "Usage: myapp.exe [-options] class [args...]\n           (to execute a class)\n",
         "Usage: myapp.exe [-options] class [args...]\n           (to execute a class)"},
        {"-cp requires class path specification\n", "Usage: myapp.exe\n",
         "-cp requires class path specification\n\nUsage: myapp.exe"},
        {"Exception in thread \"main\"\n", "Usage\n", "Exception in thread \"main\"\n\nUsage"},
        {"", "no newline at the end", "no newline at the end"},
        {"", "ends in an empty line\n\n", "ends in an empty line\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Composed(c.errors, c.help), c.box) << c.errors << "|" << c.help;
    }
}

TEST(ComposeLaunchReport, KeepsEveryByteOfALongReport) {
    LaunchReport report = NewLaunchReport();
    std::string line(1000, 'x');
    std::string expected;
    for (int i = 0; i < 100; i++) {
        AppendText(&report.errors, (line + "\n").c_str());
        expected += line + "\n";
    }
    // The report reaches 100 lines of 1001 bytes, and composing drops the final newline alone.
    expected.pop_back();
    EXPECT_EQ(ComposeLaunchReport(report), expected);
}
