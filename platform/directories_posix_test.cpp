// Subdirectories and the identity of directories on POSIX.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/test_files.h"

namespace {

std::string FreshDirectory(const char* name) {
    return MakeTestTempDirectory(std::string("jlaunch-directories-") + name).string();
}

// `context` must point to a vector of strings, as the tests pass to ForEachSubdirectory; each name
// is copied into it, so it need not outlive the call.
void CollectName(const char* name, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(name);
}

TEST(ForEachSubdirectory, VisitsDirectoriesAndLinksToThemOnly) {
    std::string root = FreshDirectory("subdirectories");
    mkdir((root + "/jdk-17").c_str(), 0755);
    mkdir((root + "/.hidden").c_str(), 0755);
    WriteTestFile(root + "/.jinfo", "");
    symlink((root + "/jdk-17").c_str(), (root + "/link-17").c_str());
    symlink((root + "/missing").c_str(), (root + "/dangling").c_str());
    symlink((root + "/.jinfo").c_str(), (root + "/file-link").c_str());
    std::vector<std::string> names;
    ASSERT_TRUE(ForEachSubdirectory(root.c_str(), CollectName, &names));
    // Directory listings come in no set order, so the names are sorted before the comparison; '.'
    // sorts ahead of the letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "jdk-17", "link-17"}));
}

// Failure shows in the return value alone: the callback must not have run.
TEST(ForEachSubdirectory, AMissingDirectoryCannotBeListed) {
    std::vector<std::string> names;
    EXPECT_FALSE(ForEachSubdirectory("/nonexistent/jlaunch", CollectName, &names));
    EXPECT_TRUE(names.empty());
}

/// The identity of a path, "" when it has none.
std::string IdentityOf(const std::string& path) {
    // Checks on every call that the return value and the text agree, so the tests can compare
    // texts alone, with "" meaning no identity.
    PathText identity;
    bool told = ReadDirectoryIdentity(path.c_str(), identity);
    EXPECT_EQ(told, !identity.empty()) << path;
    return identity.text();
}

TEST(ReadDirectoryIdentity, TheSameDirectoryByAnyNameAndNothingElse) {
    std::string root = FreshDirectory("same");
    mkdir((root + "/a").c_str(), 0755);
    mkdir((root + "/b").c_str(), 0755);
    // The relative target resolves against the link's own folder, not the current directory.
    symlink("a", (root + "/link-a").c_str());
    WriteTestFile(root + "/file", "");
    std::string a = IdentityOf(root + "/a");
    // Without this stop, an empty identity would let the equalities below pass by comparing ""
    // with "".
    ASSERT_NE(a, "");
    EXPECT_EQ(IdentityOf(root + "/link-a"), a);
    EXPECT_EQ(IdentityOf(root + "/b/../a/"), a);
    EXPECT_NE(IdentityOf(root + "/b"), a);
    EXPECT_NE(IdentityOf(root + "/b"), "");
    EXPECT_EQ(IdentityOf(root + "/file"), "");
    EXPECT_EQ(IdentityOf(root + "/missing"), "");
}

}  // namespace
