#include "runtime/module_runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(RuntimeHasModules, OnlyAHomeWithTheModulesImage) {
    std::string pattern = (std::filesystem::temp_directory_path() / "jlaunch-modules-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path home(pattern);
    EXPECT_FALSE(RuntimeHasModules(home.string().c_str()));
    std::filesystem::create_directories(home / "lib");
    std::ofstream(home / "lib" / "rt.jar") << "classic";
    EXPECT_FALSE(RuntimeHasModules(home.string().c_str())) << "a runtime before Java 9";
    std::ofstream(home / "lib" / "modules") << "image";
    EXPECT_TRUE(RuntimeHasModules(home.string().c_str()));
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
    EXPECT_FALSE(RequireModuleRuntime(pattern.c_str(), "-m").failed);
    std::filesystem::remove_all(pattern);
}

}  // namespace
