#include "packaging/jar_discovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// A directory of its own for one test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("jlaunch-jars-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// "a/b" with this platform's directory separator.
std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '/', kDirSeparator);
    return path;
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t end = list.find(kPathListSeparator, start);
        entries.push_back(list.substr(start, end - start));
        if (end == std::string::npos) return entries;
        start = end + 1;
    }
}

std::vector<std::string> VectorOf(int count, ArgumentVector vector) {
    std::vector<std::string> texts;
    for (int index = 0; index < count; ++index) texts.push_back(vector[index]);
    return texts;
}

// ---------------------------------------------------------------------------
// The rewrite for an appended JAR
// ---------------------------------------------------------------------------

struct SelfJarCase {
    std::vector<const char*> commandLine;
    std::vector<std::string> expected;
};

TEST(InsertJarSelfArguments, PutsJarOptionAndOwnNameBehindArgvZero) {
    const SelfJarCase cases[] = {
        {{"myapp.exe", "a", "b"}, {"myapp.exe", "-jar", "myapp.exe", "a", "b"}},
        {{"myapp"}, {"myapp", "-jar", "myapp"}},
        {{"./bin/app", "-jar", ""}, {"./bin/app", "-jar", "./bin/app", "-jar", ""}},
    };
    for (const SelfJarCase& c : cases) {
        std::vector<const char*> vector = c.commandLine;
        vector.push_back(nullptr);
        int count = static_cast<int>(c.commandLine.size());
        ArgumentVector arguments = vector.data();
        InsertJarSelfArguments(&count, &arguments);
        EXPECT_EQ(VectorOf(count, arguments), c.expected) << c.commandLine[0];
        EXPECT_EQ(arguments[count], nullptr);
        EXPECT_EQ(arguments[0], c.commandLine[0]) << "argv[0] is borrowed, not copied";
        EXPECT_EQ(arguments[2], c.commandLine[0]) << "the JAR is argv[0] as given";
    }
}

TEST(InsertJarSelfArguments, KeepsEveryArgumentPastAHundred) {
    std::vector<std::string> texts;
    for (int index = 0; index < 150; ++index) texts.push_back("arg" + std::to_string(index));
    std::vector<const char*> vector = {"app"};
    for (const std::string& text : texts) vector.push_back(text.c_str());
    vector.push_back(nullptr);
    int count = 151;
    ArgumentVector arguments = vector.data();
    InsertJarSelfArguments(&count, &arguments);
    ASSERT_EQ(count, 153);
    for (int index = 0; index < 150; ++index) EXPECT_EQ(arguments[3 + index], texts[index]);
    EXPECT_EQ(arguments[153], nullptr);
}

// The unit-test executable is never patched: its stamp still reads 0, so it
// counts as carrying an appended JAR.
TEST(InsertAppendedJarArguments, UnpatchedExecutableRunsItselfAsJar) {
    ASSERT_EQ(LauncherFileSize, 0u);
    EXPECT_TRUE(HasAppendedJar());
    const char* vector[] = {"tests", "x", nullptr};
    int count = 2;
    ArgumentVector arguments = vector;
    jreDesignator = nullptr;
    InsertAppendedJarArguments(&count, &arguments);
    EXPECT_STREQ(jreDesignator, "1.4.2");
    EXPECT_EQ(VectorOf(count, arguments), (std::vector<std::string>{"tests", "-jar", "tests", "x"}));
}

TEST(LauncherSizeStamp, SizeFollowsTheMarker) {
    const volatile unsigned char* marker = launcherSizeStamp.marker;
    EXPECT_EQ(reinterpret_cast<const volatile unsigned char*>(&launcherSizeStamp.size), marker + 16);
    EXPECT_EQ(&LauncherFileSize, &launcherSizeStamp.size);
}

// ---------------------------------------------------------------------------
// File sizes
// ---------------------------------------------------------------------------

TEST(FileSizeOf, GivesTheLow32BitsOrAllOnes) {
    TempDir dir;
    const std::pair<size_t, uint32_t> sizes[] = {{0, 0}, {1, 1}, {69632, 69632}};
    for (const auto& [size, expected] : sizes) {
        fs::path file = dir.path / ("f" + std::to_string(size));
        WriteFile(file, std::string(size, 'x'));
        EXPECT_EQ(FileSizeOf(file.string().c_str()), expected);
    }
    EXPECT_EQ(FileSizeOf((dir.path / "missing").string().c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(FileSizeOf(""), 0xFFFFFFFFu);
}

TEST(FileSizeOf, DropsTheHighPartOfALargeFile) {
    TempDir dir;
    fs::path file = dir.path / "big";
    WriteFile(file, "");
    std::error_code error;
    fs::resize_file(file, (uint64_t{1} << 32) + 7, error);  // sparse: no data written
    if (error) GTEST_SKIP() << "cannot make a 4 GiB sparse file here: " << error.message();
    EXPECT_EQ(FileSizeOf(file.string().c_str()), 7u);
}

// ---------------------------------------------------------------------------
// The JAR list
// ---------------------------------------------------------------------------

struct DirectoryCase {
    const char* programPath;
    const char* expectedList;
};

TEST(JarsPath, DirectoryComesFromArgvZero) {
    const DirectoryCase cases[] = {
        {"/no/such/dir/myapp", "/no/such/dir/patch.jar"},
        {"/no/such/dir/", "/no/such/dir/patch.jar"},
        {"no-such-dir/sub/myapp.exe", "no-such-dir/sub/patch.jar"},
        // No separator: the whole argv[0] is the directory.
        {"jlaunch-no-such-program", "jlaunch-no-such-program/patch.jar"},
        // The first character is never taken as the separator.
        {"/jlaunch-no-such-program", "/jlaunch-no-such-program/patch.jar"},
    };
    for (const DirectoryCase& c : cases) {
        BuildJarsPath(Native(c.programPath).c_str());
        EXPECT_EQ(JarsPathText(), Native(c.expectedList)) << c.programPath;
    }
}

TEST(JarsPath, ListsPatchJarFirstThenEveryMatchUnfiltered) {
    TempDir dir;
    for (const char* name : {"a.jar", "patch.jar", "B.JAR", "notes.txt", "x.jarx", "jar"}) {
        WriteFile(dir.path / name, "");
    }
    fs::create_directory(dir.path / "lib.jar");
    std::string directory = dir.path.string();
    BuildJarsPath((directory + kDirSeparator + "myapp").c_str());

    std::vector<std::string> entries = SplitList(JarsPathText());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], directory + kDirSeparator + "patch.jar");
    std::vector<std::string> found(entries.begin() + 1, entries.end());
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected;
    for (const char* name : {"B.JAR", "a.jar", "lib.jar", "patch.jar"}) {
        expected.push_back(directory + kDirSeparator + name);
    }
    EXPECT_EQ(found, expected);
}

TEST(JarsPath, DirectoryWithoutJarsGivesPatchJarAlone) {
    TempDir dir;
    WriteFile(dir.path / "readme.txt", "");
    std::string directory = dir.path.string();
    BuildJarsPath((directory + kDirSeparator + "myapp").c_str());
    EXPECT_EQ(JarsPathText(), directory + kDirSeparator + "patch.jar");
}

TEST(JarsPath, ListsAManyJarDirectoryWhole) {
    TempDir dir;
    std::vector<std::string> names;
    for (int index = 0; index < 700; ++index) {
        char name[64];
        std::snprintf(name, sizeof name, "library-with-a-long-name-%04d.jar", index);
        names.push_back(name);
        WriteFile(dir.path / name, "");
    }
    std::string directory = dir.path.string();
    BuildJarsPath((directory + kDirSeparator + "myapp").c_str());
    std::string list = JarsPathText();
    EXPECT_GT(list.size(), 20000u);
    std::vector<std::string> entries = SplitList(list);
    ASSERT_EQ(entries.size(), 701u);
    std::vector<std::string> found(entries.begin() + 1, entries.end());
    std::sort(found.begin(), found.end());
    for (int index = 0; index < 700; ++index) {
        EXPECT_EQ(found[index], directory + kDirSeparator + names[index]);
    }
}

TEST(JarsPath, TakesAnArgvZeroPastAThousandCharacters) {
    TempDir dir;
    fs::path deep = dir.path;
    for (int level = 0; level < 5; ++level) deep /= std::string(220, static_cast<char>('a' + level));
    fs::create_directories(deep);
    WriteFile(deep / "app.jar", "");
    std::string directory = deep.string();
    ASSERT_GT(directory.size(), 1000u);
    BuildJarsPath((directory + kDirSeparator + "myapp").c_str());
    EXPECT_EQ(JarsPathText(), directory + kDirSeparator + "patch.jar" + kPathListSeparator +
                                  directory + kDirSeparator + "app.jar");
}

// The list is made when it is first asked for, from the path recorded by
// BuildJarsPath, and kept from then on.
TEST(JarsPath, IsListedOnFirstNeedAndKept) {
    TempDir dir;
    std::string directory = dir.path.string();
    BuildJarsPath((directory + kDirSeparator + "myapp").c_str());
    EXPECT_EQ(jarsPath, nullptr);
    WriteFile(dir.path / "late.jar", "");
    const char* list = JarsPathText();
    EXPECT_EQ(list, directory + kDirSeparator + "patch.jar" + kPathListSeparator + directory +
                        kDirSeparator + "late.jar");
    EXPECT_EQ(jarsPath, list);
    WriteFile(dir.path / "later.jar", "");
    EXPECT_EQ(JarsPathText(), list);
}

}  // namespace
