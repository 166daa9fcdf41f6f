/*
 * Checks the launcher's help and version output by capturing the standard streams and comparing
 * them with expected text. Small builders assemble the usage text from its parts, so a table case
 * lists just the VM type lines and the default, which vary; the two packaging texts are spelled
 * out whole. The two ExtendedHelp tests depend on process state: the first needs a process with no
 * VM library loaded and the second loads one, so their order matters, and both skip when a library
 * is already there.
 */
#include "help/help_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/known_vm_table.h"
#include "platform/platform.h"
#include "runtime/runtime_layout.h"
#include "options/options_test_support.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

using options_test::LoadTable;
using options_test::MakeTempDirectory;

// Ends every line with a newline, the last one too, so a "" entry gives a blank line and an empty
// list gives an empty string. The table case with no selectable type relies on the latter.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Stops just before the VM type lines, so that the part that depends on the table can follow
// directly.
std::string UsageHeader(const std::string& name) {
    return Joined({"Usage: " + name + " [-options] class [args...]", "           (to execute a class)",
                   "   or  " + name + " [-options] -jar jarfile [args...]", "           (to execute a jar file)", "",
                   "where options include:"});
}

std::string OptionSummary() {
    // The explicit std::string in the separator line makes the + operators concatenate; a bare
    // literal in its place would not. The separator comes from the platform's constant, so the
    // expected text follows the platform.
    return Joined({
        "    -cp <class search path of directories and zip/jar files>",
        "    -classpath <class search path of directories and zip/jar files>",
        std::string("                  A ") + kPathListSeparator + " separated list of directories, JAR archives,",
        "                  and ZIP archives to search for class files.",
        "    -D<name>=<value>",
        "                  set a system property",
        "    -verbose[:class|gc|jni]",
        "                  enable verbose output",
        "    -version      print product version and exit",
        "    -showversion  print product version and continue",
        "    -? -help      print this help message",
        "    -X            print help on non-standard options",
        "    -ea[:<packagename>...|:<classname>]",
        "    -enableassertions[:<packagename>...|:<classname>]",
        "                  enable assertions",
        "    -da[:<packagename>...|:<classname>]",
        "    -disableassertions[:<packagename>...|:<classname>]",
        "                  disable assertions",
        "    -esa | -enablesystemassertions",
        "                  enable system assertions",
        "    -dsa | -disablesystemassertions",
        "                  disable system assertions",
    });
}

// `name` is the option as the table spells it and `type` is the same without its first character,
// as in "-fast" and "fast". The newline is left to Joined.
std::string Known(const std::string& name, const std::string& type) {
    return "    " + name + "\t  to select the \"" + type + "\" VM";
}

// `type` comes from the alias's target, not from the alias: "-quick ALIASED_TO -fast" gives the
// name "-quick" and the type "fast".
std::string Synonym(const std::string& name, const std::string& type) {
    return "    " + name + "\t  is a synonym for the \"" + type + "\" VM  [deprecated]";
}

// Carries its own two newlines, the end of the line and a blank line, because it is appended
// without passing through Joined.
std::string DefaultLine(const std::string& type) { return "                  The default VM is " + type + ".\n\n"; }

// Takes functions without parameters; PrintUsageText needs arguments and so has its own helper.
// gtest allows one capture of a stream at a time, so a capture must be fetched before the next one
// starts.
std::string Captured(void (*print)()) {
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

// The usage text for `programName` and `table`, as printed.
std::string CapturedUsage(const char* programName, const KnownVmTable& table) {
    testing::internal::CaptureStdout();
    PrintUsageText(programName, table);
    return testing::internal::GetCapturedStdout();
}

// A jvm.cfg and the VM type lines and default that the usage text shows for it.
struct UsageCase {
    const char* table;
    // In printed order: the selectable types in table order, then the synonyms in table order.
    std::vector<std::string> typeLines;
    // The name on the table's first line without its first character, even when that entry has no
    // type line of its own.
    const char* defaultType;
};

class UsageTextTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageTextTest, ListsTheTypesThenTheSummary) {
    const UsageCase& c = GetParam();
    // Whatever loading the table writes to stderr is captured and dropped, since this test judges
    // the usage text alone.
    testing::internal::CaptureStderr();
    KnownVmTable table = LoadTable(c.table);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(CapturedUsage("myapp", table),
              UsageHeader("myapp") + Joined(c.typeLines) + DefaultLine(c.defaultType) + OptionSummary());
    ReleaseKnownVmTable(&table);
}

// Synonyms follow the known types even when the alias stands first, and an alias keeps its line
// when its target is not in the table (-lost). WARN, ERROR and IGNORE entries get no line, yet a
// WARN or ERROR entry that comes first is still the default. An IF_SERVER_CLASS entry is listed
// like a known one. The last two cases pin odd names: the first character goes whether or not it
// is a dash, so lean becomes ean; an empty name gives an empty type, and an alias with a blank
// target gets no line.
INSTANTIATE_TEST_SUITE_P(
    Tables, UsageTextTest,
    testing::Values(
        UsageCase{"-fast KNOWN\n-small KNOWN\n-quick ALIASED_TO -fast\n-big KNOWN\n",
                  {Known("-fast", "fast"), Known("-small", "small"), Known("-big", "big"), Synonym("-quick", "fast")},
                  "fast"},
        UsageCase{"-quick ALIASED_TO -fast\n-fast KNOWN\n-lost ALIASED_TO -nowhere\n-small KNOWN\n",
                  {Known("-fast", "fast"), Known("-small", "small"), Synonym("-quick", "fast"),
                   Synonym("-lost", "nowhere")},
                  "quick"},
        UsageCase{"-old WARN\n-fast KNOWN\n-tiny ERROR\n", {Known("-fast", "fast")}, "old"},
        UsageCase{"-tiny ERROR\n", {}, "tiny"},
        UsageCase{"-server KNOWN\n-client IGNORE\n", {Known("-server", "server")}, "server"},
        UsageCase{"-client IF_SERVER_CLASS -server\n-server KNOWN\n", {Known("-client", "client"), Known("-server", "server")},
                  "client"},
        UsageCase{"lean KNOWN\n", {Known("lean", "ean")}, "ean"},
        UsageCase{" KNOWN\n-x ALIASED_TO \t\n-y ALIASED_TO -\n", {Known("", ""), Synonym("-y", "")}, ""}));

TEST(UsageText, ProgramNameAppearsTwice) {
    KnownVmTable table = LoadTable("-fast KNOWN\n");
    std::string text = CapturedUsage("tool.exe", table);
    // substr clips to the text's length, so output shorter than the header fails the comparison
    // instead of throwing. What follows the header is left to the table cases.
    EXPECT_EQ(text.substr(0, UsageHeader("tool.exe").size()), UsageHeader("tool.exe"));
    ReleaseKnownVmTable(&table);
}

TEST(FullVersion, NamesTheProgramOnTheErrorStream) {
    testing::internal::CaptureStderr();
    // Stdout is captured as well, so that the test also fails when something is printed on the
    // wrong stream.
    testing::internal::CaptureStdout();
    PrintFullVersion("myapp");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "myapp full version \"1.4\"\n");
}

TEST(DescriptorHelp, IsTheWholeTextByteForByte) {
    // The "" entries at both ends are the blank lines that open and close the text. A change of
    // wording or spacing in the printed text has to be made here too.
    EXPECT_EQ(Captured(PrintDescriptorHelp),
              Joined({"",
                      "With a VUZE file you do not need a (MSDOS) BAT file",
                      "When you specify the JRE version your vuze file",
                      "will work on every Windows machine with the installed JRE version",
                      "independed of the location choosen during installation.",
                      "Make a copy of java.exe and/or javaw.exe to your program directory.",
                      "Rename this file(s) to your application name.",
                      "Create a text file *.vuze in the same directory and with the same name",
                      "as the renamed java(w) file(s).",
                      "The vuze file is also recognised when the length of the vuze file name",
                      "is one character less than the renamed java(w).exe.",
                      "You can install multiple JRE versions at the same machine without conflicts",
                      "An error is printed (message box for javaw) when the specifies JRE is not found",
                      "The command line arguments you specify when you start myapp.exe",
                      "are send to the main method in your main class",
                      "",
                      "row1   JRE version (eg 1.3) or the JRE home dir",
                      "row2   first argument",
                      "row3   second argument",
                      "etc.",
                      "",
                      "Lines starting with # are skipped.",
                      "Warning spaces are not allowed, \"-jar app.jar\" are TWO arguments.",
                      "",
                      "example of vuze file.",
                      "1.3",
                      "-jar",
                      "myprogram.jar",
                      ""}));
}

TEST(AppendedJarHelp, IsTheWholeTextByteForByte) {
    EXPECT_EQ(Captured(PrintAppendedJarHelp),
              Joined({"",
                      "You can create an win32 native exe with an embedded jar file",
                      "Create a jar file with a main class specified in the manifest file",
                      "Open a msdos prompt and execute",
                      "copy /B java(w).exe+myapp.jar myapp.exe",
                      "Replace \"myapp\" by your own application name",
                      "The command line arguments you specify when you start myapp.exe",
                      "are send to the main method in your main class",
                      "Use javaw for a GUI application and java for a console application",
                      "This exe file can be used as a normal jar file at none windows platforms",
                      "Supply a unix script with your distribution",
                      "and give the \"-jar appname.exe\" argument to the java(w)",
                      "This version works only when the JRE 1.3 is installed",
                      "There are no requirements to the location of the JRE",
                      "Other installed JRE versions do not effect your program",
                      "An error is printed (message box for javaw) when the JRE 1.3 is not found",
                      ""}));
}

// Runs PrintExtendedOptionHelp; returns its result and fills both streams.
int RunExtendedHelp(std::string* output, std::string* errors) {
    // Both streams are captured over the same single call, and both strings are replaced, not
    // appended to, so a caller can reuse them from run to run.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int result = PrintExtendedOptionHelp();
    *errors = testing::internal::GetCapturedStderr();
    *output = testing::internal::GetCapturedStdout();
    return result;
}

// Has to run before anything in the process loads a VM library. gtest's default order, that of
// definition, puts it ahead of the test that does; in a shuffled or repeated run it may find the
// library loaded and skips.
TEST(ExtendedHelp, WithoutALoadedLibraryOnlyTheFileNameIsKnown) {
    char* loaded = NewLoadedVmLibraryPath();
    std::free(loaded);
    if (loaded != nullptr) GTEST_SKIP() << "a VM library is already loaded in this process";
    PathText path;
    EXPECT_FALSE(ExtendedHelpPath(path));
    EXPECT_STREQ(path.text(), "");
    std::string output, errors;
    EXPECT_EQ(RunExtendedHelp(&output, &errors), 1);
    EXPECT_EQ(output, "");
    // Although the path comes back empty, the message still names the bare file.
    EXPECT_EQ(errors, "Can't open Xusage.txt\n");
}

// The JDK's own VM library, under a link in a directory of the test's own,
// so that the help file beside it is the test's to write.
fs::path LinkVmLibrary() {
    const char* home = std::getenv("JAVA_HOME");
    fs::path library = fs::path(home != nullptr ? home : "/usr/lib/jvm/java-17-openjdk-amd64") / "lib/server/libjvm.so";
    // An empty path tells the caller that there is no library to link, and the test then skips
    // instead of failing.
    if (!fs::exists(library)) return {};
    fs::path directory = MakeTempDirectory();
    fs::create_symlink(library, directory / "libjvm.so");
    return directory;
}

TEST(ExtendedHelp, CopiesTheFileBesideTheLoadedLibrary) {
    char* loaded = NewLoadedVmLibraryPath();
    std::free(loaded);
    if (loaded != nullptr) GTEST_SKIP() << "a VM library is already loaded in this process";
    fs::path directory = LinkVmLibrary();
    if (directory.empty()) GTEST_SKIP() << "no JDK VM library to load";
    const char* reason = "";
    // Nothing here unloads the library, so it stays for the rest of the process. The assertion
    // ends the test on failure, because the checks below need a loaded library.
    ASSERT_NE(LoadDynamicLibrary((directory / "libjvm.so").c_str(), &reason), nullptr) << reason;
    fs::path helpFile = directory / "Xusage.txt";

    PathText path;
    ASSERT_TRUE(ExtendedHelpPath(path));
    // The path must lead to the link's directory, not to the JDK directory that the link points
    // to; otherwise the file written below would not be the one read.
    EXPECT_EQ(path.text(), helpFile.string());

    std::string output, errors;
    // The path is known now but the file does not exist, so the result is again 1, this time with
    // the full path in the message.
    EXPECT_EQ(RunExtendedHelp(&output, &errors), 1) << "no help file yet";
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors, "Can't open " + helpFile.string() + "\n");

    // Sizes around the 128-byte pieces; every byte value but CR, which Windows text mode would fold.
    for (size_t size : {0, 1, 127, 128, 129, 256, 300, 5000}) {
        std::string content;
        for (size_t i = 0; i < size; i++) {
            // 37 is odd, so 256 consecutive values of i give every byte value once: i = 0 gives
            // 11, i = 1 gives 48. At i = 90 the result is 13, CR, which becomes 'r' below. At i =
            // 145 it is 0, so the sizes from 256 up also show that a zero byte does not end the
            // copy.
            char c = static_cast<char>((i * 37 + 11) % 256);
            content += c == '\r' ? 'r' : c;
        }
        WriteTestFile(helpFile, content);
        // Size 0 counts as copied too: an empty file gives 0 and no output, unlike a missing one.
        EXPECT_EQ(RunExtendedHelp(&output, &errors), 0) << size;
        EXPECT_EQ(output, content) << size;
        EXPECT_EQ(errors, "") << size;
    }
}

}  // namespace
