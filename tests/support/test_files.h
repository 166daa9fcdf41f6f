// For unit tests: files laid out on disk for the code under test to read.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace test_files_detail {

/// The folders that MakeTestTempDirectory made in this test program, removed
/// with everything in them when the program ends, so that a test leaves
/// nothing in the temporary folder whether or not it removes its own. A
/// child process that the program forks removes nothing of its parent's.
class MadeTempDirectories {
public:
    void add(const std::filesystem::path& path) { paths_.push_back(path); }
    ~MadeTempDirectories() {
        if (getpid() != owner_) return;
        for (const std::filesystem::path& path : paths_) {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    }

private:
    pid_t owner_ = getpid();
    std::vector<std::filesystem::path> paths_;
};

inline MadeTempDirectories& TempDirectoriesMade() {
    static MadeTempDirectories made;
    return made;
}

}  // namespace test_files_detail

/// A fresh, empty folder below the system's temporary folder, named after
/// `stem`; it is removed with what it holds when the test program ends.
inline std::filesystem::path MakeTestTempDirectory(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    EXPECT_NE(mkdtemp(name.data()), nullptr) << pattern;
    test_files_detail::TempDirectoriesMade().add(name.data());
    return std::filesystem::path(name.data());
}

/// Creates `path` and the folders above it that are missing.
inline void MakeTestDirectories(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    ASSERT_FALSE(error) << path << ": " << error.message();
}

/// Writes `bytes` to `path` as they are, creating its folders first.
inline void WriteTestFile(const std::filesystem::path& path, const std::string& bytes) {
    MakeTestDirectories(path.parent_path());
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size()) << path;
    std::fclose(file);
}
