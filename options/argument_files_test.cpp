/*
 * Runs ExpandArgumentFiles on small argument vectors and on real files in a temporary directory,
 * and checks the vector, the message and the output that come back. A test writes its files with
 * ArgumentFile, passes rows and a command line to Expand, then compares `result` or `message`.
 * Expand overwrites both on each call, so what a test still needs from an earlier call has to be
 * copied first. `expectedWarnings` has to be set before the call it describes, because stderr is
 * compared inside Expand.
 */
#include "options/argument_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "options/options_test_support.h"

namespace {

using options_test::MakeProgramArguments;
using options_test::MakeTempDirectory;
using options_test::WriteFile;

class ArgumentFilesTest : public testing::Test {
protected:
    void SetUp() override { directory = MakeTempDirectory(); }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // "@<path>" of a file in the test's directory holding `content`.
    std::string ArgumentFile(const std::string& name, const std::string& content) {
        std::filesystem::path path = directory / name;
        WriteFile(path, content);
        return "@" + path.string();
    }

    // Expands argv[0] = "prog" followed by `rows` (the packaging's) and `commandLine`.
    bool Expand(const std::vector<std::string>& rows, const std::vector<std::string>& commandLine,
                const char* environment = nullptr, const char* launcherFolder = nullptr) {
        // The array in `pointers` is the vector handed to the expansion, which lets a test tell a
        // kept vector from a rebuilt one by its address.
        Arguments program = MakeProgramArguments(rows, commandLine, &texts, &pointers);
        int count = program.count;
        ArgumentVector vector = program.vector;
        testing::internal::CaptureStderr();
        // The size of the command line marks where the rows end: rows {"-Drow"} and command line
        // {"Main"} give a count of 3, of which 1 belongs to the command line.
        StepOutcome outcome =
            ExpandArgumentFiles(&count, &vector, static_cast<int>(commandLine.size()), environment, launcherFolder);
        // `expectedWarnings` is empty unless the test sets it, so an unexpected warning fails
        // whichever test caused it.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expectedWarnings)
            << "the expansion prints nothing itself but its warnings";
        // A std::string cannot be built from a null pointer, so a null message becomes the empty
        // string.
        message = outcome.message != nullptr ? outcome.message : "";
        EXPECT_EQ(outcome.status, outcome.failed ? kExitFailure : kExitSuccess);
        EXPECT_EQ(outcome.failed, outcome.message != nullptr) << "a failure, and only a failure, has a message";
        expandedVector = vector;
        result.clear();
        for (int i = 0; i < count; i++) result.push_back(vector[i]);
        // Reads the slot just past the last argument, which is why `count` has to match the vector
        // that came back.
        EXPECT_EQ(vector[count], nullptr) << "the vector stays null-terminated";
        return !outcome.failed;
    }

    std::filesystem::path directory;
    // Kept in the fixture, not in Expand, because `expandedVector` may still point at this storage
    // after Expand returns.
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    std::vector<std::string> result;
    std::string message;  // the failure's message; empty when none
    std::string expectedWarnings;  // what the expansion is to print
    ArgumentVector expandedVector = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(ArgumentFilesTest, AVectorWithNothingToExpandIsKeptNotCopied) {
    // "a@b" does not begin with "@" and follows the main class, so nothing here calls for a new
    // vector.
    ASSERT_TRUE(Expand({}, {"-cp", "lib", "Main", "x", "a@b"}));
    EXPECT_EQ(expandedVector, pointers.data());
    // Each of these changes the vector, so it is built anew.
    const struct {
        Strings commandLine;
        const char* environment;
        Strings expected;
    } changing[] = {
        {{"@@x", "Main"}, nullptr, {"prog", "@x", "Main"}},
        {{"--disable-@files", "Main"}, nullptr, {"prog", "Main"}},
        {{"Main"}, "", {"prog", "Main"}},
    };
    // The last case separates an empty variable from an unset one: "" adds no argument, yet the
    // vector is rebuilt, while null leaves it alone.
    for (const auto& testCase : changing) {
        ASSERT_TRUE(Expand({}, testCase.commandLine, testCase.environment));
        EXPECT_NE(expandedVector, pointers.data());
        EXPECT_EQ(result, testCase.expected);
    }
}

TEST_F(ArgumentFilesTest, NoArgumentFileLeavesTheVectorAsItWas) {
    ASSERT_TRUE(Expand({}, {"-cp", "lib", "Main", "x"}));
    EXPECT_EQ(result, (Strings{"prog", "-cp", "lib", "Main", "x"}));
    ASSERT_TRUE(Expand({}, {}));
    EXPECT_EQ(result, Strings{"prog"});
}

TEST_F(ArgumentFilesTest, AnArgumentFileStandsForItsArguments) {
    // The "#" line gives nothing. Quotes may surround a whole argument or begin in its middle, and
    // in both places they keep the blank and vanish themselves.
    std::string file = ArgumentFile("app.args", "# options\n-cp \"lib/a b.jar\"\n-Dk='v w'\n");
    ASSERT_TRUE(Expand({}, {"-Dfirst", file, "Main", "x"}));
    EXPECT_EQ(result, (Strings{"prog", "-Dfirst", "-cp", "lib/a b.jar", "-Dk=v w", "Main", "x"}));
    EXPECT_EQ(message, "");
}

TEST_F(ArgumentFilesTest, AFileMayHoldTheMainClassAndItsArguments) {
    // "lib" is the value of "-cp", so "Main" is the first plain argument and ends the options.
    // That holds for what follows in the file and for the command line after it: "@more" stays as
    // text.
    std::string file = ArgumentFile("all.args", "-cp lib Main @literal -cp\n");
    ASSERT_TRUE(Expand({}, {file, "tail", "@more"}));
    EXPECT_EQ(result, (Strings{"prog", "-cp", "lib", "Main", "@literal", "-cp", "tail", "@more"}));
}

TEST_F(ArgumentFilesTest, ExpansionStopsAtTheMainClass) {
    std::string file = ArgumentFile("a.args", "-Dx");
    ASSERT_TRUE(Expand({}, {file, "Main", file, "@@y"}));
    EXPECT_EQ(result, (Strings{"prog", "-Dx", "Main", file, "@@y"}));
}

TEST_F(ArgumentFilesTest, ExpansionStopsAtTheJarAndAtTheModule) {
    std::string file = ArgumentFile("a.args", "-Dx");
    // "-jar" alone does not end the options: the file after it is still expanded, and the first
    // plain argument, "app.jar", ends them. "-m" differs, as it takes the module as its value and
    // ends them there.
    ASSERT_TRUE(Expand({}, {"-jar", file, "app.jar", file}));
    EXPECT_EQ(result, (Strings{"prog", "-jar", "-Dx", "app.jar", file}));
    ASSERT_TRUE(Expand({}, {"-m", "app", file}));
    EXPECT_EQ(result, (Strings{"prog", "-m", "app", file}));
    ASSERT_TRUE(Expand({}, {"--module=app/app.Main", file}));
    EXPECT_EQ(result, (Strings{"prog", "--module=app/app.Main", file}));
}

TEST_F(ArgumentFilesTest, AnOptionsValueIsNotTakenForTheMainClass) {
    std::string file = ArgumentFile("a.args", "-Dx");
    // If "lib", "mods" or "extra" were taken for the main class, expansion would stop there and
    // the file's name would remain in the result.
    ASSERT_TRUE(Expand({}, {"-cp", "lib", "-p", "mods", "--add-modules", "extra", file, "Main"}));
    EXPECT_EQ(result, (Strings{"prog", "-cp", "lib", "-p", "mods", "--add-modules", "extra", "-Dx", "Main"}));
}

TEST_F(ArgumentFilesTest, AFileStandingForAnOptionsValueGivesTheValue) {
    // Only the first argument of the file becomes the value of "-cp"; "-Dy" is then read as an
    // option of its own.
    std::string file = ArgumentFile("path.args", "lib/a.jar -Dy");
    ASSERT_TRUE(Expand({}, {"-cp", file, "Main"}));
    EXPECT_EQ(result, (Strings{"prog", "-cp", "lib/a.jar", "-Dy", "Main"}));
}

TEST_F(ArgumentFilesTest, FilesAreNotExpandedInsideFiles) {
    std::string inner = ArgumentFile("inner.args", "-Dinner");
    // The inner name is written without quotes, so the path must hold no white space or quote to
    // remain one argument.
    std::string outer = ArgumentFile("outer.args", inner + " -Douter");
    ASSERT_TRUE(Expand({}, {outer, "Main"}));
    // The inner file's name is taken as an argument of its own, which ends the options.
    EXPECT_EQ(result, (Strings{"prog", inner, "-Douter", "Main"}));
}

TEST_F(ArgumentFilesTest, DoubleAtStandsForALiteralAt) {
    std::string file = ArgumentFile("a.args", "-Dy @@inFile");
    // Only a leading "@@" is shortened, so "-D@@x" is untouched, while "@@inFile" loses one "@"
    // even though it comes from a file.
    ASSERT_TRUE(Expand({}, {"-D@@x", file, "x"}));
    EXPECT_EQ(result, (Strings{"prog", "-D@@x", "-Dy", "@inFile", "x"}));
    // "@Main" is the main class; after it "@@" stays as written.
    ASSERT_TRUE(Expand({}, {"@@Main", "@@arg"}));
    EXPECT_EQ(result, (Strings{"prog", "@Main", "@@arg"}));
}

TEST_F(ArgumentFilesTest, DisableArgumentFilesStopsTheExpansionAndGoes) {
    std::string file = ArgumentFile("a.args", "-Dx");
    ASSERT_TRUE(Expand({}, {file, "--disable-@files", file, "Main"}));
    EXPECT_EQ(result, (Strings{"prog", "-Dx", file, "Main"}));
}

TEST_F(ArgumentFilesTest, ExpansionStopsWhereTheParserStops) {
    // No such file is written, so an attempt to read it would fail the call; success shows that
    // the name was left alone.
    ASSERT_TRUE(Expand({}, {"-version", "@missing"}));
    EXPECT_EQ(result, (Strings{"prog", "-version", "@missing"}));
    ASSERT_TRUE(Expand({}, {"--help", "@missing"}));
    EXPECT_EQ(result, (Strings{"prog", "--help", "@missing"}));
}

TEST_F(ArgumentFilesTest, RowsAreExpandedToo) {
    std::string file = ArgumentFile("rows.args", "-cp lib");
    ASSERT_TRUE(Expand({file, "Main"}, {"x"}));
    EXPECT_EQ(result, (Strings{"prog", "-cp", "lib", "Main", "x"}));
}

TEST_F(ArgumentFilesTest, TheRowsFilesAreFoundInTheLauncherFolderTheCommandLinesInTheCurrentOne) {
    std::filesystem::path launcherFolder = directory / "app";
    std::filesystem::path current = directory / "current";
    WriteFile(launcherFolder / "app.args", "-Dfrom=launcher-folder");
    WriteFile(current / "app.args", "-Dfrom=current-directory");
    // The current directory belongs to the whole process. It is put back before the first ASSERT,
    // which could leave the test early, and results are held in locals until then.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(current);
    // Both folders hold an "app.args", so the value of "from" tells which one was read.
    bool expanded = Expand({"@app.args", "Main"}, {"x"}, nullptr, launcherFolder.c_str());
    std::vector<std::string> ofRows = result;
    bool missing = Expand({"@missing.args", "Main"}, {}, nullptr, launcherFolder.c_str());
    std::string missingMessage = message;
    bool typed = Expand({}, {"@app.args", "Main"}, nullptr, launcherFolder.c_str());
    std::filesystem::current_path(before);
    ASSERT_TRUE(expanded);
    EXPECT_EQ(ofRows, (Strings{"prog", "-Dfrom=launcher-folder", "Main", "x"}));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missingMessage, "Error: could not read the argument file " + (launcherFolder / "missing.args").string());
    ASSERT_TRUE(typed);
    EXPECT_EQ(result, (Strings{"prog", "-Dfrom=current-directory", "Main"})) << "a file typed on the command line";
    // A row's absolute name is taken as it stands.
    std::string absolute = ArgumentFile("absolute.args", "-Dfrom=absolute");
    ASSERT_TRUE(Expand({absolute, "Main"}, {}, nullptr, launcherFolder.c_str()));
    EXPECT_EQ(result, (Strings{"prog", "-Dfrom=absolute", "Main"}));
}

TEST_F(ArgumentFilesTest, ANulByteEndsItsArgumentWithAWarningNamingTheFile) {
    // The length is passed because a string built from the literal alone would stop at the NUL: 5
    // characters, the NUL, 5 more, a blank, 5 more and the line end make 18.
    std::string file = ArgumentFile("nul.args", std::string("-Da=1\0-Db=2 -Dc=3\n", 18));
    expectedWarnings = "Warning: NUL byte in the argument file `" + file.substr(1) + "'; the argument ends there\n";
    ASSERT_TRUE(Expand({}, {file, "Main"}));
    // A NUL is not white space, so "-Db=2" belongs to the same argument as "-Da=1" and is lost
    // with the rest of it; the blank then starts "-Dc=3" afresh.
    EXPECT_EQ(result, (Strings{"prog", "-Da=1", "-Dc=3", "Main"}));
}

TEST_F(ArgumentFilesTest, AFileThatCannotBeReadIsNamed) {
    std::string missing = (directory / "missing.args").string();
    EXPECT_FALSE(Expand({}, {"@" + missing, "Main"}));
    EXPECT_EQ(message, "Error: could not read the argument file " + missing);
    // A directory opens on POSIX but cannot be read.
    EXPECT_FALSE(Expand({}, {"@" + directory.string(), "Main"}));
    EXPECT_EQ(message, "Error: could not read the argument file " + directory.string());
}

TEST_F(ArgumentFilesTest, ALoneAtIsAnOrdinaryArgument) {
    ASSERT_TRUE(Expand({}, {"@", "x"}));
    EXPECT_EQ(result, (Strings{"prog", "@", "x"}));
}

TEST_F(ArgumentFilesTest, ALargeFileIsReadWhole) {
    std::string content;
    for (int i = 0; i < 3000; i++) content += "-Dp" + std::to_string(i) + "=v\n";
    std::string file = ArgumentFile("big.args", content + "Main");
    ASSERT_TRUE(Expand({}, {file}));
    // argv[0], the 3000 options and "Main" make 3002; argv[0] also shifts option 2999 to index
    // 3000.
    ASSERT_EQ(result.size(), 3002u);
    EXPECT_EQ(result[2999 + 1], "-Dp2999=v");
    EXPECT_EQ(result.back(), "Main");
}

// ---- JDK_JAVA_OPTIONS ---------------------------------------------------------

TEST_F(ArgumentFilesTest, EnvironmentOptionsGoBeforeTheCommandLine) {
    ASSERT_TRUE(Expand({}, {"-Dcmd", "Main", "x"}, "-Denv='a b' -Xmx64m"));
    EXPECT_EQ(result, (Strings{"prog", "-Denv=a b", "-Xmx64m", "-Dcmd", "Main", "x"}));
}

TEST_F(ArgumentFilesTest, EnvironmentOptionsGoAfterTheRows) {
    ASSERT_TRUE(Expand({"-Drow"}, {"Main"}, "-Denv"));
    EXPECT_EQ(result, (Strings{"prog", "-Drow", "-Denv", "Main"}));
}

TEST_F(ArgumentFilesTest, EnvironmentOptionsGoBeforeTheEndOfTheOptionsInTheRows) {
    // The row "Main" ends the options, so placing the variable's arguments after the rows would
    // hand them to the program instead of the launcher.
    ASSERT_TRUE(Expand({"-Drow", "Main", "row"}, {"x"}, "-Denv"));
    EXPECT_EQ(result, (Strings{"prog", "-Drow", "-Denv", "Main", "row", "x"}));
    // An appended JAR: "-jar" and the executable itself come first.
    ASSERT_TRUE(Expand({"-jar", "prog"}, {"x"}, "-Denv"));
    EXPECT_EQ(result, (Strings{"prog", "-jar", "-Denv", "prog", "x"}));
}

TEST_F(ArgumentFilesTest, EnvironmentOptionsDoNotSplitAnOptionFromItsValue) {
    // The row's "-cp" still waits for its value, so "lib" is taken from the command line first;
    // inserted at once, "-Denv" would become the class path.
    ASSERT_TRUE(Expand({"-cp"}, {"lib", "Main"}, "-Denv"));
    EXPECT_EQ(result, (Strings{"prog", "-cp", "lib", "-Denv", "Main"}));
}

TEST_F(ArgumentFilesTest, EnvironmentOptionsWithoutACommandLine) {
    ASSERT_TRUE(Expand({}, {}, "-Denv"));
    EXPECT_EQ(result, (Strings{"prog", "-Denv"}));
    ASSERT_TRUE(Expand({}, {"-Dcmd"}, ""));
    EXPECT_EQ(result, (Strings{"prog", "-Dcmd"}));
}

TEST_F(ArgumentFilesTest, EnvironmentOptionsMayNameArgumentFiles) {
    std::string file = ArgumentFile("env.args", "-Dfrom=file");
    ASSERT_TRUE(Expand({}, {"Main"}, (file + " -Dafter").c_str()));
    EXPECT_EQ(result, (Strings{"prog", "-Dfrom=file", "-Dafter", "Main"}));
}

// An option of JDK_JAVA_OPTIONS takes its value from the variable alone:
// one that lacks it ends the vector, wherever the variable's arguments go,
// and the parser then reports it as the usage error of that option.
TEST_F(ArgumentFilesTest, AnEnvironmentOptionLackingItsValueEndsTheVector) {
    // In the first case, going on would let "-cp" swallow "lib" from the command line. The case
    // with "@missing" also shows that the rest is not even read, since that file does not exist.
    const struct {
        Strings rows;
        Strings commandLine;
        const char* environment;
        Strings expected;
    } cases[] = {
        {{}, {"lib", "Main"}, "-cp", {"prog", "-cp"}},
        {{}, {"Main"}, "-Dk -classpath", {"prog", "-Dk", "-classpath"}},
        {{}, {"Main"}, "--class-path", {"prog", "--class-path"}},
        {{"-jar", "prog"}, {"x"}, "-p", {"prog", "-jar", "-p"}},
        {{"-Drow", "Main", "row"}, {"x"}, "--module-path", {"prog", "-Drow", "--module-path"}},
        {{"-cp", "lib"}, {"@missing", "Main"}, "--add-opens", {"prog", "-cp", "lib", "--add-opens"}},
        // A value written in the variable stays with its option.
        {{}, {"Main"}, "--class-path=lib -cp", {"prog", "--class-path=lib", "-cp"}},
        {{}, {"Main"}, "-cp lib", {"prog", "-cp", "lib", "Main"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Expand(c.rows, c.commandLine, c.environment)) << c.environment;
        EXPECT_EQ(result, c.expected) << c.environment;
    }
}

TEST_F(ArgumentFilesTest, EnvironmentOptionsMayDisableTheArgumentFiles) {
    std::string file = ArgumentFile("a.args", "-Dx");
    ASSERT_TRUE(Expand({}, {file, "Main"}, "-Denv --disable-@files"));
    EXPECT_EQ(result, (Strings{"prog", "-Denv", file, "Main"}));
    // The rows before the variable's place are expanded still.
    ASSERT_TRUE(Expand({file}, {file, "Main"}, "--disable-@files"));
    EXPECT_EQ(result, (Strings{"prog", "-Dx", file, "Main"}));
}

TEST_F(ArgumentFilesTest, ATripleAtLosesOneAtOnly) {
    // The rows end the options, so the variable's arguments go in before the class.
    ASSERT_TRUE(Expand({"-cp", "@@@x", "@@@Main"}, {}, "-Denv"));
    EXPECT_EQ(result, (Strings{"prog", "-cp", "@@x", "-Denv", "@@Main"}));
}

TEST_F(ArgumentFilesTest, EnvironmentOptionsMayNotEndTheOptions) {
    struct Refused {
        std::string value;
        std::string named;
    };
    std::string file = ArgumentFile("main.args", "-Dx Main");
    // The message names the argument that ended the options: for the file that is "Main" inside
    // it, not the file's name, and in the last case "Other", since "lib" is only a value.
    const Refused cases[] = {{"-Dx Main", "Main"},        {"-jar", "-jar"},
                             {"-m app", "-m"},            {"--module app", "--module"},
                             {"--module=app", "--module=app"}, {file, "Main"},
                             {"-cp lib Other -Dy", "Other"}};
    for (const Refused& c : cases) {
        EXPECT_FALSE(Expand({}, {"Main"}, c.value.c_str())) << c.value;
        EXPECT_EQ(message, "Error: JDK_JAVA_OPTIONS may hold options only, not a main class, -jar or a module "
                           "to run: " + c.named);
    }
}

TEST_F(ArgumentFilesTest, EnvironmentOptionsWithAnOpenQuoteAreRefused) {
    // The text ends inside the quote, which SplitArgumentText reports by returning false, although
    // it still appends the unfinished argument.
    EXPECT_FALSE(Expand({}, {"Main"}, "-Dx=\"a b"));
    EXPECT_EQ(message, "Error: JDK_JAVA_OPTIONS has a quote that is not closed");
}

TEST_F(ArgumentFilesTest, TracePrintsWhatWasPickedUp) {
    processTraceEnabled = true;
    testing::internal::CaptureStdout();
    bool expanded = Expand({}, {"Main"}, "-Dk=v  -Dq");
    std::string out = testing::internal::GetCapturedStdout();
    // The flag is global, so it is cleared before the ASSERT can leave the test with tracing still
    // on.
    processTraceEnabled = false;
    ASSERT_TRUE(expanded);
    // The two blanks show that the variable is printed as it was given, not rejoined from the
    // split arguments.
    EXPECT_EQ(out, "Picked up JDK_JAVA_OPTIONS: -Dk=v  -Dq\n");
    testing::internal::CaptureStdout();
    Expand({}, {"Main"}, "-Dk=v");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing without trace output";
}

}  // namespace
