// Today's options as the option parser reads them: what each asks of the
// launch and the VM options it gives. The classic rows keep their tests in
// launcher_options_test.cpp.
#include "options/long_option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/launcher_options.h"
#include "options/options_test_support.h"

using options_test::VmOptionStrings;

namespace {

// One argument list and what the parse must make of it. Rows are filled by position, so only
// trailing fields can be left out.
struct LongCase {
    // Used in the test's name, so it must be unique here and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<const char*> arguments;
    std::vector<std::string> vmOptions;
    LauncherRequest request;
    const char* mainClass;       // null: none
    const char* moduleOperand;   // null: none
    std::vector<std::string> remaining;  // the application's arguments, when a class or module is named
    // The option as typed: -m stays -m, and --module=app keeps its value.
    const char* firstModuleOption;       // null: none
    // Names the option for both kinds of missing value; `request` tells which kind it was.
    const char* missingValueOf = nullptr;  // for MissingClassPath and MissingValue
};

class LongOptionParserTest : public testing::TestWithParam<LongCase> {};

// Goes through ParseLauncherOptions rather than TakeLongOption, so the rows also cover how the
// caller acts on each LongOptionEffect.
TEST_P(LongOptionParserTest, Parses) {
    const LongCase& c = GetParam();
    std::vector<const char*> vector = c.arguments;
    // Gives the parser the closing null of a real argument vector; the check behind the remaining
    // arguments looks for it again.
    vector.push_back(nullptr);
    VmOptionList vmOptions;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ParsedCommandLine parsed = ParseLauncherOptions({static_cast<int>(c.arguments.size()), vector.data()}, &vmOptions);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the launch sequence answers every request";
    EXPECT_EQ(parsed.request, c.request);
    EXPECT_EQ(VmOptionStrings(vmOptions), c.vmOptions);
    // EXPECT_STREQ takes null against null as equal, which is how a row demands an unset field.
    EXPECT_STREQ(parsed.mainClassName, c.mainClass);
    EXPECT_STREQ(parsed.moduleOperand, c.moduleOperand);
    EXPECT_STREQ(parsed.firstModuleOption, c.firstModuleOption);
    EXPECT_STREQ(parsed.optionLackingValue, c.missingValueOf);
    // When the parse ends early or a value is missing, the row's `remaining` is not compared.
    if (c.mainClass != nullptr || c.moduleOperand != nullptr) {
        const Arguments& rest = parsed.applicationArguments;
        EXPECT_EQ(std::vector<std::string>(rest.vector, rest.vector + rest.count), c.remaining);
        EXPECT_EQ(rest.vector[rest.count], nullptr);
    }
    ReleaseVmOptionList(&vmOptions);
}

// NoteModuleOption keeps the first option only, so three module paths report --module-path once
// while each still yields a VM option. TakeValueOption handles --source before it takes a value,
// so --source 21 and --source=21 end alike. It leaves a missing --class-path value to
// TakeClassPathValue, but a missing -p value ends in MissingValue. -p matches only as a whole, so
// -p=x is no module path and goes to the VM.
const LongCase kLongCases[] = {
    {"ModulePathBothWays", {"--module-path", "a", "-p", "b", "--module-path=c", "Main"},
     {"--module-path=a", "--module-path=b", "--module-path=c"}, LauncherRequest::Launch, "Main", nullptr, {},
     "--module-path"},
    {"ValueWhateverItBeginsWith", {"--add-modules", "-x", "--add-reads=", "Main", "y"},
     {"--add-modules=-x", "--add-reads="}, LauncherRequest::Launch, "Main", nullptr, {"y"}, "--add-modules"},
    {"EveryModuleOption",
     {"--upgrade-module-path", "u", "--limit-modules", "l", "--add-exports", "m/p=a", "--add-exports", "m/q=b",
      "--add-opens", "m/p=c", "--patch-module", "m=x.jar", "--enable-native-access=ALL-UNNAMED", "Main"},
     {"--upgrade-module-path=u", "--limit-modules=l", "--add-exports=m/p=a", "--add-exports=m/q=b",
      "--add-opens=m/p=c", "--patch-module=m=x.jar", "--enable-native-access=ALL-UNNAMED"},
     LauncherRequest::Launch, "Main", nullptr, {}, "--upgrade-module-path"},
    {"ClassPathLongForm", {"--class-path", "lib", "--class-path=more", "Main"},
     {"-Djava.class.path=lib", "-Djava.class.path=more"}, LauncherRequest::Launch, "Main", nullptr, {}, nullptr},
    {"PreviewPassesThrough", {"--enable-preview", "Main"}, {"--enable-preview"}, LauncherRequest::Launch, "Main",
     nullptr, {}, nullptr},
    {"ModuleEndsTheOptions", {"-Dk=v", "-m", "app/app.Main", "-cp", "x", "Main"}, {"-Dk=v"},
     LauncherRequest::Launch, nullptr, "app/app.Main", {"-cp", "x", "Main"}, "-m"},
    {"ModuleLongForms", {"--module", "app", "z"}, {}, LauncherRequest::Launch, nullptr, "app", {"z"}, "--module"},
    {"ModuleWithEquals", {"--module=app"}, {}, LauncherRequest::Launch, nullptr, "app", {}, "--module=app"},
    {"ModuleAfterJarFlag", {"-jar", "-m", "app"}, {}, LauncherRequest::Launch, nullptr, "app", {}, "-m"},
    {"HelpEndsTheParse", {"-Dk", "--help", "Main"}, {"-Dk"}, LauncherRequest::LongUsage, nullptr, nullptr, {},
     nullptr},
    {"SourceIsRefused", {"--source", "21", "Main.java"}, {}, LauncherRequest::SourceFileMode, nullptr, nullptr, {},
     nullptr},
    {"SourceWithEqualsIsRefused", {"--source=21"}, {}, LauncherRequest::SourceFileMode, nullptr, nullptr, {},
     nullptr},
    {"ModulePathWithoutValue", {"-Dk", "-p"}, {"-Dk"}, LauncherRequest::MissingValue, nullptr, nullptr, {}, nullptr,
     "-p"},
    {"ModuleWithoutValue", {"--module"}, {}, LauncherRequest::MissingValue, nullptr, nullptr, {}, nullptr,
     "--module"},
    {"ClassPathWithoutValue", {"--class-path"}, {}, LauncherRequest::MissingClassPath, nullptr, nullptr, {},
     nullptr, "--class-path"},
    // Near misses of today's options stay what they were: options for the VM.
    {"NearMissesGoToTheVm", {"--modulepath", "-p=x", "--help-extra", "-mm", "--dry-runs", "Main"},
     {"--modulepath", "-p=x", "--help-extra", "-mm", "--dry-runs"}, LauncherRequest::Launch, "Main", nullptr, {},
     nullptr},
};

// Without the name function the tests would be numbered, and a failure would not show at a glance
// which row it came from.
INSTANTIATE_TEST_SUITE_P(Cases, LongOptionParserTest, testing::ValuesIn(kLongCases),
                         [](const testing::TestParamInfo<LongCase>& param) { return param.param.name; });

TEST(LongOptionParser, VersionSwitchesGoToTheOutputStream) {
    VmOptionList vmOptions;
    const char* showVersion[] = {"--show-version", "--dry-run", "Main", nullptr};
    ParsedCommandLine shown = ParseLauncherOptions({3, showVersion}, &vmOptions);
    // TakeLongSwitch answers GoOn for both switches, so Main is still reached; for --version it
    // answers StopsParsing.
    EXPECT_TRUE(shown.showVersionRequested && shown.versionToStandardOutput && shown.dryRun);
    EXPECT_FALSE(shown.versionRequested);
    EXPECT_STREQ(shown.mainClassName, "Main");
    const char* version[] = {"-Dk", "--version", "-Dafter", "Main", nullptr};
    ParsedCommandLine printed = ParseLauncherOptions({4, version}, &vmOptions);
    EXPECT_TRUE(printed.versionRequested && printed.versionToStandardOutput);
    EXPECT_EQ(printed.mainClassName, nullptr) << "nothing after --version is read";
    // The list was shared with the --show-version parse, so this also shows that neither switch
    // there added a VM option, and that -Dafter was not read.
    EXPECT_EQ(VmOptionStrings(vmOptions), std::vector<std::string>{"-Dk"});
    const char* classic[] = {"-showversion", "Main", nullptr};
    // Only the double-dash spellings set versionToStandardOutput; -showversion must leave it
    // false.
    EXPECT_FALSE(ParseLauncherOptions({2, classic}, &vmOptions).versionToStandardOutput);
    ReleaseVmOptionList(&vmOptions);
}

}  // namespace
