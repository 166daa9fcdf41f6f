/*
 * Checks the option parser by running ParseLauncherOptions over tables of argument lists and
 * comparing what it leaves behind: the request, the flags, the VM options and the application's
 * arguments. The classic options use ParseCase rows, mostly built by small shorthand functions;
 * the double-dash and module options use LongCase rows, and two plain tests cover flags those rows
 * have no field for. Each parameterised body adds a closing null to a copy of the row's arguments,
 * captures both standard streams around the parse, compares the results and releases the VM option
 * list.
 */
#include "options/launcher_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/options_test_support.h"

using options_test::VmOptionStrings;

namespace {

// What the parse asks for, and what it leaves behind.
using Request = LauncherRequest;

// One row of the classic tables. Rows are filled by position, so a new field belongs at the end
// with a default, as optionLackingValue has, or the existing rows shift.
struct ParseCase {
    std::vector<const char*> arguments;
    std::vector<std::string> vmOptions;  // appended, in order
    Request request;
    const char* mainClass;  // null: none
    const char* jar;        // null: none
    // Compared only when mainClass or jar is set; for other rows the test expects the whole input
    // vector back and ignores this list.
    std::vector<std::string> remaining;  // the application's arguments (when a class or JAR is named)
    bool version;
    bool showVersion;
    std::string errors;   // on the standard error stream: only warnings, the parser prints nothing else
    const char* optionLackingValue = nullptr;  // for MissingClassPath
};

class LauncherOptionsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(LauncherOptionsTest, Parses) {
    const ParseCase& c = GetParam();
    std::vector<const char*> vector = c.arguments;
    // The closing null is not counted in `given`, and must be added before data() is taken, since
    // growing the vector could move its storage.
    vector.push_back(nullptr);
    Arguments given = {static_cast<int>(c.arguments.size()), vector.data()};
    VmOptionList vmOptions;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ParsedCommandLine parsed = ParseLauncherOptions(given, &vmOptions);
    // Both captures end before the first expectation, so a failure's message reaches the real
    // output instead of the captured text.
    std::string errors = testing::internal::GetCapturedStderr();
    std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(parsed.request, c.request);
    EXPECT_EQ(VmOptionStrings(vmOptions), c.vmOptions);
    EXPECT_EQ(parsed.versionRequested, c.version);
    EXPECT_EQ(parsed.showVersionRequested, c.showVersion);
    EXPECT_EQ(output, "") << "the parser prints no help: the launch sequence answers the request";
    EXPECT_EQ(errors, c.errors);
    // EXPECT_STREQ counts two nulls as equal and null against text as a failure, so a null in the
    // row demands that the field stayed unset.
    EXPECT_STREQ(parsed.optionLackingValue, c.optionLackingValue);
    EXPECT_STREQ(parsed.mainClassName, c.mainClass);
    EXPECT_STREQ(parsed.jarFile, c.jar);
    // The option texts were compared above and nothing below reads the list, so it is released
    // here, ahead of the early return.
    ReleaseVmOptionList(&vmOptions);
    const char* mainClassName = parsed.mainClassName;
    const char* jarFile = parsed.jarFile;
    int count = parsed.applicationArguments.count;
    ArgumentVector argumentVector = parsed.applicationArguments.vector;
    // Rows land here when the parse ended early, as with -version or -help, and also when the
    // arguments ran out, as with a lone -jar.
    if (c.mainClass == nullptr && c.jar == nullptr) {
        // Nothing named: the arguments are left as they came in.
        EXPECT_EQ(count, static_cast<int>(c.arguments.size()));
        EXPECT_EQ(argumentVector, vector.data());
        return;
    }
    const char* named = c.mainClass != nullptr ? mainClassName : jarFile;
    // Fatal on a mismatch, because the lines below index the vector with this count.
    ASSERT_EQ(count, static_cast<int>(c.remaining.size()));
    // Compares pointers, not text: for -verbosegc -ms16m app.Main x y the result must point at
    // index 3 of the input, so index -1 is the slot holding app.Main.
    EXPECT_EQ(argumentVector[-1], named) << "the name itself, not a copy, just before the application's arguments";
    std::vector<std::string> remaining(argumentVector, argumentVector + count);
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_EQ(argumentVector[count], nullptr);
}

// Tail of the warning for a dropped option: -cs gives "Warning: -cs option is no longer
// supported." It is a std::string so that literals can be joined to it with +.
const std::string kRetired = " option is no longer supported.\n";

// Shorthands for the usual endings.
ParseCase Class(std::vector<const char*> arguments, std::vector<std::string> vmOptions, const char* mainClass,
                std::vector<std::string> remaining = {}, std::string errors = "") {
    return {arguments, vmOptions, Request::Launch, mainClass, nullptr, remaining, false, false, errors};
}

// Expects a parse that ended in `request` with no class or JAR named, so the test also demands the
// argument vector back whole. VM options met before the stop go in `vmOptions`.
ParseCase Stop(std::vector<const char*> arguments, Request request, std::vector<std::string> vmOptions = {}) {
    return {arguments, vmOptions, request, nullptr, nullptr, {}, false, false, ""};
}

// `option` is the spelling given on the command line, so -cp and -classpath are expected back as
// different texts.
ParseCase MissingPath(std::vector<const char*> arguments, const char* option, std::vector<std::string> vmOptions = {}) {
    return {arguments, vmOptions, Request::MissingClassPath, nullptr, nullptr, {}, false, false, "", option};
}

INSTANTIATE_TEST_SUITE_P(
    Examples, LauncherOptionsTest,
    testing::Values(
        Class({"-verbosegc", "-ms16m", "app.Main", "x", "y"}, {"-verbose:gc", "-Xms16m"}, "app.Main", {"x", "y"}),
        ParseCase{{"-jar", "-showversion", "app.jar", "a"}, {}, Request::Launch, nullptr, "app.jar", {"a"}, false, true, ""},
        Class({"-Dk=v", "-Xmx64m", "Main"}, {"-Dk=v", "-Xmx64m"}, "Main"),
        Class({"-cp", "lib", "Main"}, {"-Djava.class.path=lib"}, "Main"),
        Class({"-prof:out.txt", "Main"}, {"-Xrunhprof:cpu=old,file=out.txt"}, "Main"),
        Class({"-prof", "Main"}, {"-Xrunhprof:cpu=old,file=java.prof"}, "Main"),
        Class({"-cs", "Main"}, {}, "Main", {}, "Warning: -cs" + kRetired),
        Class({"app.Main", "-verbosegc"}, {}, "app.Main", {"-verbosegc"}),
        ParseCase{{"-version", "app.Main"}, {}, Request::Launch, nullptr, nullptr, {}, true, false, ""},
        Stop({"-help", "app.Main"}, Request::Usage),
        MissingPath({"-cp"}, "-cp"),
        Class({}, {}, nullptr),
        ParseCase{{"-jar"}, {}, Request::Launch, nullptr, nullptr, {}, false, false, ""}));

// The odd rows show the prefix rules. After -prof one character is dropped, whatever it is:
// -profile gives file=le and -prof?x gives file=x. -ms, -mx, -ss and -oss gain an X after the dash
// and keep the rest unchecked, so -mxyz becomes -Xmxyz. Names such as -t and -help match whole and
// by case, so -tt, -helpme and -CP go to the VM as written, and -CP takes no value.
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
        Class({"-", "-J-server", "-Jx", "-Xint", "-XX:+UseSerialGC", "-verbose", "-s", "-n", "Main"},
              {"-", "-J-server", "-Jx", "-Xint", "-XX:+UseSerialGC", "-verbose", "-s", "-n"}, "Main"),
        Class({"-VERBOSEGC", "-CP", "-Jar", "Main"}, {"-VERBOSEGC", "-CP", "-Jar"}, "Main"),
        Class({"-verbosegcx", "-tt", "-helpme", "-Xfutures", "Main"}, {"-verbosegcx", "-tt", "-helpme", "-Xfutures"},
              "Main")));

// The first option that ends the parse decides: -jpifhelp before -exejarhelp asks for
// DescriptorHelp, and -? hides the missing value of a later -cp. What came before the stop is
// kept, so -Dbefore reaches the VM options while -Dafter and -help behind -version are not read. A
// class path value may begin with a dash, and repeated class paths are each appended rather than
// merged.
INSTANTIATE_TEST_SUITE_P(
    Edges, LauncherOptionsTest,
    testing::Values(
        ParseCase{{"-jar", "-Dx=1", "-cp", "c", "app.jar", "-jar", "b"}, {"-Dx=1", "-Djava.class.path=c"},
                  Request::Launch, nullptr, "app.jar", {"-jar", "b"}, false, false, ""},
        ParseCase{{"-Dx", "-jar", "-Dy"}, {"-Dx", "-Dy"}, Request::Launch, nullptr, nullptr, {}, false, false, ""},
        Class({"-cp", "-weird", "-classpath", "b", "Main", "-cp"}, {"-Djava.class.path=-weird", "-Djava.class.path=b"},
              "Main", {"-cp"}),
        ParseCase{{"-Dbefore", "-version", "-Dafter", "-help", "Main"}, {"-Dbefore"}, Request::Launch, nullptr,
                  nullptr, {}, true, false, ""},
        ParseCase{{"-showversion", "-version"}, {}, Request::Launch, nullptr, nullptr, {}, true, true, ""},
        MissingPath({"-Da", "-classpath"}, "-classpath", {"-Da"}),
        Stop({"-h"}, Request::Usage),
        Stop({"-?", "-cp"}, Request::Usage),
        Stop({"-jpifhelp", "-exejarhelp"}, Request::DescriptorHelp),
        Stop({"-exejarhelp", "-help"}, Request::AppendedJarHelp),
        Stop({"-X", "-help"}, Request::ExtendedHelp),
        Stop({"-Dk", "-fullversion", "Main"}, Request::FullVersion, {"-Dk"}),
        Class({"-cp", "", "Main"}, {"-Djava.class.path="}, "Main"),
        Class({"", "Main"}, {}, "", {"Main"})));

// ---- Today's options -----------------------------------------------------------
// What each asks of the launch and the VM options it gives.

struct LongCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<const char*> arguments;
    std::vector<std::string> vmOptions;
    LauncherRequest request;
    const char* mainClass;       // null: none
    const char* moduleOperand;   // null: none
    std::vector<std::string> remaining;  // the application's arguments, when a class or module is named
    const char* firstModuleOption;       // null: none
    const char* missingValueOf = nullptr;  // for MissingClassPath and MissingValue
};

class LongOptionParserTest : public testing::TestWithParam<LongCase> {};

TEST_P(LongOptionParserTest, Parses) {
    const LongCase& c = GetParam();
    std::vector<const char*> vector = c.arguments;
    vector.push_back(nullptr);
    VmOptionList vmOptions;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ParsedCommandLine parsed = ParseLauncherOptions({static_cast<int>(c.arguments.size()), vector.data()}, &vmOptions);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the launch sequence answers every request";
    EXPECT_EQ(parsed.request, c.request);
    EXPECT_EQ(VmOptionStrings(vmOptions), c.vmOptions);
    EXPECT_STREQ(parsed.mainClassName, c.mainClass);
    EXPECT_STREQ(parsed.moduleOperand, c.moduleOperand);
    EXPECT_STREQ(parsed.firstModuleOption, c.firstModuleOption);
    EXPECT_STREQ(parsed.optionLackingValue, c.missingValueOf);
    // A module operand ends the options just as a class name does, so both kinds of row state the
    // arguments behind it.
    if (c.mainClass != nullptr || c.moduleOperand != nullptr) {
        const Arguments& rest = parsed.applicationArguments;
        EXPECT_EQ(std::vector<std::string>(rest.vector, rest.vector + rest.count), c.remaining);
        EXPECT_EQ(rest.vector[rest.count], nullptr);
    }
    ReleaseVmOptionList(&vmOptions);
}

// firstModuleOption stays null for --class-path and --enable-preview, which the parser does not
// count as module options. --class-path without a value expects MissingClassPath, where -p and
// --module expect MissingValue. --add-reads= already carries its value, an empty one, so Main
// behind it is still the class.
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

INSTANTIATE_TEST_SUITE_P(Cases, LongOptionParserTest, testing::ValuesIn(kLongCases),
                         [](const testing::TestParamInfo<LongCase>& param) { return param.param.name; });

TEST(LongOptionParser, ListModulesEndsTheOptionsAndNeedsModules) {
    VmOptionList vmOptions;
    const char* listed[] = {"-Dk", "--list-modules", "-Dafter", "Main", nullptr};
    ParsedCommandLine parsed = ParseLauncherOptions({4, listed}, &vmOptions);
    EXPECT_TRUE(parsed.listModules);
    EXPECT_EQ(parsed.request, LauncherRequest::Launch);
    EXPECT_EQ(parsed.mainClassName, nullptr) << "nothing after --list-modules is read";
    EXPECT_STREQ(parsed.firstModuleOption, "--list-modules");
    EXPECT_EQ(VmOptionStrings(vmOptions), std::vector<std::string>{"-Dk"});
    const char* nearMiss[] = {"--list-module", "Main", nullptr};
    // This parse adds to the same list, so it has to come after the comparison of the list above.
    // One missing letter is enough to leave listModules unset.
    EXPECT_FALSE(ParseLauncherOptions({2, nearMiss}, &vmOptions).listModules);
}

TEST(LongOptionParser, VersionSwitchesGoToTheOutputStream) {
    VmOptionList vmOptions;
    const char* showVersion[] = {"--show-version", "--dry-run", "Main", nullptr};
    ParsedCommandLine shown = ParseLauncherOptions({3, showVersion}, &vmOptions);
    // Neither switch stops the parse, unlike --version below, so Main is still found.
    EXPECT_TRUE(shown.showVersionRequested && shown.versionToStandardOutput && shown.dryRun);
    EXPECT_FALSE(shown.versionRequested);
    EXPECT_STREQ(shown.mainClassName, "Main");
    const char* version[] = {"-Dk", "--version", "-Dafter", "Main", nullptr};
    ParsedCommandLine printed = ParseLauncherOptions({4, version}, &vmOptions);
    EXPECT_TRUE(printed.versionRequested && printed.versionToStandardOutput);
    EXPECT_EQ(printed.mainClassName, nullptr) << "nothing after --version is read";
    // Covers two parses into one list: --show-version and --dry-run added nothing, and -Dafter was
    // not read.
    EXPECT_EQ(VmOptionStrings(vmOptions), std::vector<std::string>{"-Dk"});
    const char* classic[] = {"-showversion", "Main", nullptr};
    EXPECT_FALSE(ParseLauncherOptions({2, classic}, &vmOptions).versionToStandardOutput);
    ReleaseVmOptionList(&vmOptions);
}

}  // namespace
