/*
 * Checks the start cache's pure parts: reading a version, choosing the scheme, recognising the
 * user's own options, hashing and naming archive files. No VM is started and no archive is made.
 * The plain functions are tested with tables of cases, while the stem tests share a fixture that
 * writes a small runtime and two jars to disk, since the key comes from the size and time of real
 * files. Those tests take a base stem, change one input and look at which half of the stem moved.
 */
#include "cache/start_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/test_files.h"

namespace {

// A leading "1." is passed over, so "1.8.0_292" gives 8; otherwise the number ends at the first
// character that is no digit, so "21-ea" gives 21. Null, empty and "x17" all give 0.
TEST(StartCacheTest, FeatureVersionOfReleaseVersions) {
    const struct {
        const char* text;
        int version;
    } kCases[] = {{"17.0.2", 17}, {"1.8.0_292", 8}, {"25", 25}, {"21-ea", 21}, {"9", 9},
                  {"", 0},        {"x17", 0},       {nullptr, 0}};
    for (const auto& c : kCases) EXPECT_EQ(FeatureVersionOf(c.text), c.version) << (c.text ? c.text : "null");
}

// The cases stand on both sides of each change of scheme (12 and 13, 18 and 19, 24 and 25), so a
// limit moved by one fails; 31 shows that the last range is open upwards.
TEST(StartCacheTest, ArchiveSchemeByFeatureVersion) {
    const struct {
        int version;
        ArchiveScheme scheme;
    } kCases[] = {{8, ArchiveScheme::None},
                  {12, ArchiveScheme::None},
                  {13, ArchiveScheme::DynamicAtExit},
                  {18, ArchiveScheme::DynamicAtExit},
                  {19, ArchiveScheme::AutoCreatedDynamic},
                  {24, ArchiveScheme::AutoCreatedDynamic},
                  {25, ArchiveScheme::AotCache},
                  {31, ArchiveScheme::AotCache}};
    for (const auto& c : kCases) EXPECT_EQ(ArchiveSchemeFor(c.version), c.scheme) << c.version;
}

TEST(StartCacheTest, OptionsThatDecideAboutClassSharing) {
    for (const char* option : {"-Xshare:off", "-Xshare:auto", "-XX:SharedArchiveFile=a.jsa",
                               "-XX:ArchiveClassesAtExit=a.jsa", "-XX:+AutoCreateSharedArchive", "-XX:AOTCache=a.aot",
                               "-XX:AOTMode=off", "-XX:+AOTClassLinking", "-XX:-UseSharedSpaces",
                               "-XX:SharedClassListFile=c", "-XX:DumpLoadedClassList=c", "-Xlog:cds", "-Xlog:aot=info",
                               "-Xlog:class+load,cds+dynamic=debug"}) {
        EXPECT_TRUE(DecidesClassSharing(option)) << option;
    }
    // "cds" in a class path must not count: the archive's tags matter only within -Xlog, where
    // "-Xlog:gc" shows that other tags leave the cache on.
    for (const char* option : {"-Xmx1g", "-Xlog:gc", "-XX:+UseG1GC", "-Djava.class.path=cds.jar", "-Xss1m",
                               "-XX:+UnlockDiagnosticVMOptions"}) {
        EXPECT_FALSE(DecidesClassSharing(option)) << option;
    }
}

TEST(StartCacheTest, HashTextIsFnv1a) {
    const uint64_t basis = 14695981039346656037ull;
    EXPECT_EQ(HashText(basis, ""), basis);
    // One step of FNV-1a: the byte is xored into the hash first and the result multiplied by the
    // prime; the other order would give another value.
    EXPECT_EQ(HashText(basis, "a"), 0xaf63dc4c8601ec8cull);
    // Hashing in pieces equals hashing the joined text, so a caller can feed several texts one
    // after another.
    EXPECT_EQ(HashText(HashText(basis, "fo"), "obar"), HashText(basis, "foobar"));
}

// The stem of the application's files, and what changes which of its parts.
class ArchiveStemTest : public testing::Test {
protected:
    void SetUp() override {
        folder = MakeTestTempDirectory("archive-stem");
        WriteTestFile(folder / "jre" / "lib" / "server" / "libjvm.so", "vm");
        WriteTestFile(folder / "app.jar", "jar");
        WriteTestFile(folder / "lib.jar", "lib");
        home = (folder / "jre").string();
        vmLibrary = (folder / "jre" / "lib" / "server" / "libjvm.so").string();
        classPath = (folder / "app.jar").string() + ":" + (folder / "lib.jar").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // {application, key} of the stem.
    std::pair<std::string, std::string> Stem(const StartCacheSubject& subject, const char* version = "17.0.2") {
        // The caller owns the stem, which comes from the C heap: it is copied, then released with
        // free, not delete.
        char* stem = NewArchiveStem(subject, version);
        std::string text = stem;
        std::free(stem);
        EXPECT_TRUE(std::regex_match(text, std::regex("[0-9a-f]{16}-[0-9a-f]{16}"))) << text;
        // The hyphen is at index 16, so the key starts at 17.
        return {text.substr(0, 16), text.substr(17)};
    }
    // The subject only points into the fixture's strings, so these must stay unchanged while it is
    // in use.
    StartCacheSubject Subject() {
        return {"/opt/app/launcher", home.c_str(), vmLibrary.c_str(), classPath.c_str(), nullptr, nullptr};
    }

    std::filesystem::path folder;
    std::string home, vmLibrary, classPath;
};

TEST_F(ArchiveStemTest, TheSameLaunchGivesTheSameStem) { EXPECT_EQ(Stem(Subject()), Stem(Subject())); }

TEST_F(ArchiveStemTest, AnotherLauncherRuntimeOrClassPathIsAnotherApplication) {
    auto base = Stem(Subject());
    StartCacheSubject otherLauncher = Subject();
    otherLauncher.launcherPath = "/opt/other/launcher";
    std::string otherHome = home + "/.";  // the same folder, but another home for a launcher that does not resolve
    StartCacheSubject otherClassPath = Subject();
    // Needs a name of its own: the subject keeps just the pointer, and a temporary's text would be
    // gone before Stem reads it.
    std::string appOnly = (folder / "app.jar").string();
    otherClassPath.classPath = appOnly.c_str();
    StartCacheSubject module = Subject();
    module.moduleName = "jdk.compiler";
    EXPECT_NE(Stem(otherLauncher).first, base.first);
    EXPECT_NE(Stem(otherClassPath).first, base.first);
    EXPECT_NE(Stem(module).first, base.first);
    StartCacheSubject sameHomeByAnotherPath = Subject();
    sameHomeByAnotherPath.runtimeHome = otherHome.c_str();
    EXPECT_EQ(Stem(sameHomeByAnotherPath).first, base.first) << "the home's real path names the runtime";
}

TEST_F(ArchiveStemTest, AChangedJarVmLibraryOrVersionIsANewKeyOfTheSameApplication) {
    auto base = Stem(Subject());
    EXPECT_EQ(Stem(Subject(), "17.0.3").first, base.first);
    EXPECT_NE(Stem(Subject(), "17.0.3").second, base.second);
    // The text grows from 3 to 12 characters, so the key changes by the size even where the file's
    // time is too coarse to show the rewrite.
    WriteTestFile(folder / "lib.jar", "lib, changed");
    auto changedJar = Stem(Subject());
    EXPECT_EQ(changedJar.first, base.first);
    EXPECT_NE(changedJar.second, base.second);
    WriteTestFile(folder / "jre" / "lib" / "server" / "libjvm.so", "another build");
    auto changedVm = Stem(Subject());
    EXPECT_EQ(changedVm.first, base.first);
    // Compared with changedJar, not base: the jar is still the changed one, so the VM library
    // alone accounts for the difference.
    EXPECT_NE(changedVm.second, changedJar.second);
}

}  // namespace
