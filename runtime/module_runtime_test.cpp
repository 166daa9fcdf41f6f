/*
 * Runs the module checks against runtime homes laid out on disk. Each test makes its own temporary
 * directory, adds files to it and checks how the answer changes as the home grows. Only the
 * presence of the image and the text of the release file matter here, so a few bytes stand for a
 * real runtime.
 */
#include "runtime/module_runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(RuntimeHasModules, OnlyAHomeWithTheModulesImage) {
    std::string pattern = (std::filesystem::temp_directory_path() / "jlaunch-modules-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so from here on the pattern is the
    // path of the new directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path home(pattern);
    EXPECT_FALSE(RuntimeHasModules(home.string().c_str()));
    std::filesystem::create_directories(home / "lib");
    std::ofstream(home / "lib" / "rt.jar") << "classic";
    EXPECT_FALSE(RuntimeHasModules(home.string().c_str())) << "a runtime before Java 9";
    std::ofstream(home / "lib" / "modules") << "image";
    EXPECT_TRUE(RuntimeHasModules(home.string().c_str()));
    // A home that does not exist is answered like one without the image.
    EXPECT_FALSE(RuntimeHasModules((home / "elsewhere").string().c_str()));
    std::filesystem::remove_all(home);
}

TEST(RequireModuleRuntime, NamesTheRuntimeAndTheOption) {
    std::string pattern = (std::filesystem::temp_directory_path() / "jlaunch-modules-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    StepOutcome refused = RequireModuleRuntime(pattern.c_str(), "--add-modules=x");
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(refused.status, kExitFailure);
    EXPECT_EQ(std::string(refused.message),
              "Error: the Java runtime " + pattern + " is older than Java 9 and has no modules (--add-modules=x)");
    std::filesystem::create_directories(std::filesystem::path(pattern) / "lib");
    std::ofstream(std::filesystem::path(pattern) / "lib" / "modules") << "image";
    // The same home now passes: the image decides, and the option serves only for the message.
    EXPECT_FALSE(RequireModuleRuntime(pattern.c_str(), "-m").failed);
    std::filesystem::remove_all(pattern);
}

TEST(RuntimeFeatureRelease, ComesFromTheReleaseFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "jlaunch-modules-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path home(pattern);
    EXPECT_EQ(RuntimeFeatureRelease(pattern.c_str()), 0) << "neither: the classic rules";
    std::filesystem::create_directories(home / "lib");
    std::ofstream(home / "lib" / "modules") << "image";
    EXPECT_EQ(RuntimeFeatureRelease(pattern.c_str()), 0) << "modules, but no version";
    const struct {
        const char* line;
        int release;
    } cases[] = {{"JAVA_VERSION=\"25.0.1\"\n", 25}, {"JAVA_VERSION=\"17\"\n", 17}, {"JAVA_VERSION=\"1.8.0_392\"\n", 8},
                 {"JAVA_VERSION=\"22-ea\"\n", 22}, {"JAVA_VERSION=\"unknown\"\n", 0}};
    for (const auto& c : cases) {
        // The temporary stream truncates the file of the case before and closes at the end of the
        // statement, so the whole text is written before it is read. The first line shows that the
        // version need not come first.
        std::ofstream(home / "release") << "IMPLEMENTOR=\"x\"\n" << c.line;
        EXPECT_EQ(RuntimeFeatureRelease(pattern.c_str()), c.release) << c.line;
    }
    std::filesystem::remove_all(home);
}

}  // namespace
