/*
 * Holds ReadDescriptorText to the behaviour of ReadAppDescriptor: Capture runs one or the other
 * over the same bytes, and the first test compares rows, stdout and stderr case by case. The other
 * tests check the warning at the row limit and a launcher without embedded rows. Capture switches
 * the global trace flag on for its run and off again afterwards.
 */
#include "packaging/embedded_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "platform/platform.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Copies the rows into strings of their own, so that they outlive the table's release.
std::vector<std::string> RowsOf(const DescriptorRowTable& table) {
    std::vector<std::string> rows;
    for (int row = 0; row < table.count; ++row) rows.push_back(table.rows[row]);
    return rows;
}

// What a read stores and prints: the rows, the trace and the warnings.
struct ReadResult {
    std::vector<std::string> rows;
    std::string out;
    std::string err;
};

// The trace less its timing line, whose figure differs from read to read.
std::string WithoutTiming(std::string out) {
    // From "a\n12 micro seconds to parse java.cfg\n" the match is at 4 and the line feed before it
    // at 1, which leaves "a\n". Output without a timing line comes back unchanged.
    size_t at = out.rfind(" micro seconds to parse java.cfg\n");
    if (at == std::string::npos) return out;
    size_t start = out.rfind('\n', at);
    return out.substr(0, start == std::string::npos ? 0 : start + 1);
}

// Expects `launcher` to end in a four-character extension, which is cut off to name the
// descriptor. `text` is used only for the read from memory; for the file read, the caller must
// have written it to disk first.
ReadResult Capture(bool fromFile, const std::string& text, const std::string& launcher) {
    processTraceEnabled = true;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The bytes are named as the file is, so that the warnings match.
    std::string descriptor = launcher.substr(0, launcher.size() - 4) + ".vuze";
    DescriptorRowTable table;
    if (fromFile) {
        table = ReadAppDescriptor(launcher.c_str());
    } else {
        ReadDescriptorText(text.data(), text.size(), descriptor.c_str(), &table);
    }
    // The rows are copied here, before the table is released below, and fetching the captured
    // texts ends both captures.
    ReadResult result = {RowsOf(table), WithoutTiming(::testing::internal::GetCapturedStdout()),
                         ::testing::internal::GetCapturedStderr()};
    processTraceEnabled = false;
    ReleaseDescriptorRows(&table);
    return result;
}

}  // namespace

// The bytes are read exactly as a file of those bytes: the same rows, the
// same trace lines, the same warnings.
TEST(ReadDescriptorText, ReadsAsTheSameFileReads) {
    const std::string longLine(300, 'x');
    const std::string exact(259, 'y');
    std::string hundredAndTwo;
    // Two rows more than the 100 that a table takes, so both reads must cut off and warn alike.
    for (int row = 1; row <= 102; ++row) hundredAndTwo += "r" + std::to_string(row) + "\n";
    const std::string cases[] = {
        "",
        "#only a comment\n",
        "jre\nHello\nrow\n",
        "jre\r\nHello\r\nrow\r\n",
        "lone\rcarriage return\r",
        "no final line feed",
        "\n\n\n",
        longLine + "\n" + exact + "\nz\n" + exact + "#piece\n",
        exact + "\r\nafter the pair",
        "ends here\x1a" "never read\n",
        "\x1a",
        std::string("nul\0byte\nnext\n", 15),
        hundredAndTwo,
        " #blank first\n#comment\n\t#tab first\n",
    };
    fs::path dir = MakeTestTempDirectory("jlaunch-embedded-rows");
    std::string launcher = (dir / "app.exe").string();
    for (const std::string& text : cases) {
        // Each case overwrites the one file, and both reads follow before the next case.
        WriteTestFile(dir / "app.vuze", text);
        ReadResult fromFile = Capture(true, text, launcher);
        ReadResult fromBytes = Capture(false, text, launcher);
        EXPECT_EQ(fromBytes.rows, fromFile.rows) << text;
        EXPECT_EQ(fromBytes.out, fromFile.out) << text;
        EXPECT_EQ(fromBytes.err, fromFile.err) << text;
    }
    fs::remove_all(dir);
}

TEST(ReadDescriptorText, WarnsWithTheNameGiven) {
    std::string text;
    // One row over the limit: 100 are kept and the warning, compared whole, must appear exactly
    // once.
    for (int row = 1; row <= 101; ++row) text += "r\n";
    DescriptorRowTable table;
    ::testing::internal::CaptureStderr();
    ReadDescriptorText(text.data(), text.size(), "/opt/app/myapp", &table);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: can't read more than 100 entries from\n`/opt/app/myapp'\n");
    EXPECT_EQ(table.count, 100);
    ReleaseDescriptorRows(&table);
}

TEST(ReadEmbeddedRows, ALauncherAsBuiltHoldsNone) {
    DescriptorRowTable table = ReadEmbeddedRows("/opt/app/myapp");
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.name, nullptr);
    // Starts nonzero to show that the call itself sets the length to 0 when it returns null.
    size_t length = 99;
    EXPECT_EQ(EmbeddedRowBytes(&length), nullptr);
    EXPECT_EQ(length, 0u);
}
