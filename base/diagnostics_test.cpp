/*
 * These tests capture both standard streams, call the writers, and compare what reached the
 * streams with what the process-wide report kept. The report pointer is shared state: the test
 * that sets it puts it back to null, and the last test depends on finding it null.
 */
#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(Reporters, WriteTheMessageAndANewline) {
    CaptureStderr();
    ReportMessage("Could not create the Java virtual machine.");
    ReportFormattedMessage("Error loading: %s", "C:\\jre\\bin\\client\\jvm.dll");
    EXPECT_EQ(GetCapturedStderr(),
              "Could not create the Java virtual machine.\n"
              "Error loading: C:\\jre\\bin\\client\\jvm.dll\n");
}

TEST(FormatNewText, IsSizedToWhatTheConversionsHold) {
    char* text = FormatNewText("Failed to load Main Class: %s", "app.Main");
    EXPECT_STREQ(text, "Failed to load Main Class: app.Main");
    free(text);
    // A row this long would show up any fixed-size buffer behind the formatting.
    std::string row(70000, 'r');
    text = FormatNewText("%s (%s, row %d: %s)", "HOME", "myapp.vuze", 12, row.c_str());
    EXPECT_EQ(std::string(text), "HOME (myapp.vuze, row 12: " + row + ")");
    free(text);
    // Even an empty result is a heap block of its own, one byte for the terminator, and is freed
    // like the others.
    text = FormatNewText("%s", "");
    EXPECT_STREQ(text, "");
    free(text);
}

TEST(LaunchReportKeeping, ErrorAndHelpTextsAreKeptBesideTheStreamsWarningsNever) {
    LaunchReport report = NewLaunchReport();
    processLaunchReport = &report;
    CaptureStderr();
    testing::internal::CaptureStdout();
    WriteErrorText("Error opening registry key '%s'\n", "Software\\JavaSoft");
    WriteWarningText("Warning: %s option is no longer supported.\n", "-cs");
    ReportMessage("Error: could not find Java 2 Runtime Environment.");
    ReportFormattedMessage("%s requires class path specification", "-cp");
    WriteHelpText("Usage: %s [-options] class [args...]\n", "myapp.exe");
    // The 4 bytes are 'a', a zero, 'b' and a newline; the explicit length carries the text past
    // the zero.
    WriteHelpBytes("a\0b\n", 4);
    WriteVersionLine("myapp.exe full version \"1.4\"\n");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = GetCapturedStderr();
    // The report is a local variable, so the pointer is cleared before it can dangle once the test
    // returns.
    processLaunchReport = nullptr;

    EXPECT_EQ(err,
              "Error opening registry key 'Software\\JavaSoft'\n"
              "Warning: -cs option is no longer supported.\n"
              "Error: could not find Java 2 Runtime Environment.\n"
              "-cp requires class path specification\n"
              "myapp.exe full version \"1.4\"\n");
    // The array's size less its own terminator gives the full length; building the string from the
    // pointer alone would stop at the embedded zero.
    static const char kHelp[] = "Usage: myapp.exe [-options] class [args...]\na\0b\n";
    EXPECT_EQ(out, std::string(kHelp, sizeof kHelp - 1));
    // The warning shows in the captured stream above but is absent here.
    EXPECT_EQ(std::string(report.errors.data, report.errors.length),
              "Error opening registry key 'Software\\JavaSoft'\n"
              "Error: could not find Java 2 Runtime Environment.\n"
              "-cp requires class path specification\n");
    // The version line was captured from the error stream, yet it is kept after the help texts.
    EXPECT_EQ(std::string(report.help.data, report.help.length),
              std::string(kHelp, sizeof kHelp - 1) + "myapp.exe full version \"1.4\"\n");
}

TEST(LaunchReportKeeping, NothingIsKeptWithoutAReport) {
    ASSERT_EQ(processLaunchReport, nullptr);
    CaptureStderr();
    WriteErrorText("Error: %s\n", "written only");
    EXPECT_EQ(GetCapturedStderr(), "Error: written only\n");
}
