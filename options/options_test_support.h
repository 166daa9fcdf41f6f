// Helpers shared by the unit tests of the options folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "options/known_vm_table.h"
#include "options/vm_option_list.h"
#include "platform/platform.h"

namespace options_test {

/// A fresh, empty directory below the system's temporary directory.
inline std::filesystem::path MakeTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jlaunch-options-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    EXPECT_NE(mkdtemp(name.data()), nullptr);
    return std::filesystem::path(name.data());
}

/// Writes `content` to `path` as bytes, making its directories.
inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

/// The path of jvm.cfg below the architecture directory of `home`.
inline std::filesystem::path ArchJvmCfg(const std::filesystem::path& home) {
    return home / "lib" / TargetArch() / "jvm.cfg";
}

/// The option strings in the VM option list, in order.
inline std::vector<std::string> VmOptionStrings() {
    std::vector<std::string> strings;
    for (int i = 0; i < VmOptionList.count; i++) strings.push_back(VmOptionList.options[i].optionString);
    return strings;
}

/// Empties the known-VM table and the VM option list.
inline void ResetOptionsState() {
    ReleaseKnownVmTable();
    ResetVmOptionList();
}

/// A JRE home in a temporary directory whose jvm.cfg holds `content`, read
/// into the known-VM table; returns the home.
inline std::filesystem::path LoadTable(const std::string& content) {
    std::filesystem::path home = MakeTempDirectory();
    WriteFile(ArchJvmCfg(home), content);
    ReleaseKnownVmTable();
    LoadKnownVmTable(home.string().c_str());
    return home;
}

}  // namespace options_test
