// The release file of a runtime home: its version.
#include "runtime/release_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

// Each test passes a name of its own, so that their directories can be told apart.
std::string FreshDirectory(const std::string& name) { return MakeTestTempDirectory("jlaunch-facts-" + name).string(); }

// The expected version is "" when none is taken, whether the line is missing, malformed or too
// long.
struct ReleaseCase {
    const char* what;
    std::string content;
    const char* javaVersion;
};

TEST(ReadReleaseVersion, TakesJavaVersionWithoutItsQuotes) {
    // The limit is checked before a line is read, not within it. 65535 '#' and their line end make
    // 65536 bytes, so reading stops before the version. After 65516 empty lines the count is still
    // below the limit, and the next line is read whole. Quotes are dropped only as a pair, so a
    // single one stays in the value.
    const std::vector<ReleaseCase> cases = {
        {"modern", "IMPLEMENTOR=\"Eclipse Adoptium\"\nJAVA_VERSION=\"25.0.3\"\nOS_ARCH=\"x86_64\"\n",
         "25.0.3"},
        {"old", "JAVA_VERSION=\"1.8.0_392\"\nOS_NAME=\"Windows\"\nOS_ARCH=\"i586\"\n", "1.8.0_392"},
        {"Windows line ends", "JAVA_VERSION=\"17.0.2\"\r\nOS_ARCH=\"amd64\"\r\n", "17.0.2"},
        {"no quotes, no last line end", "OS_ARCH=aarch64\nJAVA_VERSION=21", "21"},
        {"a long line between",
         "JAVA_VERSION=\"17\"\nMODULES=\"" + std::string(3000, 'm') + "\"\nOS_ARCH=\"x86\"\n", "17"},
        {"a long line that holds the name is not read",
         "MODULES=\"" + std::string(300, 'm') + "\nJAVA_VERSION=\"9\"" + std::string(300, 'm') + "\"\n", ""},
        {"a value too long for its buffer", "JAVA_VERSION=\"" + std::string(250, '1') + "\"\n", ""},
        {"names are whole", "JAVA_VERSIONS=\"1\"\nXJAVA_VERSION=\"2\"\n JAVA_VERSION=\"3\"\n", ""},
        {"one quote only stays", "JAVA_VERSION=\"17\n", "\"17"},
        {"empty", "", ""},
        {"the first of two is taken", "JAVA_VERSION=\"17\"\nJAVA_VERSION=\"21\"\n", "17"},
        {"a version behind a first line of 64 KiB is not read",
         std::string(65535, '#') + "\nJAVA_VERSION=\"11\"\n", ""},
        {"a line that starts within the first 64 KiB is read",
         std::string(65536 - 20, '\n') + "JAVA_VERSION=\"11\"\n", "11"},
        {"a line that starts after the first 64 KiB is not read",
         std::string(65536, '\n') + "JAVA_VERSION=\"11\"\n", ""},
    };
    std::string home = FreshDirectory("release");
    for (const ReleaseCase& c : cases) {
        WriteTestFile(home + "/release", c.content);
        FixedText<64> version;
        // The old text shows that the call empties the buffer itself when it finds no version.
        version.assign("stale");
        // True for an empty file too: the result tells only that the file could be opened, and the
        // text tells whether a version was found.
        EXPECT_TRUE(ReadReleaseVersion(home.c_str(), version)) << c.what;
        EXPECT_STREQ(version.text(), c.javaVersion) << c.what;
    }
}

TEST(ReadReleaseVersion, NoFileLeavesItEmpty) {
    std::string home = FreshDirectory("norelease");
    FixedText<64> version;
    version.assign("stale");
    // The buffer is cleared before the file is opened, so the old text is gone on this path as
    // well.
    EXPECT_FALSE(ReadReleaseVersion(home.c_str(), version));
    EXPECT_STREQ(version.text(), "");
}

}  // namespace
