/*
 * Loads small jvm.cfg texts with LoadKnownVmTable and checks the entries, the warnings on standard
 * error, the trace on standard output and the lookups by name. Most tests hand a text to the
 * fixture, which writes it into a temporary Java home and loads it into the one table it owns.
 * Loading adds to a table, so the fixture releases it before a load and again after the test.
 * Warnings name the file they came from, so a test that checks them needs the home that was
 * loaded. The global processTraceEnabled decides whether trace lines appear, and the fixture turns
 * it off around each test.
 */
#include "runtime/known_vm_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "options/options_test_support.h"

using options_test::ArchJvmCfg;
using options_test::MakeTempDirectory;
using options_test::WriteFile;
namespace fs = std::filesystem;

namespace {

struct ExpectedEntry {
    std::string name;
    VmKind kind;
    std::string alias;  // empty: none expected
};

// The count is asserted first, so the loop cannot index past the table's entries. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ExpectEntries(const KnownVmTable& table, const std::vector<ExpectedEntry>& expected) {
    ASSERT_EQ(table.count, static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); i++) {
        const KnownVm& entry = table.entries[i];
        // The expected side is a std::string, so this compares the text and not the pointers.
        EXPECT_EQ(entry.name, expected[i].name) << "entry " << i;
        EXPECT_EQ(entry.kind, expected[i].kind) << "entry " << i;
        if (expected[i].alias.empty()) {
            EXPECT_EQ(entry.alias, nullptr) << "entry " << i;
        } else {
            // This must stop the helper on null, because the next comparison would read through
            // the pointer.
            ASSERT_NE(entry.alias, nullptr) << "entry " << i;
            EXPECT_EQ(entry.alias, expected[i].alias) << "entry " << i;
        }
    }
}

std::string Warning(const char* what, int line, const fs::path& file) {
    return "Warning: " + std::string(what) + " on line " + std::to_string(line) + " of `" + file.string() + "'\n";
}

const char kWorkedExample[] =
    "#types offered by this runtime\n"
    "-fast KNOWN\n"
    "-small KNOWN\n"
    "-quick ALIASED_TO -fast\n"
    "-old WARN\n"
    "-tiny ERROR\n"
    "lean KNOWN\n"
    "-broken\n"
    "-odd MAYBE\n"
    "-solo ALIASED_TO\n";

class KnownVmTableTest : public testing::Test {
protected:
    void SetUp() override { processTraceEnabled = false; }
    // Also covers tests that leave the table empty or already released, so releasing twice has to
    // be harmless.
    void TearDown() override {
        ReleaseKnownVmTable(&table);
        processTraceEnabled = false;
    }

    // Reads the jvm.cfg of `home` into a fresh table; the number of entries.
    int LoadFrom(const fs::path& home) {
        // Without this a second load in the same test would append to the first one's entries, and
        // the count and indexes would be off.
        ReleaseKnownVmTable(&table);
        StepOutcome outcome = LoadKnownVmTable(home.string().c_str(), &table);
        EXPECT_FALSE(outcome.failed) << (outcome.message != nullptr ? outcome.message : "");
        return table.count;
    }

    // A home whose jvm.cfg holds `content`, read into a fresh table.
    fs::path LoadTable(const std::string& content) {
        fs::path home = MakeTempDirectory();
        WriteFile(ArchJvmCfg(home), content);
        LoadFrom(home);
        // Callers need the home to rebuild the path that the warnings quote.
        return home;
    }

    void ExpectTable(const std::vector<ExpectedEntry>& expected) { ExpectEntries(table, expected); }

    KnownVmTable table;

    // Loads `content` and returns what went to the standard error stream.
    std::string LoadCapturingStderr(const std::string& content, fs::path* home = nullptr) {
        // The capture has to begin before the load. GoogleTest permits one stderr capture at a
        // time, so a caller must not have its own open here.
        testing::internal::CaptureStderr();
        fs::path loaded = LoadTable(content);
        if (home != nullptr) *home = loaded;
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(KnownVmTableTest, WorkedExampleEntriesAndWarnings) {
    fs::path home;
    std::string errors = LoadCapturingStderr(kWorkedExample, &home);
    ExpectTable({{"-fast", VmKind::Known, ""},
                 {"-small", VmKind::Known, ""},
                 {"-quick", VmKind::AliasedTo, "-fast"},
                 {"-old", VmKind::Warn, ""},
                 {"-tiny", VmKind::Error, ""},
                 {"lean", VmKind::Known, ""},
                 {"-odd", VmKind::Known, ""}});
    fs::path file = ArchJvmCfg(home);
    EXPECT_EQ(errors, Warning("no leading -", 7, file) + Warning("missing VM type", 8, file) +
                          Warning("unknown VM type", 9, file) + Warning("missing VM alias", 10, file));
}

// A name matches only as a whole and in the same case: "-smal", "small" and "-Fast" find nothing.
// A "-J" in front is dropped whether or not a dash follows, so "-Jlean" finds "lean". Lines that
// were rejected while loading cannot be found either.
TEST_F(KnownVmTableTest, WorkedExampleLookups) {
    LoadTable(kWorkedExample);
    EXPECT_EQ(FindKnownVm(table, "-small"), 1);
    EXPECT_EQ(FindKnownVm(table, "-J-small"), 1);
    EXPECT_EQ(FindKnownVm(table, "small"), -1);
    EXPECT_EQ(FindKnownVm(table, "-smal"), -1);
    EXPECT_EQ(FindKnownVm(table, "-fast"), 0);
    EXPECT_EQ(FindKnownVm(table, "lean"), 5);
    EXPECT_EQ(FindKnownVm(table, "-Jlean"), 5);
    EXPECT_EQ(FindKnownVm(table, "-broken"), -1);
    EXPECT_EQ(FindKnownVm(table, "-solo"), -1);
    EXPECT_EQ(FindKnownVm(table, "-Fast"), -1);
}

TEST_F(KnownVmTableTest, WorkedExampleTraceLines) {
    processTraceEnabled = true;
    // Standard output and standard error are captured separately, so this capture can stay open
    // while the helper captures the other stream.
    testing::internal::CaptureStdout();
    std::string errors = LoadCapturingStderr(kWorkedExample);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(errors.empty());
    // The index shown is the number of entries held when the line is read. "-broken" is traced as
    // 6 but adds nothing, so "-odd" is traced as 6 too and becomes entry 6; "-solo" is traced as 7
    // and is then dropped.
    const std::string expectedLines =
        "jvm.cfg[0] = ->-fast<-\n"
        "jvm.cfg[1] = ->-small<-\n"
        "jvm.cfg[2] = ->-quick<-\n"
        "jvm.cfg[3] = ->-old<-\n"
        "jvm.cfg[4] = ->-tiny<-\n"
        "jvm.cfg[5] = ->lean<-\n"
        "jvm.cfg[6] = ->-broken<-\n"
        "jvm.cfg[6] = ->-odd<-\n"
        "jvm.cfg[7] = ->-solo<-\n";
    // Guards the substr calls below and makes sure that something follows the entry lines.
    ASSERT_GT(output.size(), expectedLines.size());
    EXPECT_EQ(output.substr(0, expectedLines.size()), expectedLines);
    // The time differs from run to run, so only its form is matched; the pattern accepts a minus
    // sign as well.
    std::string timing = output.substr(expectedLines.size());
    EXPECT_TRUE(std::regex_match(timing, std::regex("-?[0-9]+ micro seconds to parse jvm\\.cfg\n"))) << timing;
}

TEST_F(KnownVmTableTest, NoTraceOutputWhenTraceIsOff) {
    testing::internal::CaptureStdout();
    LoadCapturingStderr(kWorkedExample);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// What one line of jvm.cfg gives: the entry, and the warnings in their order.
struct SingleLineCase {
    // Includes its own line end where there is one, because a last line without a line feed is one
    // of the cases.
    const char* line;
    std::vector<ExpectedEntry> entries;
    std::vector<const char*> warnings;
};

// Every parameter runs as a test of its own, with a new fixture and so an empty table.
class SingleLineTest : public KnownVmTableTest, public testing::WithParamInterface<SingleLineCase> {};

TEST_P(SingleLineTest, GivesItsEntryAndWarnings) {
    const SingleLineCase& c = GetParam();
    fs::path home;
    std::string errors = LoadCapturingStderr(c.line, &home);
    ExpectTable(c.entries);
    std::string expected;
    // Each text is a single line, so the line number is 1 throughout. Joining the warnings in
    // order also makes a missing, extra or swapped one fail.
    for (const char* warning : c.warnings) expected += Warning(warning, 1, ArchJvmCfg(home));
    EXPECT_EQ(errors, expected) << "line: " << c.line;
}

// Keywords are matched by their beginning and in upper case: "WARNING" counts as WARN and "KNOWNX"
// as KNOWN, while "known" and the too short "IF_SERVER" are unknown and fall back to Known with a
// warning. The name ends at the first blank, so " -x KNOWN" has an empty name and "-x" is taken
// for its type. Spaces and tabs both separate, and text after the alias is ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, SingleLineTest,
    testing::Values(SingleLineCase{"-x WARNING\n", {{"-x", VmKind::Warn, ""}}, {}},
                    SingleLineCase{"-x KNOWNX\n", {{"-x", VmKind::Known, ""}}, {}},
                    SingleLineCase{"-x MAYBE\n", {{"-x", VmKind::Known, ""}}, {"unknown VM type"}},
                    SingleLineCase{"-x ALIASED_TO   \t \n", {}, {"missing VM alias"}},
                    SingleLineCase{"-x ALIASED_TO -y extra\n", {{"-x", VmKind::AliasedTo, "-y"}}, {}},
                    SingleLineCase{"-x ALIASED_TOO -y\n", {{"-x", VmKind::AliasedTo, "-y"}}, {}},
                    SingleLineCase{" -x KNOWN\n", {{"", VmKind::Known, ""}}, {"no leading -", "unknown VM type"}},
                    SingleLineCase{"-x\n", {}, {"missing VM type"}},
                    SingleLineCase{"-x \t \n", {}, {"missing VM type"}},
                    SingleLineCase{"\n", {}, {"no leading -", "missing VM type"}},
                    SingleLineCase{"-x\tERROR\n", {{"-x", VmKind::Error, ""}}, {}},
                    SingleLineCase{"-x \t\t KNOWN\n", {{"-x", VmKind::Known, ""}}, {}},
                    SingleLineCase{"-x known\n", {{"-x", VmKind::Known, ""}}, {"unknown VM type"}},
                    SingleLineCase{"-x KNOWN", {{"-x", VmKind::Known, ""}}, {}},
                    SingleLineCase{"-x KNOWN\r\n", {{"-x", VmKind::Known, ""}}, {}},
                    SingleLineCase{"-x\tALIASED_TO\t-y\n", {{"-x", VmKind::AliasedTo, "-y"}}, {}},
                    SingleLineCase{"# -x KNOWN\n", {}, {}},
                    SingleLineCase{"#\n", {}, {}},
                    // Keywords of newer runtimes.
                    SingleLineCase{"-client IGNORE\n", {{"-client", VmKind::Ignore, ""}}, {}},
                    SingleLineCase{"-client IGNORED\n", {{"-client", VmKind::Ignore, ""}}, {}},
                    SingleLineCase{"-client IF_SERVER_CLASS -server\n", {{"-client", VmKind::Known, ""}}, {}},
                    SingleLineCase{"-client IF_SERVER\n", {{"-client", VmKind::Known, ""}}, {"unknown VM type"}}));

TEST_F(KnownVmTableTest, LongLinesComeInPiecesEachCountedAsALine) {
    // 279 characters fill the buffer; the rest of the line is a line of its own.
    std::string first = "-" + std::string(278, 'a');
    // The cut falls right after the 279 characters of `first`, so the second piece starts with a
    // dash and reads as a valid entry.
    std::string longLine = first + "-tail KNOWN\n";
    // 400 characters before the line feed split into 279 and 121.
    std::string lineOf400 = "-" + std::string(399, 'b') + "\n";
    fs::path home;
    std::string errors = LoadCapturingStderr("-first KNOWN\n" + longLine + lineOf400 + "-last KNOWN\n", &home);
    fs::path file = ArchJvmCfg(home);
    // Line 2 is the first 279 characters (no blank: missing type); line 3 is "-tail KNOWN".
    // The 400-character line gives lines 4 (279 'b's, a leading -) and 5 (121 'b's, no -).
    ExpectTable({{"-first", VmKind::Known, ""}, {"-tail", VmKind::Known, ""}, {"-last", VmKind::Known, ""}});
    EXPECT_EQ(errors, Warning("missing VM type", 2, file) + Warning("missing VM type", 4, file) +
                          Warning("no leading -", 5, file) + Warning("missing VM type", 5, file));
    EXPECT_EQ(FindKnownVm(table, "-last"), 2);
}

TEST_F(KnownVmTableTest, LineEndMustFitInTheSameBuffer) {
    // 278 characters and the line feed fill the 280 bytes exactly: one line.
    std::string name = "-" + std::string(271, 'n');
    fs::path home;
    // The name's 272 characters, the six of " KNOWN" and the line feed make 279, and the
    // terminating null brings it to 280.
    std::string errors = LoadCapturingStderr(name + " KNOWN\n-next KNOWN\n", &home);
    EXPECT_EQ(errors, "");
    ExpectTable({{name, VmKind::Known, ""}, {"-next", VmKind::Known, ""}});
    // One character more and the line feed is left over: it reads as an
    // empty line 2 of its own, and the next line is line 3.
    std::string longer = name + "n";
    // Here the name has 273 characters, so name and type alone take the 279 places. The entry is
    // still complete, and only the line feed moves to the next read.
    errors = LoadCapturingStderr(longer + " KNOWN\n-next\n", &home);
    fs::path file = ArchJvmCfg(home);
    EXPECT_EQ(errors, Warning("no leading -", 2, file) + Warning("missing VM type", 2, file) +
                          Warning("missing VM type", 3, file));
    ExpectTable({{longer, VmKind::Known, ""}});
}

TEST_F(KnownVmTableTest, GrowsTenTwentyFortyAndKeepsOrder) {
    std::string content;
    // With 21 entries the table must grow past both 10 and 20, which leaves a capacity of 40.
    for (int i = 0; i < 21; i++) content += "-vm" + std::to_string(i) + " KNOWN\n";
    LoadTable(content);
    ASSERT_EQ(table.count, 21);
    EXPECT_EQ(table.capacity, 40);
    for (int i = 0; i < 21; i++) EXPECT_EQ(table.entries[i].name, "-vm" + std::to_string(i));
    // Cutting before "-vm11" keeps "-vm0" to "-vm10", eleven lines. A capacity of 20 and not 40
    // shows that the release before the load also resets the capacity.
    LoadTable(content.substr(0, content.find("-vm11")));
    EXPECT_EQ(table.count, 11);
    EXPECT_EQ(table.capacity, 20);
}

TEST_F(KnownVmTableTest, GrowsForLinesThatYieldNoEntry) {
    // Ten lines that give nothing fill the first capacity; the eleventh line grows the table.
    std::string content;
    for (int i = 0; i < 10; i++) content += "-bad" + std::to_string(i) + "\n";
    content += "-good KNOWN\n";
    LoadCapturingStderr(content);
    EXPECT_EQ(table.count, 1);
    // A line without an entry takes no slot, so the count is still 0 when "-good" is read and the
    // first ten slots are enough.
    EXPECT_EQ(table.capacity, 10);
    LoadCapturingStderr("-bad\n");
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.capacity, 10) << "the first non-comment line allocates";
    // A comment line is passed over before any slot is needed, so the released table stays at
    // capacity 0.
    LoadTable("# only a comment\n");
    EXPECT_EQ(table.capacity, 0);
}

// Growing changes the capacity and leaves the count alone, so a table can own an array while it
// holds no entries.
TEST_F(KnownVmTableTest, GrowDirectly) {
    GrowKnownVmTable(&table);
    EXPECT_EQ(table.capacity, 10);
    GrowKnownVmTable(&table);
    EXPECT_EQ(table.capacity, 20);
    EXPECT_EQ(table.count, 0);
}

// Both "-b" lines are kept as entries 1 and 2. The lookup has to give 1, so the WARN line decides
// and the ERROR line after it has no effect.
TEST_F(KnownVmTableTest, DuplicateNamesFindTheFirst) {
    LoadTable("-a KNOWN\n-b WARN\n-b ERROR\n");
    EXPECT_EQ(FindKnownVm(table, "-b"), 1);
    EXPECT_EQ(FindKnownVm(table, "-J-b"), 1);
}

TEST_F(KnownVmTableTest, EveryNameOfALongTableIsFoundAtItsFirstEntry) {
    std::string content;
    constexpr int kEntries = 20000;
    // The 20000 lines carry 10000 names, each twice: "-vm0" is entry 0 and entry 10000, and the
    // lookup must give 0. The length makes the index matter, with many names spread over its
    // chains.
    for (int i = 0; i < kEntries; i++) content += "-vm" + std::to_string(i % (kEntries / 2)) + " KNOWN\n";
    LoadTable(content);
    ASSERT_EQ(table.count, kEntries);
    for (int i = 0; i < kEntries; i++) {
        std::string name = "-vm" + std::to_string(i % (kEntries / 2));
        // ASSERT stops at the first wrong name, where EXPECT could report thousands.
        ASSERT_EQ(FindKnownVm(table, name.c_str()), i % (kEntries / 2)) << name;
    }
    // Neither a common beginning of all the names nor a number past the highest, "-vm9999", may
    // match.
    EXPECT_EQ(FindKnownVm(table, "-vm"), -1);
    EXPECT_EQ(FindKnownVm(table, "-vm20000"), -1);
}

TEST_F(KnownVmTableTest, TableFilledByHandIsSearchedToo) {
    // Arrays and not literals, because the `name` field is a pointer to non-const char.
    char first[] = "-a";
    char second[] = "-b";
    KnownVm entries[] = {{first, VmKind::Known, nullptr}, {second, VmKind::Known, nullptr}};
    // No index is built here, so indexedCount stays 0 against a count of 2 and the lookup goes
    // through the entries. The array and the names are local variables, so this table must not be
    // passed to ReleaseKnownVmTable.
    KnownVmTable byHand;
    byHand.entries = entries;
    byHand.count = 2;
    byHand.capacity = 2;
    EXPECT_EQ(FindKnownVm(byHand, "-J-b"), 1);
    EXPECT_EQ(FindKnownVm(byHand, "-c"), -1);
}

TEST_F(KnownVmTableTest, ReturnsTheCountAndEmptyFileGivesZero) {
    fs::path home = MakeTempDirectory();
    WriteFile(ArchJvmCfg(home), "-a KNOWN\n-b KNOWN\n");
    EXPECT_EQ(LoadFrom(home), 2);
    ReleaseKnownVmTable(&table);
    // The same home is used again with its file overwritten, so a count of 0 shows that nothing
    // remains from the first load.
    WriteFile(ArchJvmCfg(home), "");
    EXPECT_EQ(LoadFrom(home), 0);
}

TEST_F(KnownVmTableTest, FlatJvmCfgWhenTheArchitectureDirectoryHasNone) {
    fs::path home = MakeTempDirectory();
    WriteFile(home / "lib" / "jvm.cfg", "-server KNOWN\n-client IGNORE\n-broken\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFrom(home), 2);
    // The warning has to name the file that was really read, here the flat one and not the
    // architecture path tried first.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), Warning("missing VM type", 3, home / "lib" / "jvm.cfg"));
    ExpectTable({{"-server", VmKind::Known, ""}, {"-client", VmKind::Ignore, ""}});
}

TEST_F(KnownVmTableTest, ArchitectureJvmCfgWinsOverFlat) {
    fs::path home = MakeTempDirectory();
    WriteFile(home / "lib" / "jvm.cfg", "-flat KNOWN\n");
    WriteFile(ArchJvmCfg(home), "-arch KNOWN\n");
    EXPECT_EQ(LoadFrom(home), 1);
    // Only one file is read: "-flat" is not merged in behind "-arch".
    ExpectTable({{"-arch", VmKind::Known, ""}});
}

// The first character is dropped without a look at what it is, so "lean" turns into "ean". The
// empty name is the exception, since stepping over its terminator would leave the string.
TEST_F(KnownVmTableTest, VmTypeIsTheNameWithoutItsFirstCharacter) {
    EXPECT_STREQ(VmTypeOfName("-server"), "server");
    EXPECT_STREQ(VmTypeOfName("lean"), "ean");
    EXPECT_STREQ(VmTypeOfName(""), "");
}

TEST_F(KnownVmTableTest, ReleaseEmptiesTheTable) {
    LoadTable("-a ALIASED_TO -b\n-b KNOWN\n");
    ReleaseKnownVmTable(&table);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.entries, nullptr);
    // A lookup in a released table has to give -1 and must not follow the index of the entries
    // that are gone.
    EXPECT_EQ(FindKnownVm(table, "-b"), -1);
}

TEST_F(KnownVmTableTest, MissingFileEndsTheLaunchWithStatusOneNamingTheArchitecturePath) {
    fs::path home = MakeTempDirectory();
    // Runs with tracing off and on, since a failed load must print nothing in either case.
    for (bool trace : {false, true}) {
        processTraceEnabled = trace;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        StepOutcome outcome = LoadKnownVmTable(home.string().c_str(), &table);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the launch sequence prints the message";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no trace line";
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.status, kExitFailure);
        // Neither file exists here, and the message names the architecture path although the flat
        // one is a fallback.
        EXPECT_EQ(std::string(outcome.message), "Error: could not open `" + ArchJvmCfg(home).string() + "'");
    }
}

}  // namespace
