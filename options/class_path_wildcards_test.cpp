/*
 * Runs ExpandClassPathWildcards on real directories, because the expansion depends on what a
 * listing finds. The fixture builds a fresh tree for each of its tests and removes it afterwards;
 * the last test makes its own folder, since its extra JARs would change the lists the others
 * expect. The expected texts are written with ":" between entries.
 */
#include "options/class_path_wildcards.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "options/options_test_support.h"

namespace {

using options_test::MakeTempDirectory;
using options_test::WriteFile;

class ClassPathWildcardsTest : public testing::Test {
protected:
    void SetUp() override {
        directory = MakeTempDirectory();
        lib = directory.string() + "/lib";
        // Of these files b.jar and a.JAR count as JARs: c.Jar has neither accepted spelling,
        // d.jar.bak and e.zip end differently, and sub/f.jar lies one level too deep.
        for (const char* name : {"b.jar", "a.JAR", "c.Jar", "notes.txt", "d.jar.bak", "e.zip", "sub/f.jar"}) {
            WriteFile(directory / "lib" / name, "x");
        }
        std::filesystem::create_directories(directory / "lib" / "dir.jar");  // a directory, listed as found
        std::filesystem::create_directories(directory / "empty");
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
    std::string lib;
};

TEST_F(ClassPathWildcardsTest, PathsWithoutWildcardStayTheSameText) {
    for (const char* path : {"", ".", "lib", "lib/a.jar:lib/b.jar", "lib/*.jar", "lib/a*", "::", "*x", "lib/**x"}) {
        // Both sides are const char*, so this compares addresses: the very pointer passed in must
        // come back, not an equal copy.
        EXPECT_EQ(ExpandClassPathWildcards(path), path) << path;
    }
}

TEST_F(ClassPathWildcardsTest, AStarEntryStandsForTheJarsOfItsDirectory) {
    std::string expanded = ExpandClassPathWildcards((lib + "/*").c_str());
    EXPECT_EQ(expanded, lib + "/a.JAR:" + lib + "/b.jar:" + lib + "/dir.jar");
}

TEST_F(ClassPathWildcardsTest, OtherEntriesStayAsWrittenAroundTheExpansion) {
    // The two colons after the star enclose an empty entry, which must survive: the result has
    // "::" between dir.jar and the last entry.
    std::string path = "classes:" + lib + "/*::" + lib + "/sub";
    EXPECT_EQ(std::string(ExpandClassPathWildcards(path.c_str())),
              "classes:" + lib + "/a.JAR:" + lib + "/b.jar:" + lib + "/dir.jar::" + lib + "/sub");
}

TEST_F(ClassPathWildcardsTest, AnEntryThatFindsNoJarIsLeftOut) {
    std::string path = "first:" + directory.string() + "/empty/*:" + directory.string() + "/missing/*:last";
    // A separator is written when a further entry starts, so the two wildcards without JARs leave
    // no stray colon behind.
    EXPECT_EQ(std::string(ExpandClassPathWildcards(path.c_str())), "first:last");
    std::string only = directory.string() + "/empty/*";
    EXPECT_EQ(std::string(ExpandClassPathWildcards(only.c_str())), "");
}

TEST_F(ClassPathWildcardsTest, ALoneStarListsTheCurrentDirectory) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(directory / "lib");
    std::string expanded = ExpandClassPathWildcards("*");
    std::string withOther = ExpandClassPathWildcards("x:*");
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before TearDown removes the tree. The expected names carry no "./", which serves the listing
    // alone.
    std::filesystem::current_path(before);
    EXPECT_EQ(expanded, "a.JAR:b.jar:dir.jar");
    EXPECT_EQ(withOther, "x:a.JAR:b.jar:dir.jar");
}

TEST_F(ClassPathWildcardsTest, TheSameWildcardTwiceIsExpandedTwice) {
    std::string path = lib + "/*:" + lib + "/*";
    std::string once = lib + "/a.JAR:" + lib + "/b.jar:" + lib + "/dir.jar";
    EXPECT_EQ(std::string(ExpandClassPathWildcards(path.c_str())), once + ":" + once);
}

}  // namespace

TEST(ClassPathWildcardsSeparators, AJarWhoseNameHoldsTheSeparatorIsLeftOutWithAWarning) {
    std::filesystem::path folder = MakeTestTempDirectory("jlaunch-wildcard-names");
    // Joined into a class path, b:evil.jar would read as two entries, one ending in /b and the
    // other evil.jar.
    for (const char* name : {"a.jar", "b:evil.jar", "c.jar"}) WriteFile(folder / "lib" / name, "x");
    std::string lib = folder.string() + "/lib";
    testing::internal::CaptureStderr();
    std::string expanded = ExpandClassPathWildcards((lib + "/*").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: `" + lib + "/b:evil.jar' is left off the class path: its name holds the path separator `:'\n");
    EXPECT_EQ(expanded, lib + "/a.jar:" + lib + "/c.jar");
}
