#include "options/launcher_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_texts.h"
#include "launcher/launcher_state.h"
#include "options/options_test_support.h"

using options_test::LoadTable;
using options_test::VmOptionStrings;

namespace {

// Where the parse ends: the outcome and what it leaves behind.
enum class Ends { GoOn, Stop };
enum class Output { None, Usage, DescriptorHelp, AppendedJarHelp };

struct ParseCase {
    std::vector<const char*> arguments;
    std::vector<std::string> vmOptions;  // appended, in order
    Ends ends;
    const char* mainClass;  // null: none
    const char* jar;        // null: none
    std::vector<std::string> remaining;  // the application's arguments (when a class or JAR is named)
    int exitStatus;
    bool version;
    bool showVersion;
    Output output;        // on the standard output stream
    std::string errors;   // on the standard error stream
};

// The standard output of one help routine, for comparing whole texts.
std::string CapturedOutputOf(void (*print)()) {
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

std::string ExpectedOutput(Output output) {
    switch (output) {
        case Output::Usage: return CapturedOutputOf(PrintUsageText);
        case Output::DescriptorHelp: return CapturedOutputOf(PrintDescriptorHelp);
        case Output::AppendedJarHelp: return CapturedOutputOf(PrintAppendedJarHelp);
        default: return "";
    }
}

class LauncherOptionsTest : public testing::TestWithParam<ParseCase> {
protected:
    void SetUp() override {
        options_test::ResetOptionsState();
        LoadTable("-fast KNOWN\n-quick ALIASED_TO -fast\n");
        programName = "myapp";
        versionRequested = false;
        showVersionRequested = false;
    }
    void TearDown() override { options_test::ResetOptionsState(); }
};

TEST_P(LauncherOptionsTest, Parses) {
    const ParseCase& c = GetParam();
    std::vector<const char*> vector = c.arguments;
    vector.push_back(nullptr);
    int count = static_cast<int>(c.arguments.size());
    ArgumentVector argumentVector = vector.data();
    const char* jarFile = nullptr;
    const char* mainClassName = nullptr;
    int exitStatus = -7;
    std::string expectedOutput = ExpectedOutput(c.output);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool goOn = ParseLauncherOptions(&count, &argumentVector, &jarFile, &mainClassName, &exitStatus);
    std::string errors = testing::internal::GetCapturedStderr();
    std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(goOn, c.ends == Ends::GoOn);
    EXPECT_EQ(VmOptionStrings(), c.vmOptions);
    EXPECT_EQ(exitStatus, c.exitStatus);
    EXPECT_EQ(versionRequested, c.version);
    EXPECT_EQ(showVersionRequested, c.showVersion);
    EXPECT_EQ(output, expectedOutput);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(mainClassName == nullptr ? "(none)" : std::string(mainClassName),
              c.mainClass == nullptr ? "(none)" : std::string(c.mainClass));
    EXPECT_EQ(jarFile == nullptr ? "(none)" : std::string(jarFile), c.jar == nullptr ? "(none)" : std::string(c.jar));
    if (c.mainClass == nullptr && c.jar == nullptr) {
        // Nothing named: the caller's vector is left as it came in.
        EXPECT_EQ(count, static_cast<int>(c.arguments.size()));
        EXPECT_EQ(argumentVector, vector.data());
        return;
    }
    const char* named = c.mainClass != nullptr ? mainClassName : jarFile;
    ASSERT_EQ(count, static_cast<int>(c.remaining.size()));
    EXPECT_EQ(argumentVector[-1], named) << "the name itself, not a copy, just before the application's arguments";
    std::vector<std::string> remaining(argumentVector, argumentVector + count);
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_EQ(argumentVector[count], nullptr);
}

const std::string kRetired = " option is no longer supported.\n";

// Shorthands for the usual endings.
ParseCase Class(std::vector<const char*> arguments, std::vector<std::string> vmOptions, const char* mainClass,
                std::vector<std::string> remaining = {}, std::string errors = "") {
    return {arguments, vmOptions, Ends::GoOn, mainClass, nullptr, remaining, 1, false, false, Output::None, errors};
}

ParseCase Stop(std::vector<const char*> arguments, int exitStatus, Output output, std::string errors = "",
               std::vector<std::string> vmOptions = {}) {
    return {arguments, vmOptions, Ends::Stop, nullptr, nullptr, {}, exitStatus, false, false, output, errors};
}

INSTANTIATE_TEST_SUITE_P(
    Examples, LauncherOptionsTest,
    testing::Values(
        Class({"-verbosegc", "-ms16m", "app.Main", "x", "y"}, {"-verbose:gc", "-Xms16m"}, "app.Main", {"x", "y"}),
        ParseCase{{"-jar", "-showversion", "app.jar", "a"}, {}, Ends::GoOn, nullptr, "app.jar", {"a"}, 1, false, true,
                  Output::None, ""},
        Class({"-Dk=v", "-Xmx64m", "Main"}, {"-Dk=v", "-Xmx64m"}, "Main"),
        Class({"-cp", "lib", "Main"}, {"-Djava.class.path=lib"}, "Main"),
        Class({"-prof:out.txt", "Main"}, {"-Xrunhprof:cpu=old,file=out.txt"}, "Main"),
        Class({"-prof", "Main"}, {"-Xrunhprof:cpu=old,file=java.prof"}, "Main"),
        Class({"-cs", "Main"}, {}, "Main", {}, "Warning: -cs" + kRetired),
        Class({"app.Main", "-verbosegc"}, {}, "app.Main", {"-verbosegc"}),
        ParseCase{{"-version", "app.Main"}, {}, Ends::GoOn, nullptr, nullptr, {}, 1, true, false, Output::None, ""},
        Stop({"-help", "app.Main"}, 0, Output::Usage),
        Stop({"-cp"}, 1, Output::Usage, "-cp requires class path specification\n"),
        Class({}, {}, nullptr),
        ParseCase{{"-jar"}, {}, Ends::GoOn, nullptr, nullptr, {}, 1, false, false, Output::None, ""}));

INSTANTIATE_TEST_SUITE_P(
    Translations, LauncherOptionsTest,
    testing::Values(
        Class({"-t", "-tm", "-debug", "-noclassgc", "Main"}, {"-Xt", "-Xtm", "-Xdebug", "-Xnoclassgc"}, "Main"),
        Class({"-Xfuture", "-verify", "-verifyremote", "-noverify", "Main"},
              {"-Xverify:all", "-Xverify:all", "-Xverify:remote", "-Xverify:none"}, "Main"),
        Class({"-profile", "-prof?x", "-profX", "Main"},
              {"-Xrunhprof:cpu=old,file=le", "-Xrunhprof:cpu=old,file=x", "-Xrunhprof:cpu=old,file="}, "Main"),
        Class({"-mx512m", "-ms", "-ss1m", "-oss2m", "-mxyz", "Main"},
              {"-Xmx512m", "-Xms", "-Xss1m", "-Xoss2m", "-Xmxyz"}, "Main"),
        Class({"-checksource", "-noasyncgc", "-Dafter", "Main"}, {"-Dafter"}, "Main", {},
              "Warning: -checksource" + kRetired + "Warning: -noasyncgc" + kRetired),
        Class({"-", "-J-server", "-Jx", "-Xint", "-XX:+UseSerialGC", "-verbose", "-s", "-m", "Main"},
              {"-", "-J-server", "-Jx", "-Xint", "-XX:+UseSerialGC", "-verbose", "-s", "-m"}, "Main"),
        Class({"-VERBOSEGC", "-CP", "-Jar", "Main"}, {"-VERBOSEGC", "-CP", "-Jar"}, "Main"),
        Class({"-verbosegcx", "-tt", "-helpme", "-Xfutures", "Main"}, {"-verbosegcx", "-tt", "-helpme", "-Xfutures"},
              "Main")));

INSTANTIATE_TEST_SUITE_P(
    Edges, LauncherOptionsTest,
    testing::Values(
        ParseCase{{"-jar", "-Dx=1", "-cp", "c", "app.jar", "-jar", "b"}, {"-Dx=1", "-Djava.class.path=c"}, Ends::GoOn,
                  nullptr, "app.jar", {"-jar", "b"}, 1, false, false, Output::None, ""},
        ParseCase{{"-Dx", "-jar", "-Dy"}, {"-Dx", "-Dy"}, Ends::GoOn, nullptr, nullptr, {}, 1, false, false,
                  Output::None, ""},
        Class({"-cp", "-weird", "-classpath", "b", "Main", "-cp"}, {"-Djava.class.path=-weird", "-Djava.class.path=b"},
              "Main", {"-cp"}),
        ParseCase{{"-Dbefore", "-version", "-Dafter", "-help", "Main"}, {"-Dbefore"}, Ends::GoOn, nullptr, nullptr,
                  {}, 1, true, false, Output::None, ""},
        ParseCase{{"-showversion", "-version"}, {}, Ends::GoOn, nullptr, nullptr, {}, 1, true, true, Output::None,
                  ""},
        Stop({"-Da", "-classpath"}, 1, Output::Usage, "-classpath requires class path specification\n", {"-Da"}),
        Stop({"-h"}, 0, Output::Usage),
        Stop({"-?", "-cp"}, 0, Output::Usage),
        Stop({"-jpifhelp", "-exejarhelp"}, 0, Output::DescriptorHelp),
        Stop({"-exejarhelp", "-help"}, 0, Output::AppendedJarHelp),
        // No VM library is loaded in this test, so there is no directory to look in.
        Stop({"-X", "-help"}, 1, Output::None, "Can't open Xusage.txt\n"),
        Stop({"-Dk", "-fullversion", "Main"}, 0, Output::None, "myapp full version \"1.4\"\n", {"-Dk"}),
        Class({"-cp", "", "Main"}, {"-Djava.class.path="}, "Main"),
        Class({"", "Main"}, {}, "", {"Main"})));

TEST(IsIgnoredPlatformOption, PassesEveryOption) {
    for (const char* option : {"-", "-Xmx1m", "-psn_0_1", "-Dx", "-J"}) EXPECT_FALSE(IsIgnoredPlatformOption(option));
}

}  // namespace
