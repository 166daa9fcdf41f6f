// The option table and its reader, and the passes that walk the arguments
// with it: the expansion of argument files and JDK_JAVA_OPTIONS, the choice
// of the VM type and the option parser must agree on every argument.
#include "options/option_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "options/argument_files.h"
#include "options/launcher_options.h"
#include "options/launcher_settings.h"
#include "options/options_test_support.h"
#include "options/vm_type_selection.h"

using options_test::ArchJvmCfg;
using options_test::MakeProgramArguments;
using options_test::MakeTempDirectory;
using options_test::VmOptionStrings;
using options_test::WriteFile;

namespace {

using Strings = std::vector<std::string>;

// ---- The reader ----------------------------------------------------------------

struct ReadingCase {
    const char* argument;
    const char* spelling;  // the row found, or null
    const char* value;     // written in the argument, or null
    bool valueFollows;
    bool endsOptions;
};

class ReadOptionTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(ReadOptionTest, FindsTheRowAndTheValue) {
    const ReadingCase& c = GetParam();
    OptionReading reading = ReadOption(c.argument);
    if (c.spelling == nullptr) {
        EXPECT_EQ(reading.row, nullptr) << c.argument;
    } else {
        ASSERT_NE(reading.row, nullptr) << c.argument;
        EXPECT_STREQ(reading.row->spelling, c.spelling);
    }
    EXPECT_STREQ(reading.value, c.value) << c.argument;
    EXPECT_EQ(reading.valueFollows, c.valueFollows) << c.argument;
    EXPECT_EQ(reading.endsOptions, c.endsOptions) << c.argument;
}

const ReadingCase kReadingCases[] = {
    // What ends the options: the class or the JAR, and the module to run.
    {"Main", nullptr, nullptr, false, true},
    {"app.jar", nullptr, nullptr, false, true},
    {"", nullptr, nullptr, false, true},
    {"@file", nullptr, nullptr, false, true},
    {"--module=app", "--module", "app", false, true},
    {"-m", "-m", nullptr, true, false},
    {"--module", "--module", nullptr, true, false},
    // A value as the next argument, or after "=" for the long spellings only.
    {"-cp", "-cp", nullptr, true, false},
    {"-classpath", "-classpath", nullptr, true, false},
    {"--class-path", "--class-path", nullptr, true, false},
    {"--class-path=lib/*", "--class-path", "lib/*", false, false},
    {"--class-path=", "--class-path", "", false, false},
    {"-p", "-p", nullptr, true, false},
    {"--module-path=mods", "--module-path", "mods", false, false},
    {"--add-exports", "--add-exports", nullptr, true, false},
    {"--add-exports=a/b=c", "--add-exports", "a/b=c", false, false},
    {"--source", "--source", nullptr, true, false},
    // A value attached to the spelling.
    {"-ms16m", "-ms", "16m", false, false},
    {"-ms", "-ms", "", false, false},
    {"-prof:out", "-prof", ":out", false, false},
    {"-profile", "-prof", "ile", false, false},
    {"-XXaltjvm=/vm", "-XXaltjvm=", "/vm", false, false},
    {"-J-XXaltjvm=", "-J-XXaltjvm=", "", false, false},
    // Complete in themselves.
    {"-jar", "-jar", nullptr, false, false},
    {"-version", "-version", nullptr, false, false},
    {"--help", "--help", nullptr, false, false},
    {"-showversion", "-showversion", nullptr, false, false},
    {"--disable-@files", "--disable-@files", nullptr, false, false},
    // Near misses are no rows: options for the VM.
    {"-Dk=v", nullptr, nullptr, false, false},
    {"-", nullptr, nullptr, false, false},
    {"-J-server", nullptr, nullptr, false, false},
    {"--enable-preview", nullptr, nullptr, false, false},
    {"--module-paths", nullptr, nullptr, false, false},
    {"--add-modulesx=a", nullptr, nullptr, false, false},
    {"-p=mods", nullptr, nullptr, false, false},
    {"-cp=lib", nullptr, nullptr, false, false},
    {"-m=app", nullptr, nullptr, false, false},
    {"-versions", nullptr, nullptr, false, false},
    {"--help-extra", nullptr, nullptr, false, false},
    {"-CP", nullptr, nullptr, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadOptionTest, testing::ValuesIn(kReadingCases));

// No row hides another: each spelling, as written, reads as its own row.
TEST(OptionTable, EverySpellingReadsAsItsOwnRow) {
    ASSERT_GT(kOptionRowCount, 0);
    for (int i = 0; i < kOptionRowCount; i++) {
        const OptionRow& row = kOptionRows[i];
        // The reader passes a row by its second character: none is "-" alone.
        ASSERT_EQ(row.spelling[0], '-') << row.spelling;
        ASSERT_NE(row.spelling[1], '\0') << row.spelling;
        EXPECT_EQ(ReadOption(row.spelling).row, &row) << row.spelling;
        bool hasText = row.action == OptionAction::VmTranslation || row.action == OptionAction::ModuleValue;
        EXPECT_EQ(row.text != nullptr, hasText) << row.spelling;
        EXPECT_EQ(row.request != LauncherRequest::Launch, row.action == OptionAction::Request) << row.spelling;
    }
}

// ---- Every pass over the arguments -------------------------------------------------

// What the passes made of one launch: the expansion, the VM type, the parse.
struct PassesResult {
    std::string failure;  // the expansion's message; empty when it succeeded
    std::string vmType;
    Strings vmOptions;
    ParsedCommandLine parsed;
    Strings applicationArguments;
    std::string errors;  // on the standard error stream
    LauncherSettings settings;
};

class AllPassesTest : public testing::Test {
protected:
    void SetUp() override {
        directory = MakeTempDirectory();
        WriteFile(ArchJvmCfg(directory / "jre"), "-server KNOWN\n-zero KNOWN\n");
        ASSERT_FALSE(LoadKnownVmTable((directory / "jre").string().c_str(), &table).failed);
    }
    void TearDown() override {
        ReleaseKnownVmTable(&table);
        std::filesystem::remove_all(directory);
    }

    // "@<path>" of a file in the test's directory holding `content`.
    std::string ArgumentFile(const std::string& name, const std::string& content) {
        WriteFile(directory / name, content);
        return "@" + (directory / name).string();
    }

    // Runs the expansion, the launcher's own options, the VM type choice and the parser, as the launch
    // does, on "prog", the packaging's `rows`, then `commandLine`.
    PassesResult Run(const Strings& commandLine, const char* environment = nullptr, const Strings& rows = {}) {
        PassesResult result;
        Arguments arguments = MakeProgramArguments(rows, commandLine, &texts, &pointers);
        testing::internal::CaptureStderr();
        StepOutcome expanded = ExpandArgumentFiles(&arguments.count, &arguments.vector,
                                                   static_cast<int>(commandLine.size()), environment, nullptr);
        if (expanded.failed) {
            result.errors = testing::internal::GetCapturedStderr();
            result.failure = expanded.message;
            return result;
        }
        TakeLauncherSettings(&arguments, &result.settings);
        const char* vmType = nullptr;
        EXPECT_FALSE(SelectVmType(table, &arguments, &vmType).failed);
        result.vmType = vmType;
        VmOptionList vmOptions;
        result.parsed = ParseLauncherOptions({arguments.count - 1, arguments.vector + 1}, &vmOptions);
        result.errors = testing::internal::GetCapturedStderr();
        result.vmOptions = VmOptionStrings(vmOptions);
        ReleaseVmOptionList(&vmOptions);
        const Arguments& rest = result.parsed.applicationArguments;
        if (result.parsed.mainClassName != nullptr || result.parsed.jarFile != nullptr ||
            result.parsed.moduleOperand != nullptr) {
            result.applicationArguments.assign(rest.vector, rest.vector + rest.count);
        }
        return result;
    }

    std::filesystem::path directory;
    KnownVmTable table;
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
};

// What the passes are to agree on for one command line.
struct AgreementCase {
    Strings commandLine;
    std::string vmType;
    Strings vmOptions;
    const char* mainClass;  // or the JAR, or the module; null: none
    Strings applicationArguments;
};

TEST_F(AllPassesTest, EveryPassReadsTheSameOptionsAndValues) {
    std::string classPathFile = ArgumentFile("cp.args", "cls");
    std::string valueAndOption = ArgumentFile("both.args", "cls -zero");
    const AgreementCase cases[] = {
        // An option's value is never a VM type, however the option is spelt.
        {{"-cp", "cls", "-zero", "Main"}, "zero", {"-Djava.class.path=cls"}, "Main", {}},
        {{"-classpath", "cls", "-zero", "Main"}, "zero", {"-Djava.class.path=cls"}, "Main", {}},
        {{"--class-path", "cls", "-zero", "Main"}, "zero", {"-Djava.class.path=cls"}, "Main", {}},
        {{"--class-path=cls", "-zero", "Main"}, "zero", {"-Djava.class.path=cls"}, "Main", {}},
        {{"-cp", "-zero", "Main"}, "server", {"-Djava.class.path=-zero"}, "Main", {}},
        {{"--class-path", "-zero", "Main"}, "server", {"-Djava.class.path=-zero"}, "Main", {}},
        {{"-p", "mods", "-zero", "Main"}, "zero", {"--module-path=mods"}, "Main", {}},
        {{"--add-opens", "m/p=ALL-UNNAMED", "-zero", "Main"}, "zero", {"--add-opens=m/p=ALL-UNNAMED"}, "Main", {}},
        {{"--add-modules", "-zero", "Main"}, "server", {"--add-modules=-zero"}, "Main", {}},
        // The classic VM-selecting forms; -J alone or before no type is the VM's.
        {{"-J-zero", "-server", "Main"}, "server", {}, "Main", {}},
        {{"-J-zero", "-J", "-Jx", "Main"}, "zero", {"-J", "-Jx"}, "Main", {}},
        {{"-J-XXaltjvm=/vm", "Main"}, "/vm", {}, "Main", {}},
        {{"-zero", "-XXaltjvm=", "Main"}, "", {}, "Main", {}},
        {{"-Xss1m", "-ss2m", "-zero", "Main"}, "zero", {"-Xss1m", "-Xss2m"}, "Main", {}},
        // An argument file in value position gives the value, and what follows it is read again.
        {{"-cp", classPathFile, "-zero", "Main"}, "zero", {"-Djava.class.path=cls"}, "Main", {}},
        {{"--class-path", classPathFile, "-zero", "Main"}, "zero", {"-Djava.class.path=cls"}, "Main", {}},
        {{"-cp", valueAndOption, "Main"}, "zero", {"-Djava.class.path=cls"}, "Main", {}},
        // Where the options end, every pass stops: the class, the JAR, the module to run.
        {{"Main", "-zero", "@x"}, "server", {}, "Main", {"-zero", "@x"}},
        {{"-jar", "app.jar", "-zero"}, "server", {}, "app.jar", {"-zero"}},
        {{"-jar", "-zero", "app.jar"}, "zero", {}, "app.jar", {}},
        {{"-m", "app", "-zero", "@x"}, "server", {}, "app", {"-zero", "@x"}},
        {{"--module", "app/app.Main", "-zero"}, "server", {}, "app/app.Main", {"-zero"}},
        {{"--module=app", "-zero", "@x"}, "server", {}, "app", {"-zero", "@x"}},
        {{"-m", "-zero", "x"}, "server", {}, "-zero", {"x"}},
    };
    for (const AgreementCase& c : cases) {
        std::string shown = testing::PrintToString(c.commandLine);
        PassesResult result = Run(c.commandLine);
        ASSERT_EQ(result.failure, "") << shown;
        EXPECT_EQ(result.parsed.request, LauncherRequest::Launch) << shown;
        EXPECT_EQ(result.vmType, c.vmType) << shown;
        EXPECT_EQ(result.vmOptions, c.vmOptions) << shown;
        const char* named = result.parsed.mainClassName != nullptr ? result.parsed.mainClassName
                            : result.parsed.jarFile != nullptr   ? result.parsed.jarFile
                                                                 : result.parsed.moduleOperand;
        EXPECT_STREQ(named, c.mainClass) << shown;
        EXPECT_EQ(result.applicationArguments, c.applicationArguments) << shown;
        EXPECT_EQ(result.errors, "") << shown;
    }
}

// The options after which nothing is read: no later argument file is
// opened and no later option taken by the parser; the VM type may still be
// chosen after them, as the classic launcher chose it.
TEST_F(AllPassesTest, TheOptionsThatStopTheReadingStopEveryPassThatReads) {
    const struct {
        const char* option;
        LauncherRequest request;
        bool version;
    } stops[] = {
        {"-version", LauncherRequest::Launch, true},   {"--version", LauncherRequest::Launch, true},
        {"-help", LauncherRequest::Usage, false},      {"-h", LauncherRequest::Usage, false},
        {"-?", LauncherRequest::Usage, false},         {"-X", LauncherRequest::ExtendedHelp, false},
        {"-jpifhelp", LauncherRequest::DescriptorHelp, false},
        {"-exejarhelp", LauncherRequest::AppendedJarHelp, false},
        {"-fullversion", LauncherRequest::FullVersion, false}, {"--help", LauncherRequest::LongUsage, false},
    };
    std::string missing = "@" + (directory / "missing.args").string();
    for (const auto& stop : stops) {
        PassesResult result = Run({"-Dbefore", stop.option, "-zero", missing, "-Dafter", "Main"});
        ASSERT_EQ(result.failure, "") << stop.option << ": the file after it is never read";
        EXPECT_EQ(result.parsed.request, stop.request) << stop.option;
        EXPECT_EQ(result.parsed.versionRequested, stop.version) << stop.option;
        EXPECT_EQ(result.vmOptions, Strings{"-Dbefore"}) << stop.option;
        EXPECT_EQ(result.parsed.mainClassName, nullptr) << stop.option;
        EXPECT_EQ(result.vmType, "zero") << stop.option;
    }
}

// Each row, as it stands, is followed by every pass: a new option is one
// row. For every row this walks the forms of its value through the
// expansion, the VM type choice and the parser, and checks where the
// options end and what the VM is given.
TEST_F(AllPassesTest, EveryRowIsFollowedByEveryPass) {
    for (int i = 0; i < kOptionRowCount; i++) {
        const OptionRow& row = kOptionRows[i];
        std::string spelling = row.spelling;
        if (row.end == OptionEnd::StopsReading || row.action == OptionAction::Request) continue;
        bool takesNext = row.value == ValueForm::Next || row.value == ValueForm::NextOrEquals;
        bool endsAfterValue = row.end == OptionEnd::AfterValue;
        Strings forms;
        if (takesNext) forms.push_back(spelling);
        if (row.value == ValueForm::NextOrEquals || row.value == ValueForm::OptionalEquals) {
            forms.push_back(spelling + "=v");
        }
        if (row.value == ValueForm::Attached) forms.push_back(spelling + "v");
        if (row.value == ValueForm::None || row.value == ValueForm::OptionalEquals) forms.push_back(spelling);
        for (const std::string& form : forms) {
            Strings commandLine = {form};
            bool valueFollows = takesNext && form == spelling;
            if (valueFollows) commandLine.push_back("-zero");
            commandLine.insert(commandLine.end(), {"-zero", "Main", "-server"});
            if (row.action == OptionAction::RunModule) commandLine = {form, "-zero", "-server"};
            if (row.action == OptionAction::RunModule && !valueFollows) commandLine = {form, "-server"};
            PassesResult result = Run(commandLine);
            std::string shown = testing::PrintToString(commandLine);
            ASSERT_EQ(result.failure, "") << shown;
            if (endsAfterValue) {
                EXPECT_EQ(result.vmType, "server") << shown << ": nothing after the value selects";
                EXPECT_EQ(result.applicationArguments, Strings{"-server"}) << shown;
                continue;
            }
            EXPECT_EQ(result.vmType, "zero") << shown << ": the option after it selects";
            EXPECT_EQ(result.applicationArguments, Strings{"-server"}) << shown;
            if (row.action == OptionAction::JarFlag) {
                EXPECT_STREQ(result.parsed.jarFile, "Main") << shown;
            } else {
                EXPECT_STREQ(result.parsed.mainClassName, "Main") << shown;
            }
            Strings vmOptions = result.vmOptions;
            for (const std::string& option : vmOptions) {
                EXPECT_NE(option, "-zero") << shown << ": a value or a VM type, never the VM's";
            }
            if (IsLauncherSetting(row.scope)) {
                EXPECT_EQ(vmOptions, Strings{}) << shown << ": the launcher's own, never the VM's";
                const LauncherSetting* setting = FindLauncherSetting(result.settings, row.action);
                ASSERT_NE(setting, nullptr) << shown;
                EXPECT_EQ(setting->row, &row) << shown;
                const char* value = valueFollows ? "-zero" : form == spelling ? nullptr : "v";
                EXPECT_STREQ(setting->value, value) << shown;
            }
            if (row.action == OptionAction::DisablesArgumentFiles || row.action == OptionAction::SelectsVm) {
                EXPECT_EQ(vmOptions, Strings{}) << shown << ": taken away before the parser";
            }
        }
    }
}

// ---- JDK_JAVA_OPTIONS ---------------------------------------------------------------

// An option of the variable that lacks its value is the usage error of that
// option, whatever follows the variable: the command line, the descriptor's
// rows, an appended JAR's -jar. Nothing runs.
TEST_F(AllPassesTest, AnEnvironmentOptionLackingItsValueIsItsUsageError) {
    const struct {
        Strings rows;
        Strings commandLine;
    } sources[] = {
        {{}, {"lib", "Main"}},                    // a plain command line
        {{"-jar", "prog"}, {"x"}},                // an appended JAR
        {{"-cp", "app", "Main", "row"}, {"x"}},   // a descriptor that names the class
    };
    for (int i = 0; i < kOptionRowCount; i++) {
        const OptionRow& row = kOptionRows[i];
        bool takesNext = row.value == ValueForm::Next || row.value == ValueForm::NextOrEquals;
        if (!takesNext || row.scope != OptionScope::Anywhere) continue;
        for (const auto& source : sources) {
            PassesResult result = Run(source.commandLine, row.spelling, source.rows);
            ASSERT_EQ(result.failure, "") << row.spelling;
            EXPECT_EQ(result.parsed.mainClassName, nullptr) << row.spelling;
            EXPECT_EQ(result.parsed.jarFile, nullptr) << row.spelling;
            if (row.action == OptionAction::Request) {
                EXPECT_EQ(result.parsed.request, row.request) << row.spelling;
                continue;
            }
            LauncherRequest expected = row.action == OptionAction::ClassPath ? LauncherRequest::MissingClassPath
                                                                             : LauncherRequest::MissingValue;
            EXPECT_EQ(result.parsed.request, expected) << row.spelling;
            EXPECT_STREQ(result.parsed.optionLackingValue, row.spelling);
        }
    }
}

// What JDK_JAVA_OPTIONS may not hold ends the launch with the message for it.
TEST_F(AllPassesTest, EnvironmentOptionsRefuseWhatMayNotStandThere) {
    int refusedRows = 0;
    for (int i = 0; i < kOptionRowCount; i++) {
        const OptionRow& row = kOptionRows[i];
        if (row.scope == OptionScope::Anywhere) continue;
        std::string written = row.value == ValueForm::None ? row.spelling : std::string(row.spelling) + "=v";
        if (row.value == ValueForm::Next) written = std::string(row.spelling) + " v";
        if (row.value == ValueForm::Attached) written = std::string(row.spelling) + "v";
        std::string named = row.value == ValueForm::Next ? row.spelling : written;
        PassesResult result = Run({"Main"}, written.c_str());
        if (row.scope == OptionScope::JavaSetting) {
            // The java command allows it there: taken as the launcher's settings are.
            EXPECT_EQ(result.failure, "") << written;
            const LauncherSetting* setting = FindLauncherSetting(result.settings, row.action);
            ASSERT_NE(setting, nullptr) << written;
            EXPECT_STREQ(setting->value, "v") << written;
            EXPECT_EQ(result.vmOptions, Strings{}) << written;
            continue;
        }
        refusedRows++;
        std::string expected =
            row.scope == OptionScope::LauncherOwn
                ? "Error: JDK_JAVA_OPTIONS may not hold the launcher's own options: " + named
                : "Error: JDK_JAVA_OPTIONS may hold options only, not a main class, -jar or a module to run: " + named;
        EXPECT_EQ(result.failure, expected) << written;
        // On the command line and in the rows they are what they are.
        EXPECT_EQ(Run({}, nullptr, {written.substr(0, written.find(' ')), "v"}).failure, "") << written;
    }
    EXPECT_GE(refusedRows, 3) << "-jar, -m and --module at least";
}

// ---- The launcher's own options ----------------------------------------------------

// Without an option of the launcher's own, the arguments stay as they are.
TEST_F(AllPassesTest, NoLauncherOptionLeavesTheArgumentsAsTheyAre) {
    const char* vector[] = {"prog", "-cp", "lib", "-Dk", "--module-path=m", "Main", "x", nullptr};
    Arguments arguments = {7, vector};
    LauncherSettings settings;
    TakeLauncherSettings(&arguments, &settings);
    EXPECT_EQ(arguments.count, 7);
    EXPECT_EQ(arguments.vector, vector);
    EXPECT_EQ(Strings(vector, vector + 7), (Strings{"prog", "-cp", "lib", "-Dk", "--module-path=m", "Main", "x"}));
    EXPECT_EQ(settings.count, 0);
    EXPECT_EQ(FindLauncherSetting(settings, OptionAction::ClassPath), nullptr);
}

// Each option of the launcher's own is taken from the command line and
// from the descriptor's rows, the last one given counting; after the end of
// the options it is the application's; without its value it is the usage
// error of that option.
TEST_F(AllPassesTest, TheLauncherOwnOptionsLeaveTheArgumentsForTheSettings) {
    int launcherRows = 0;
    for (int i = 0; i < kOptionRowCount; i++) {
        const OptionRow& row = kOptionRows[i];
        if (!IsLauncherSetting(row.scope)) continue;
        launcherRows++;
        std::string spelling = row.spelling;
        bool takesNext = row.value == ValueForm::Next || row.value == ValueForm::NextOrEquals;
        // The value as the next argument, or written in (after "=" or attached).
        std::string joiner = row.value == ValueForm::Attached ? "" : "=";
        auto given_as = [&](const std::string& value) {
            if (takesNext) return Strings{spelling, value};
            return Strings{row.value == ValueForm::None ? spelling : spelling + joiner + value};
        };
        Strings first = given_as("one");
        Strings second = given_as("two");
        Strings commandLine = second;
        commandLine.insert(commandLine.end(), {"-Dk", "Main", spelling});
        PassesResult given = Run(commandLine, nullptr, first);
        const LauncherSetting* setting = FindLauncherSetting(given.settings, row.action);
        ASSERT_NE(setting, nullptr) << spelling;
        EXPECT_EQ(given.settings.count, row.end == OptionEnd::StopsReading ? 1 : 2) << spelling;
        if (row.value != ValueForm::None && row.end != OptionEnd::StopsReading) {
            EXPECT_STREQ(setting->value, "two") << spelling << ": the last one given";
        }
        if (row.end == OptionEnd::StopsReading) continue;
        EXPECT_EQ(given.vmOptions, Strings{"-Dk"}) << spelling;
        EXPECT_STREQ(given.parsed.mainClassName, "Main") << spelling;
        EXPECT_EQ(given.applicationArguments, Strings{spelling}) << spelling << ": after the class, the application's";
        if (!takesNext) continue;
        PassesResult lacking = Run({"-Dk", spelling});
        EXPECT_EQ(lacking.parsed.request, LauncherRequest::MissingValue) << spelling;
        EXPECT_STREQ(lacking.parsed.optionLackingValue, row.spelling);
        EXPECT_EQ(FindLauncherSetting(lacking.settings, row.action), nullptr) << spelling;
    }
    if (launcherRows == 0) GTEST_SKIP() << "the table has no option of the launcher's own yet";
}

}  // namespace
