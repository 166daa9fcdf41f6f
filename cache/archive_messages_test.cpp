/*
 * Checks the filter that keeps the VM's archive messages off the application's streams. Each test
 * sends pieces of output through the filter into a temporary file, then compares what reached the
 * file and, in most tests, the verdict on the creation phase. The filter's state is shared by the
 * whole process, so the fixture resets it around each test. Ending the creation phase before or
 * after printing decides whether an archive line counts as a refusal.
 */
#include "cache/archive_messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Prints through the filter as the VM does, one piece at a time.
int Print(FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int written = FilterVmOutput(stream, format, arguments);
    va_end(arguments);
    return written;
}

class ArchiveMessagesTest : public testing::Test {
protected:
    void SetUp() override {
        // Without this, an ended creation phase or a kept reason would carry over from an earlier
        // test.
        ResetArchiveMessageFilter();
        stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
    }
    void TearDown() override {
        std::fclose(stream);
        ResetArchiveMessageFilter();
    }
    std::string Written() {
        std::fflush(stream);
        std::rewind(stream);
        std::string text;
        for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    FILE* stream = nullptr;
};

// A line of the unified log as the VM prints it: decorations, a blank, the message.
void LogLine(FILE* stream, const char* tags, const char* message) {
    // This piece starts the drop by its opening bracket; the blank is dropped with it, and the
    // message's line feed ends it.
    Print(stream, "[%s]", tags);
    Print(stream, " ");
    Print(stream, "%s\n", message);
}

TEST_F(ArchiveMessagesTest, ArchiveLinesWhileTheVmStartsAreDroppedAndTellARefusal) {
    Print(stream, "%s", "before ");
    Print(stream, "%d\n", 1);
    LogLine(stream, "cds,dynamic", "Unable to use shared archive.");
    LogLine(stream, "aot", "The AOT cache has a bad magic number");
    Print(stream, "%s\n", "after");
    EXPECT_EQ(Written(), "before 1\nafter\n");
    ArchiveMessageVerdict verdict = EndArchiveMessageCreationPhase();
    EXPECT_TRUE(verdict.refused);
    ASSERT_NE(verdict.reason, nullptr);
    // The first message stays the reason; the later aot line does not replace it.
    EXPECT_STREQ(verdict.reason, "Unable to use shared archive.");
}

TEST_F(ArchiveMessagesTest, OtherOutputPassesUnchangedAndCountsWhatWasWritten) {
    // 6 + 9 + 4 characters of decorations, a blank, "heap" and the line feed make 25.
    EXPECT_EQ(Print(stream, "[%.1fs][warning][gc] %s\n", 0.5, "heap"), 25);
    // The tag is not at the beginning of the piece, so nothing is dropped.
    Print(stream, "%s", "a line that mentions [cds] ");
    Print(stream, "%s\n", "in its middle");
    EXPECT_EQ(Written(), "[0.5s][warning][gc] heap\na line that mentions [cds] in its middle\n");
    EXPECT_FALSE(EndArchiveMessageCreationPhase().refused);
}

TEST_F(ArchiveMessagesTest, LinesAtTheEndAreDroppedButAreNoRefusal) {
    EndArchiveMessageCreationPhase();
    LogLine(stream, "cds", "Skipping Foo: Old class has been linked");
    // One piece holds the whole line, so the drop starts and ends within a single call.
    Print(stream, "%s\n", " AOTConfiguration recorded: /cache/app.aotconf");
    Print(stream, "%s", "done\n");
    EXPECT_EQ(Written(), "done\n");
    EXPECT_FALSE(EndArchiveMessageCreationPhase().refused);
}

// An uncaught exception: the VM begins the line, the application's code
// ends it, unseen by the filter; the archive's lines after it still go.
TEST_F(ArchiveMessagesTest, ArchiveLinesAfterALineThatTheFilterDidNotSeeEndAreDropped) {
    EndArchiveMessageCreationPhase();
    Print(stream, "Exception in thread \"%s\" ", "main");
    Print(stream, "%s\n", " AOTConfiguration recorded: /cache/app.aotconf");
    LogLine(stream, "aot", "Skipping Foo: Failed verification");
    EXPECT_EQ(Written(), "Exception in thread \"main\" ");
}

}  // namespace
