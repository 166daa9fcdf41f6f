// For unit tests: a registry file that JLAUNCH_REGISTRY_FILE names during one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

/// Points JLAUNCH_REGISTRY_FILE at a fresh file for the length of one test,
/// and takes the variable away again afterwards.
class RegistryFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("JLAUNCH_REGISTRY_FILE");
        for (const std::string& name : fileNames_) std::remove(name.c_str());
    }

    /// Writes `content` as a registry file and names it in the variable. Each
    /// call writes a file of its own name: a file rewritten in place within
    /// one tick of the file system's clock, at the same size, would look
    /// unchanged to the registry, which keeps what it read while a file stays so.
    void UseRegistryFile(const std::string& content) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = ::testing::TempDir() + "jlaunch_" + test->test_suite_name() + "_" + test->name() + "_" +
                           std::to_string(fileNames_.size()) + ".reg";
        fileNames_.push_back(name);
        FILE* file = std::fopen(name.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        setenv("JLAUNCH_REGISTRY_FILE", name.c_str(), 1);
    }

    /// No registry at all.
    void UseNoRegistry() { unsetenv("JLAUNCH_REGISTRY_FILE"); }

private:
    std::vector<std::string> fileNames_;
};

/// The JavaSoft keys: the current version and the lines of its subkey.
inline std::string JavaSoftRegistry(const std::string& currentVersionLine, const std::string& versionKey,
                                    const std::string& versionLines) {
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment]\n" +
           currentVersionLine + "\n\n[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment\\" +
           versionKey + "]\n" + versionLines;
}
