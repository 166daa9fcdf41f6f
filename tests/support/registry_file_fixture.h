// For unit tests: a registry file that JLAUNCH_REGISTRY_FILE names during one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

/// Points JLAUNCH_REGISTRY_FILE at a fresh file for the length of one test,
/// and takes the variable away again afterwards.
class RegistryFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("JLAUNCH_REGISTRY_FILE");
        if (!fileName_.empty()) std::remove(fileName_.c_str());
    }

    /// Writes `content` as the registry file and names it in the variable.
    void UseRegistryFile(const std::string& content) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        fileName_ = ::testing::TempDir() + "jlaunch_" + test->test_suite_name() + "_" + test->name() + ".reg";
        FILE* file = std::fopen(fileName_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        setenv("JLAUNCH_REGISTRY_FILE", fileName_.c_str(), 1);
    }

    /// No registry at all.
    void UseNoRegistry() { unsetenv("JLAUNCH_REGISTRY_FILE"); }

private:
    std::string fileName_;
};

/// The JavaSoft keys: the current version and the lines of its subkey.
inline std::string JavaSoftRegistry(const std::string& currentVersionLine, const std::string& versionKey,
                                    const std::string& versionLines) {
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment]\n" +
           currentVersionLine + "\n\n[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment\\" +
           versionKey + "]\n" + versionLines;
}
