/*
 * Tests the two steps of the pack command line separately: ParsePackOptions on ready argument
 * lists, and ExpandPackArgumentFiles on files held in a map, so that no test touches the disk.
 * Failures are compared by their full message, which makes the wording part of what is tested.
 */
#include "pack/pack_options.h"

#include <gtest/gtest.h>

#include <map>

#include "pack/pack_test_support.h"

namespace {

// Gives "" when parsing succeeds, so a command line wrongly accepted fails the comparison with its
// expected message.
std::string MessageOf(const std::vector<std::string>& arguments) {
    return PackErrorMessage([&] { ParsePackOptions(arguments); });
}

}  // namespace

TEST(PackOptions, EveryOptionInBothSpellings) {
    // Mixes "--name value" with "--name=value". "--row=" passes an empty row, which must be kept,
    // not dropped.
    PackOptions options = ParsePackOptions(
        {"--launcher", "java.exe", "--out=My App.exe", "--jar", "app.jar", "--rows", "app.vuze", "--row", "a",
         "--row=", "--row", "-Xmx512m", "--icon", "a.ico", "--icon=b.png", "--product-name", "P", "--file-description=D", "--company",
         "C", "--copyright", "(c)", "--version", "1.2", "--execution-level", "requireAdministrator", "--no-dpi-aware"});
    EXPECT_EQ(options.launcher, "java.exe");
    EXPECT_EQ(options.out, "My App.exe");
    EXPECT_EQ(options.jar, "app.jar");
    EXPECT_EQ(options.rowsFile, "app.vuze");
    EXPECT_EQ(options.rows, (std::vector<std::string>{"a", "", "-Xmx512m"}));  // a value may begin with "-"
    EXPECT_EQ(options.icons, (std::vector<std::string>{"a.ico", "b.png"}));
    EXPECT_EQ(options.productName, "P");
    EXPECT_EQ(options.fileDescription, "D");
    EXPECT_EQ(options.company, "C");
    EXPECT_EQ(options.copyright, "(c)");
    EXPECT_EQ(options.version, "1.2");
    EXPECT_EQ(options.executionLevel, ExecutionLevel::RequireAdministrator);
    // An unset optional does not equal false, so this also proves that the option was stored.
    EXPECT_EQ(options.dpiAware, false);
    EXPECT_FALSE(options.help);
    EXPECT_TRUE(ParsePackOptions({"--help"}).help);
}

TEST(PackOptions, BadCommandLinesAreRefusedWithTheirReason) {
    // Keyed by message, so each message can appear once. Several cases lack --launcher or --out on
    // purpose: errors in the loop must come before the check for needed options.
    std::map<std::string, std::vector<std::string>> cases = {
        {"--launcher is needed (jlaunch-pack --help lists the options)", {}},
        {"--out is needed (jlaunch-pack --help lists the options)", {"--launcher", "j"}},
        {"--out needs a value", {"--launcher", "j", "--out"}},
        {"--out needs a value that is not empty", {"--launcher", "j", "--out="}},
        {"--launcher is given twice", {"--launcher", "j", "--launcher", "k"}},
        {"--company is given twice", {"--company", "a", "--company", "b"}},
        {"--help takes no value", {"--help=yes"}},
        {"unknown option -jar (jlaunch-pack --help lists the options)", {"-jar"}},
        {"unknown option --out-file (jlaunch-pack --help lists the options)", {"--out-file", "x"}},
        {"unexpected argument x (jlaunch-pack --help lists the options)", {"x"}},
        {"--dpi-aware and --no-dpi-aware exclude each other", {"--dpi-aware", "--no-dpi-aware"}},
        {"--execution-level admin: expected asInvoker, highestAvailable or requireAdministrator",
         {"--execution-level", "admin"}},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf(c.second), c.first);
}

TEST(PackArgumentFiles, FilesAreSplitAsTheLaunchersAndExpandedOnce) {
    std::map<std::string, std::string> files = {
        {"pack.txt", "# a pack file\n--out 'My App.exe' @inner.txt\n--row \"a b\"\\\n  c\n"},
    };
    // Throws for unknown names, as the real reader must. An attempt to expand @inner.txt would
    // therefore fail the test.
    auto read = [&](const std::string& path) {
        auto found = files.find(path);
        if (found == files.end()) throw PackError("cannot read " + path);
        return Bytes(found->second.begin(), found->second.end());
    };
    // The comment line vanishes, single quotes keep the space in "My App.exe", and the backslash
    // at the line's end joins "a b" and "c", without the indentation, into "a bc".
    EXPECT_EQ(ExpandPackArgumentFiles({"--launcher", "j", "@pack.txt", "@@literal", "@"}, read),
              (std::vector<std::string>{"--launcher", "j", "--out", "My App.exe", "@inner.txt", "--row", "a bc",
                                        "@literal", "@"}));
    // The lambda holds files by reference, so it sees this late addition.
    files["open.txt"] = "--row 'unclosed";
    try {
        ExpandPackArgumentFiles({"@open.txt"}, read);
        FAIL() << "an open quote is refused";
    } catch (const PackError& error) {
        EXPECT_STREQ(error.what(), "the argument file open.txt ends inside a quote");
    }
    // The reader's own PackError must come through unchanged in type.
    EXPECT_THROW(ExpandPackArgumentFiles({"@missing.txt"}, read), PackError);
}
