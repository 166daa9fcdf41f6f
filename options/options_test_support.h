// Helpers shared by the unit tests of the options folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/launch_types.h"
#include "runtime/known_vm_table.h"
#include "options/vm_option_list.h"
#include "platform/platform.h"
#include "runtime/runtime_layout.h"
#include "tests/support/test_files.h"

namespace options_test {

/// A fresh, empty directory below the system's temporary directory.
inline std::filesystem::path MakeTempDirectory() { return MakeTestTempDirectory("jlaunch-options"); }

/// Writes `content` to `path` as bytes, making its directories.
inline void WriteFile(const std::filesystem::path& path, const std::string& content) { WriteTestFile(path, content); }

/// The path of jvm.cfg below the architecture directory of `home`.
inline std::filesystem::path ArchJvmCfg(const std::filesystem::path& home) {
    return home / "lib" / kTargetArch / "jvm.cfg";
}

/// The option strings in a VM option list, in order.
inline std::vector<std::string> VmOptionStrings(const VmOptionList& list) {
    std::vector<std::string> strings;
    for (int i = 0; i < list.count; i++) strings.push_back(list.options[i].optionString);
    return strings;
}

/// The argument vector of a launch: "prog", then `rows` (the packaging's),
/// then `commandLine`, null-terminated. `texts` and `pointers` hold it
/// for as long as the caller keeps them.
inline Arguments MakeProgramArguments(const std::vector<std::string>& rows, const std::vector<std::string>& commandLine,
                                      std::vector<std::string>* texts, std::vector<const char*>* pointers) {
    *texts = {"prog"};
    texts->insert(texts->end(), rows.begin(), rows.end());
    texts->insert(texts->end(), commandLine.begin(), commandLine.end());
    pointers->clear();
    for (const std::string& text : *texts) pointers->push_back(text.c_str());
    pointers->push_back(nullptr);
    return {static_cast<int>(texts->size()), pointers->data()};
}

/// The known-VM table of a JRE home in a temporary directory whose jvm.cfg
/// holds `content`.
inline KnownVmTable LoadTable(const std::string& content) {
    std::filesystem::path home = MakeTempDirectory();
    WriteFile(ArchJvmCfg(home), content);
    KnownVmTable table;
    EXPECT_FALSE(LoadKnownVmTable(home.string().c_str(), &table).failed);
    return table;
}

}  // namespace options_test
