#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(Reporters, ShowFlagDecidesWhetherAnythingIsWritten) {
    CaptureStderr();
    ReportMessage("hidden", false);
    ReportFormattedMessage("Error loading: %s", "hidden", false);
    EXPECT_EQ(GetCapturedStderr(), "");

    CaptureStderr();
    ReportMessage("Could not create the Java virtual machine.", true);
    ReportFormattedMessage("Error loading: %s", "C:\\jre\\bin\\client\\jvm.dll", true);
    EXPECT_EQ(GetCapturedStderr(),
              "Could not create the Java virtual machine.\n"
              "Error loading: C:\\jre\\bin\\client\\jvm.dll\n");
}

TEST(FormatNewText, FillsTheOneConversion) {
    char* text = FormatNewText("Failed to load Main Class: %s", "app.Main");
    EXPECT_STREQ(text, "Failed to load Main Class: app.Main");
    free(text);
}
