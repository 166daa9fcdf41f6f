/*
 * Checks how a descriptor's name is derived, how its bytes become rows, and how those rows are
 * spliced into an argument vector. DescriptorTest gives a test its own folder and row table: Write
 * puts a descriptor there, Read loads it and captures both output streams, and StoredRows copies
 * the rows out for comparison. SpliceTest builds on it but fills the table by hand, so no
 * descriptor file is needed. The table owns its row texts, so the helpers release it before
 * filling it again. Pointer comparisons show where a text is borrowed or shared instead of copied.
 */
#include "packaging/app_descriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/diagnostics.h"
#include "options/option_table.h"
#include "packaging/jar_discovery.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// "a/b" with this platform's directory separator.
std::string Native(std::string path) {
    // Where the separator is '/' already, the path comes back unchanged.
    std::replace(path.begin(), path.end(), '/', kDirSeparator);
    return path;
}

// Every test starts with an empty table, trace output off, and leaves the
// table released.
class DescriptorTest : public ::testing::Test {
protected:
    fs::path dir;
    DescriptorRowTable table;

    // Call it only while the table holds rows: after ReleaseDescriptorRows the count still stands
    // but the slots are null, and a std::string cannot be made from a null pointer.
    std::vector<std::string> StoredRows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < table.count; ++row) rows.push_back(table.rows[row]);
        return rows;
    }

    void SetUp() override {
        processTraceEnabled = false;
        // The process id and the test's name go into the folder name, so tests running at the same
        // time in separate processes do not write into each other's folder.
        dir = fs::temp_directory_path() /
              ("jlaunch-vuze-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by an interrupted run is cleared
        // first; a stale descriptor in it could be found by the lookup.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        ReleaseDescriptorRows(&table);
        processTraceEnabled = false;
        fs::remove_all(dir);
    }

    // Binary mode keeps CR LF pairs and 0x1A bytes exactly as the case gives them. A failed
    // ASSERT_NE leaves only this helper; the calling test goes on with the failure recorded.
    void Write(const std::string& name, const std::string& bytes) {
        std::FILE* file = std::fopen((dir / name).string().c_str(), "wb");
        ASSERT_NE(file, nullptr) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::string Exe(const std::string& name) { return (dir / name).string(); }

    // Reads the descriptor of `exeName` (which need not exist) with trace
    // output as asked; returns the count and fills what was printed.
    int Read(const std::string& exeName, bool trace, std::string* out, std::string* err) {
        processTraceEnabled = trace;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The assignment below overwrites the row pointers, so the texts of an earlier read have
        // to be released first or they would leak.
        ReleaseDescriptorRows(&table);
        table = ReadAppDescriptor(Exe(exeName).c_str());
        *out = ::testing::internal::GetCapturedStdout();
        *err = ::testing::internal::GetCapturedStderr();
        // The flag is global; it goes back off so that a later read in the same test prints no
        // trace unless it asks for it.
        processTraceEnabled = false;
        return table.count;
    }
    // For reads that must print nothing: a warning on stderr or a stray trace line fails the test
    // even when the rows are right.
    int ReadQuietly(const std::string& exeName) {
        std::string out, err;
        int count = Read(exeName, false, &out, &err);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
        return count;
    }
};

// ---------------------------------------------------------------------------
// Descriptor names
// ---------------------------------------------------------------------------

struct NameCase {
    const char* executable;
    bool dropLastCharacter;
    const char* expected;  // null: no name
};

// Both the input and the expected name go through Native, so one table of cases serves either
// separator. With dropLastCharacter the character goes from the stem, not from the extension:
// "/apps/myappw.exe" becomes "/apps/myapp.vuze".
TEST(DescriptorName, ReplacesTheFileNamesExtensionOnly) {
    const NameCase cases[] = {
        {"/apps/myapp.exe", false, "/apps/myapp.vuze"},
        {"/apps/myappw.exe", true, "/apps/myapp.vuze"},
        {"/apps/my.app.exe", false, "/apps/my.app.vuze"},
        {"/apps/my.app.exe", true, "/apps/my.ap.vuze"},
        // A '.' in a directory name is not an extension.
        {"/ap.ps/myapp", false, "/ap.ps/myapp.vuze"},
        {"/ap.ps/myapp", true, "/ap.ps/myap.vuze"},
        {"myapp", false, "myapp.vuze"},
        {"myapp", true, "myap.vuze"},
        {"/apps/a", true, "/apps/.vuze"},
        {"/apps/.hidden", false, "/apps/.vuze"},
        // Nothing before the '.': there is no character to drop.
        {"/apps/.hidden", true, nullptr},
    };
    for (const NameCase& c : cases) {
        // Room for 259 characters and the terminating NUL.
        FixedText<260> name;
        bool made = DescriptorName(Native(c.executable).c_str(), c.dropLastCharacter, name);
        if (c.expected == nullptr) {
            EXPECT_FALSE(made) << c.executable;
        } else {
            EXPECT_TRUE(made) << c.executable;
            EXPECT_EQ(name.text(), Native(c.expected)) << c.executable;
        }
    }
}

TEST(DescriptorName, RefusesANameBeyond259Characters) {
    // The directory part is 1 + 240 + 1 = 242 characters, so the file name gets 12 'f's in the
    // name that fits and 13 in the one that is too long.
    std::string directory = Native("/") + std::string(240, 'd') + kDirSeparator;
    // 254 characters before ".exe": with ".vuze" exactly 259.
    std::string fits = directory + std::string(254 - directory.size(), 'f') + ".exe";
    std::string tooLong = directory + std::string(255 - directory.size(), 'f') + ".exe";
    FixedText<260> name;
    ASSERT_TRUE(DescriptorName(fits.c_str(), false, name));
    EXPECT_EQ(name.length(), 259u);
    EXPECT_FALSE(DescriptorName(tooLong.c_str(), false, name));
    // Dropping one of the 255 characters before the extension leaves 254, and 254 + 5 for ".vuze"
    // is 259 again, so the limit applies to the finished name and not to the path given.
    EXPECT_TRUE(DescriptorName(tooLong.c_str(), true, name));
    EXPECT_EQ(name.length(), 259u);
}

// ---------------------------------------------------------------------------
// Splicing the rows into the argument vector
// ---------------------------------------------------------------------------

struct SpliceCase {
    // The first entry is the designation; the ones after it are candidates for the argument
    // vector.
    std::vector<std::string> rows;
    std::vector<const char*> commandLine;
    std::vector<std::string> expected;
    const char* designator;
};

// The launcher's folder for the splices below, and its JAR list (the
// folder does not exist, so the list is patch.jar alone).
const std::string kFolder = Native("/no/such/apps");
// patch.jar stands on the list even though no such file exists.
const std::string kJars = kFolder + kDirSeparator + "patch.jar";

class SpliceTest : public DescriptorTest {
protected:
    // Stores `rows` as the table's, runs the splice, checks the terminator
    // and returns the new vector.
    std::vector<std::string> Splice(const std::vector<std::string>& rows, std::vector<const char*> commandLine,
                                    ArgumentVector* result = nullptr, const std::string& folder = kFolder) {
        StoreRows(rows);
        int count = static_cast<int>(commandLine.size());
        // The vector passed on ends in a null pointer, as argv does, while the count taken before
        // leaves that entry out.
        commandLine.push_back(nullptr);
        // Kept in the fixture because the parameter is gone once this helper returns, and tests
        // compare the new vector's first pointer with saved[0].
        saved = commandLine;
        PackagedCommand packaged = {{0, nullptr}, NoDesignation()};
        StepOutcome outcome = SpliceDescriptorRows(table, {count, saved.data()}, folder.c_str(), TakesNextArgument, &packaged);
        EXPECT_FALSE(outcome.failed) << (outcome.message != nullptr ? outcome.message : "");
        // After a failed splice there is no vector to look at; the empty result makes the caller's
        // comparison fail as well.
        if (outcome.failed) return {};
        // This may point into the row table, so it is good only until StoreRows or TearDown
        // releases the rows.
        designator = packaged.designation.text;
        ArgumentVector arguments = packaged.arguments.vector;
        EXPECT_EQ(arguments[packaged.arguments.count], nullptr);
        if (result != nullptr) *result = arguments;
        std::vector<std::string> texts;
        for (int index = 0; index < packaged.arguments.count; ++index) texts.push_back(arguments[index]);
        return texts;
    }
    void StoreRows(const std::vector<std::string>& rows) {
        // Releasing first frees the rows of the previous case. The count is set afresh afterwards
        // because the release leaves it standing.
        ReleaseDescriptorRows(&table);
        table.count = static_cast<int>(rows.size());
        for (size_t row = 0; row < rows.size(); ++row) {
            // The table owns heap copies, so the rows are allocated singly instead of pointing
            // into the caller's strings; the extra byte is for the NUL.
            table.rows[row] = static_cast<char*>(std::malloc(rows[row].size() + 1));
            std::memcpy(table.rows[row], rows[row].c_str(), rows[row].size() + 1);
        }
    }
    std::vector<const char*> saved;
    const char* designator = nullptr;
};

// In the first case three rows and three command-line entries make five arguments: row 1 goes to
// the designation, and the other two stand between "myapp.exe" and "a".
TEST_F(SpliceTest, PutsRowsTwoOnwardBetweenArgvZeroAndTheCommandLine) {
    const SpliceCase cases[] = {
        {{"1.3", "-jar", "myprogram.jar"}, {"myapp.exe", "a", "b"},
         {"myapp.exe", "-jar", "myprogram.jar", "a", "b"}, "1.3"},
        {{"C:\\jre", "-cp", "$JARS_PATH$", "app.Main"}, {"myapp.exe"},
         {"myapp.exe", "-cp", kJars, "app.Main"}, "C:\\jre"},
        {{"1.3"}, {"myapp.exe", "x"}, {"myapp.exe", "x"}, "1.3"},
        // Row 1 is only the designation, never replaced.
        {{"$JARS_PATH$", "$JARS_PATH$"}, {"myapp.exe"}, {"myapp.exe", kJars}, "$JARS_PATH$"},
        // Only the whole row, in capitals, stands for the list.
        {{"1.3", "x$JARS_PATH$", "$jars_path$", "$JARS_PATH$ ", " $JARS_PATH$", "$JARS_PATH"},
         {"myapp.exe"},
         {"myapp.exe", "x$JARS_PATH$", "$jars_path$", "$JARS_PATH$ ", " $JARS_PATH$", "$JARS_PATH"},
         "1.3"},
        // An empty first row is an empty designation; an empty row an empty argument.
        {{"", "", "-version"}, {"myapp.exe", ""}, {"myapp.exe", "", "-version", ""}, ""},
    };
    for (const SpliceCase& c : cases) {
        ArgumentVector result = nullptr;
        EXPECT_EQ(Splice(c.rows, c.commandLine, &result), c.expected) << c.rows[0];
        EXPECT_STREQ(designator, c.designator);
        // Compares addresses, not texts: a designation without tokens is row 1 itself, so the
        // table has to outlive it.
        EXPECT_EQ(designator, table.rows[0]) << "borrowed from the row table";
        EXPECT_EQ(result[0], saved[0]) << "argv[0] unchanged";
    }
}

// The list is made from the launcher's folder, once: every "$JARS_PATH$"
// row stands for the same text, whatever argv[0] is.
TEST_F(SpliceTest, JarsPathRowsShareOneListOfTheLaunchersFolder) {
    // An empty file is enough here, as it is listed by its name.
    Write("a.jar", "");
    ArgumentVector result = nullptr;
    std::vector<std::string> texts =
        Splice({"1.3", "-cp", "$JARS_PATH$", "-cp", "$JARS_PATH$"}, {"myapp"}, &result, dir.string());
    std::string expected = (dir / "patch.jar").string() + kPathListSeparator + (dir / "a.jar").string();
    EXPECT_EQ(texts, (std::vector<std::string>{"myapp", "-cp", expected, "-cp", expected}));
    // Entries 2 and 4 are the two replaced rows. Equal pointers prove that the list was made once,
    // which equal texts alone would not.
    EXPECT_EQ(result[2], result[4]);
}

// A JAR whose name holds the path-list separator would read as two class
// path entries: it is left off the list; a folder whose path holds it
// cannot be listed at all: the row is left out, with one warning.
TEST_F(SpliceTest, NamesAndFoldersHoldingThePathListSeparatorStayOffTheList) {
    // With ':' as the separator this is "b:evil.jar", which a class path would split into "b" and
    // "evil.jar".
    std::string evil = std::string("b") + kPathListSeparator + "evil.jar";
    Write("a.jar", "");
    Write(evil, "");
    testing::internal::CaptureStderr();
    std::vector<std::string> texts = Splice({"1.3", "-cp", "$JARS_PATH$", "Main"}, {"myapp"}, nullptr, dir.string());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: `" + (dir / evil).string() + "' is left off the class path: its name holds the path separator `" +
                  kPathListSeparator + "'\n");
    std::string expected = (dir / "patch.jar").string() + kPathListSeparator + (dir / "a.jar").string();
    EXPECT_EQ(texts, (std::vector<std::string>{"myapp", "-cp", expected, "Main"}));

    std::string folder = Native("/apps/my") + kPathListSeparator + "app";
    testing::internal::CaptureStderr();
    // Two list rows stand here to show that the warning comes once and not per row. "-Dx" takes no
    // following argument, so it stays although the row after it goes.
    texts = Splice({"1.3", "-Dx", "$JARS_PATH$", "$JARS_PATH$", "Main"}, {"myapp", "arg"}, nullptr, folder);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: the launcher's folder `" + folder + "' holds the path separator `" + kPathListSeparator +
                  "'; the $JARS_PATH$ row is left out\n");
    EXPECT_EQ(texts, (std::vector<std::string>{"myapp", "-Dx", "Main", "arg"}));
}

// A "$JARS_PATH$" row left out takes the option whose value it was with it:
// the next row (the main class) does not become the class path. An option
// with its value written in, or an argument file, stays.
TEST_F(SpliceTest, TheOptionWhoseValueALeftOutRowWasIsLeftOutWithIt) {
    // The separator in the folder's name is what makes each "$JARS_PATH$" row below drop out; the
    // folder need not exist.
    std::string folder = Native("/apps/my") + kPathListSeparator + "app";
    struct Case {
        std::vector<std::string> rows;
        std::vector<std::string> spliced;
    } cases[] = {
        {{"1.3", "-cp", "$JARS_PATH$", "Main"}, {"myapp", "Main", "arg"}},
        {{"1.3", "-classpath", "$JARS_PATH$", "Main"}, {"myapp", "Main", "arg"}},
        {{"1.3", "--class-path", "$JARS_PATH$", "Main"}, {"myapp", "Main", "arg"}},
        {{"1.3", "-Dx", "-p", "$JARS_PATH$", "-cp", "$JARS_PATH$", "Main"}, {"myapp", "-Dx", "Main", "arg"}},
        {{"1.3", "--class-path=lib", "$JARS_PATH$", "Main"}, {"myapp", "--class-path=lib", "Main", "arg"}},
        {{"1.3", "@app.args", "$JARS_PATH$", "Main"}, {"myapp", "@app.args", "Main", "arg"}},
        {{"1.3", "-Dx", "$JARS_PATH$", "Main"}, {"myapp", "-Dx", "Main", "arg"}},
    };
    // In the fourth case "-p" and "-cp" each lose their list row and go with it, which leaves
    // "-Dx" and "Main". "--class-path=lib" carries its value already, so it does not wait for the
    // next row and stays.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        std::vector<std::string> texts = Splice(c.rows, {"myapp", "arg"}, nullptr, folder);
        // Ends the capture and discards the warning, whose wording the test above checks.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(texts, c.spliced) << c.rows[1] << " " << c.rows[2];
    }
}

// Tokens in every row, the first included; "$JARS_PATH$" only as a whole row.
TEST_F(SpliceTest, RowsWithTokensStandForTheFolderAndTheEnvironment) {
    setenv("JLAUNCH_SPLICE_DATA", "/data", 1);
    std::string sep(1, kDirSeparator);
    std::vector<std::string> texts =
        Splice({"$APP_DIR$" + sep + "runtime", "-Dapp.home=$APP_DIR$", "-Dd=${JLAUNCH_SPLICE_DATA}/x",
                "$JARS_PATH$", "Main", "${JLAUNCH_SPLICE_DATA}"},
               {"myapp", "arg"});
    // The results are copied into strings by now, so the variable can go before the checks, and a
    // failing check leaves nothing behind in the environment.
    unsetenv("JLAUNCH_SPLICE_DATA");
    EXPECT_EQ(texts, (std::vector<std::string>{"myapp", "-Dapp.home=" + kFolder, "-Dd=/data/x", kJars, "Main",
                                               "/data", "arg"}));
    // Row 1 had a token, so the designation is an expanded text here and not the table's own row.
    EXPECT_EQ(std::string(designator), kFolder + sep + "runtime");
}

// "$APP_DIR" lacks its closing '$' and "$HOME" has no brace, so neither row is expanded. Row
// indexes and argument indexes agree because argv[0] takes the place that the designation leaves.
TEST_F(SpliceTest, RowsWithoutTokensAreTheRowsThemselves) {
    ArgumentVector result = nullptr;
    Splice({"1.3", "-cp", "$APP_DIR", "$HOME"}, {"myapp"}, &result);
    EXPECT_EQ(designator, table.rows[0]);
    for (int row = 1; row < 4; ++row) EXPECT_EQ(result[row], table.rows[row]) << row;
}

struct UnsetCase {
    std::vector<std::string> rows;
    const char* message;
};

// The second case has two unset variables in row 3 and another in row 4. The message names
// JLAUNCH_UNSET_TWO because rows are taken in order and each is scanned from the left. Row numbers
// count from 1, so table.rows[2] is "row 3".
TEST_F(SpliceTest, AnUnsetVariableEndsTheLaunchNamingItAndItsRow) {
    const UnsetCase cases[] = {
        {{"${JLAUNCH_UNSET_ONE}", "Main"},
         "Error: environment variable JLAUNCH_UNSET_ONE is not set (/apps/myapp.vuze, row 1: ${JLAUNCH_UNSET_ONE})"},
        {{"1.3", "-Da=$APP_DIR$", "-Db=${JLAUNCH_UNSET_TWO}${JLAUNCH_UNSET_ONE}", "${JLAUNCH_UNSET_ONE}"},
         "Error: environment variable JLAUNCH_UNSET_TWO is not set "
         "(/apps/myapp.vuze, row 3: -Db=${JLAUNCH_UNSET_TWO}${JLAUNCH_UNSET_ONE})"},
    };
    for (const UnsetCase& c : cases) {
        StoreRows(c.rows);
        // StoreRows fills in only the rows, so the file name that the message quotes is set by
        // hand.
        table.name = "/apps/myapp.vuze";
        const char* vector[] = {"myapp", nullptr};
        PackagedCommand packaged = {{0, nullptr}, NoDesignation()};
        // Called directly because the Splice helper counts a failed outcome as a test failure.
        StepOutcome outcome = SpliceDescriptorRows(table, {1, vector}, kFolder.c_str(), TakesNextArgument, &packaged);
        EXPECT_TRUE(outcome.failed) << c.rows[0];
        EXPECT_EQ(outcome.status, kExitFailure) << c.rows[0];
        EXPECT_STREQ(outcome.message, c.message);
        // The literal is taken out again before the table goes back to ReleaseDescriptorRows, in
        // the next StoreRows or in TearDown.
        table.name = nullptr;
    }
}

// The full table supplies 99 arguments besides the designation. With argv[0] and 50 from the
// command line that makes 1 + 99 + 50 = 150, so "r99" is at index 99, "a0" at 100 and "a49" at
// 149.
TEST_F(SpliceTest, HoldsMoreThanAHundredEntries) {
    std::vector<std::string> rows = {"1.3"};
    for (int row = 1; row < kMaxDescriptorRows; ++row) rows.push_back("r" + std::to_string(row));
    std::vector<std::string> texts;
    for (int index = 0; index < 50; ++index) texts.push_back("a" + std::to_string(index));
    // The pointers are taken only after `texts` is complete, since growing that vector could move
    // its strings and leave earlier c_str() pointers dangling.
    std::vector<const char*> commandLine = {"myapp"};
    for (const std::string& text : texts) commandLine.push_back(text.c_str());

    std::vector<std::string> result = Splice(rows, commandLine);
    ASSERT_EQ(result.size(), 150u);
    EXPECT_EQ(result[1], "r1");
    EXPECT_EQ(result[99], "r99");
    EXPECT_EQ(result[100], "a0");
    EXPECT_EQ(result[149], "a49");
}

// ---------------------------------------------------------------------------
// Reading the file
// ---------------------------------------------------------------------------

/// The ASCII text as UTF-16 with its byte order mark.
std::string Utf16(const std::string& ascii, bool little) {
    // "A" becomes FF FE 41 00 in little-endian order and FE FF 00 41 in big-endian order. The
    // braces build a string of two characters, so the zero byte is kept.
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

struct ReadCase {
    const char* label;
    // A std::string because some contents hold NUL bytes. Those written as literals need their
    // length given, or the text would end at the first NUL.
    std::string content;
    std::vector<std::string> rows;
};

// The long lines probe the limit of 259 bytes a read. A line of 258 characters and its line feed
// fit into one read. With 259 characters the line feed is left for the next read and becomes an
// empty row. 300 characters give rows of 259 and 41. CR LF counts as one byte here, so the CRLF
// cases come out the same. The '#' test applies to each piece, so a continuation that starts with
// '#' is dropped.
TEST_F(DescriptorTest, ReadsEachLineAsOneRowExactlyAsWritten) {
    const std::string line300(300, 'x');
    const std::string line259(259, 'y');
    const std::string line258(258, 'z');
    const ReadCase cases[] = {
        {"plain", "1.3\n-jar\nmyprogram.jar\n", {"1.3", "-jar", "myprogram.jar"}},
        {"blanks kept", " 1.3 \n-jar app.jar\n\t\n", {" 1.3 ", "-jar app.jar", "\t"}},
        {"comments", "#c\n1.3\n #not\n\t#tab\n\n#x\n", {"1.3", " #not", "\t#tab", ""}},
        {"empty first row", "\n-version\n", {"", "-version"}},
        {"last line without line feed", "1.3\nlast", {"1.3", "last"}},
        {"CRLF", "1.3\r\n-cp\r\n\r\nx\r\n", {"1.3", "-cp", "", "x"}},
        {"300 characters", line300 + "\nnext\n", {line300.substr(0, 259), line300.substr(259), "next"}},
        {"259 characters", line259 + "\nnext\n", {line259, "", "next"}},
        {"258 characters", line258 + "\nnext\n", {line258, "next"}},
        {"258 characters CRLF", line258 + "\r\nnext\r\n", {line258, "next"}},
        {"259 characters CRLF", line259 + "\r\nnext\r\n", {line259, "", "next"}},
        {"lone CR kept", "a\rb\r\n", {"a\rb"}},
        {"piece that is a comment", line259 + "#rest\nnext\n", {line259, "next"}},
        {"comments only", "#a\n#b\n", {}},
        {"empty", "", {}},
        {"Ctrl-Z ends the text", "1.3\n-cp\x1A\nx\n", {"1.3", "-cp"}},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" "17+\r\nHello\r\n", {"17+", "Hello"}},
        {"a mark after the start is text", "1.3\n\xEF\xBB\xBFx\n", {"1.3", "\xEF\xBB\xBFx"}},
        {"a mark alone", "\xEF\xBB\xBF", {}},
        {"UTF-16 little-endian", Utf16("17+\r\nHello\r\n", true), {"17+", "Hello"}},
        {"UTF-16 big-endian", Utf16("#c\n1.3\nx", false), {"1.3", "x"}},
        {"UTF-16 outside ASCII", std::string("\xFF\xFE\xE9\x00\x0A\x00\x3D\xD8\x00\xDE\x00\xD8\x41\x00", 14),
         {"\xC3\xA9", "\xF0\x9F\x98\x80\xEF\xBF\xBD" "A"}},
        {"UTF-16 of an odd length", std::string("\xFF\xFEx\x00y", 5), {"x"}},
    };
    for (const ReadCase& c : cases) {
        // Each case overwrites the same file, so nothing of the previous content remains.
        Write("myapp.vuze", c.content);
        EXPECT_EQ(ReadQuietly("myapp.exe"), static_cast<int>(c.rows.size())) << c.label;
        EXPECT_EQ(StoredRows(), c.rows) << c.label;
    }
}

// Trace is on, yet not even the timing line appears; a descriptor that exists but yields no rows
// does print it.
TEST_F(DescriptorTest, NoFileMeansNoRowsAndNoOutput) {
    std::string out, err;
    EXPECT_EQ(Read("myapp.exe", true, &out, &err), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(table.count, 0);
}

struct ChoiceCase {
    const char* exe;
    std::vector<std::string> files;
    // Null when none of the files may be picked up.
    const char* chosen;  // null: none
};

// For "myappw.exe" the names are "myappw.vuze" and then "myapp.vuze", so the full name wins when
// both exist. Only one character is ever dropped: "mya.vuze" is not found for "myapp.exe".
TEST_F(DescriptorTest, TriesTheNameThenTheNameLessItsLastCharacter) {
    const ChoiceCase cases[] = {
        {"myappw.exe", {"myapp.vuze"}, "myapp.vuze"},
        {"myappw.exe", {"myapp.vuze", "myappw.vuze"}, "myappw.vuze"},
        {"myapp.exe", {"myap.vuze"}, "myap.vuze"},
        {"myapp.exe", {"mya.vuze"}, nullptr},
        {"myapp.exe", {"myapp.exe.vuze", "myapp.cfg"}, nullptr},
        {"myappw", {"myapp.vuze"}, "myapp.vuze"},
        {"myappw", {"myappw.vuze", "myapp.vuze"}, "myappw.vuze"},
        {"my.app.exe", {"my.app.vuze", "my.vuze"}, "my.app.vuze"},
    };
    for (const ChoiceCase& c : cases) {
        // Each file holds its own name as its single row, so the stored row tells which file was
        // read.
        for (const std::string& file : c.files) Write(file, file + "\n");
        int count = ReadQuietly(c.exe);
        if (c.chosen == nullptr) {
            EXPECT_EQ(count, 0) << c.exe;
        } else {
            EXPECT_EQ(StoredRows(), std::vector<std::string>{c.chosen}) << c.exe;
        }
        // Removed so that the next case does not find a descriptor of this one.
        for (const std::string& file : c.files) fs::remove(dir / file);
    }
}

// Taking the '.' of "my.apps" for the start of an extension would cut the path to "my" and find
// "my.vuze", which is there as a decoy.
TEST_F(DescriptorTest, DotInADirectoryNameIsNoExtension) {
    fs::create_directories(dir / "my.apps");
    Write("my.apps/myapp.vuze", "found\n");
    Write("my.vuze", "wrong\n");
    EXPECT_EQ(ReadQuietly(Native("my.apps/myapp")), 1);
    EXPECT_EQ(StoredRows(), std::vector<std::string>{"found"});
}

// Gives the lines "r0" to "r" followed by count - 1, so a row's text is its index in the table.
std::string NumberedRows(int count) {
    std::string content;
    for (int row = 0; row < count; ++row) content += "r" + std::to_string(row) + "\n";
    return content;
}

// The comment after "r99" does not count as a row; "r100" is the 101st and draws the warning.
// "r101" adds no second one because the reading has ended.
TEST_F(DescriptorTest, WarnsOnceAtTheHundredAndFirstRowAndStops) {
    Write("myapp.vuze", "#head\n" + NumberedRows(100) + "#c\nr100\nr101\n");
    std::string out, err;
    EXPECT_EQ(Read("myapp.exe", false, &out, &err), 100);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Warning: can't read more than 100 entries from\n`" + Exe("myapp.vuze") + "'\n");
    std::vector<std::string> rows = StoredRows();
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.front(), "r0");
    EXPECT_EQ(rows.back(), "r99");
}

// The table is full here but nothing was lost, so the warning must wait for a real row and not for
// any further line.
TEST_F(DescriptorTest, CommentsAfterTheHundredthRowDrawNoWarning) {
    Write("myapp.vuze", NumberedRows(100) + "#one\n#two\n");
    EXPECT_EQ(ReadQuietly("myapp.exe"), 100);
}

// "myappw.vuze" is missing, so the warning has to quote the fallback name that was opened and not
// the first one tried.
TEST_F(DescriptorTest, NamesTheSecondFileInTheWarning) {
    Write("myapp.vuze", NumberedRows(101));
    std::string out, err;
    EXPECT_EQ(Read("myappw.exe", false, &out, &err), 100);
    EXPECT_EQ(err, "Warning: can't read more than 100 entries from\n`" + Exe("myapp.vuze") + "'\n");
}

// Seven lines, three of them comments, give indexes 0 to 3: the index counts stored rows, not
// lines.
TEST_F(DescriptorTest, TraceEchoesRowsNumberedByRowThenTheTiming) {
    Write("myapp.vuze", "#c\n1.3\n#c\n\n-cp\n#c\n$JARS_PATH$");
    std::string out, err;
    EXPECT_EQ(Read("myapp.exe", true, &out, &err), 4);
    EXPECT_EQ(err, "");
    std::string echo =
        "java\\.cfg\\[0\\] = ->1\\.3<-\n"
        "java\\.cfg\\[1\\] = -><-\n"
        "java\\.cfg\\[2\\] = ->-cp<-\n"
        "java\\.cfg\\[3\\] = ->\\$JARS_PATH\\$<-\n";
    // regex_match has to cover the whole output, so an extra line fails too. The time varies from
    // run to run, so only its form is checked.
    EXPECT_TRUE(std::regex_match(out, std::regex(echo + "-?[0-9]+ micro seconds to parse java\\.cfg\n")))
        << out;
}

TEST_F(DescriptorTest, TraceOfAnEmptyDescriptorIsTheTimingAlone) {
    Write("myapp.vuze", "#only a comment\n");
    std::string out, err;
    EXPECT_EQ(Read("myapp.exe", true, &out, &err), 0);
    EXPECT_TRUE(std::regex_match(out, std::regex("-?[0-9]+ micro seconds to parse java\\.cfg\n"))) << out;
}

// The nulled slots let TearDown release the same table again without freeing a text twice.
TEST_F(DescriptorTest, ReleaseEmptiesTheSlotsAndKeepsTheCount) {
    Write("myapp.vuze", "1.3\n-jar\nx.jar\n");
    ASSERT_EQ(ReadQuietly("myapp.exe"), 3);
    ReleaseDescriptorRows(&table);
    EXPECT_EQ(table.count, 3);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(table.rows[row], nullptr);
}

TEST_F(DescriptorTest, ALauncherPathOfAnyLengthHasItsDescriptorRead) {
    fs::path deep = dir;
    // Four levels of 120 characters, each with a separator, come to 484 before the folder and file
    // name are counted. Single names stay short because file systems limit each one, commonly to
    // 255 bytes.
    for (int level = 0; level < 4; ++level) deep /= std::string(120, static_cast<char>('a' + level));
    fs::create_directories(deep);
    std::string launcher = (deep / "myapp").string();
    ASSERT_GT(launcher.size(), 480u);
    std::FILE* file = std::fopen((deep / "myapp.vuze").string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("1.3\nMain\n", file);
    std::fclose(file);
    // This test bypasses Read, so it releases the table itself before overwriting it.
    ReleaseDescriptorRows(&table);
    table = ReadAppDescriptor(launcher.c_str());
    EXPECT_EQ(StoredRows(), (std::vector<std::string>{"1.3", "Main"}));
    // Stops here on a null name, from which the string below could not be made.
    ASSERT_NE(table.name, nullptr);
    EXPECT_EQ(std::string(table.name), (deep / "myapp.vuze").string());
}

// Needs no fixture: without a path there is no file to write and there are no rows to release.
TEST(ReadAppDescriptor, NoLauncherPathMeansNoDescriptor) {
    DescriptorRowTable table = ReadAppDescriptor(nullptr);
    EXPECT_EQ(table.count, 0);
}

}  // namespace
