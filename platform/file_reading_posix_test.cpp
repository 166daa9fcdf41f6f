// Opening files for reading without waiting, reading them as text, and
// loading libraries with the reason for a failure (POSIX).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/test_files.h"

namespace {

/// A fresh directory for one test, removed with what it holds afterwards.
class ScratchDirectory : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time apart. mkdir fails
    // on a directory that exists already, so a leftover one stops the test instead of mixing its
    // files in.
    void SetUp() override {
        directory_ = ::testing::TempDir() + "jlaunch_files_" + std::to_string(getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(mkdir(directory_.c_str(), 0755), 0) << directory_;
    }

    void TearDown() override {
        // The last made first, so that a folder is empty when its turn comes.
        for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
            if (std::remove(entry->c_str()) != 0) rmdir(entry->c_str());
        }
        // This succeeds only on an empty directory: whatever a test makes without registering it
        // through PathOf stays behind and keeps the directory too.
        rmdir(directory_.c_str());
    }

    /// The path of `name` in the directory; it is removed after the test.
    std::string PathOf(const char* name) {
        // Recorded before the caller creates anything, so an assertion that ends the test early
        // still leaves the entry to TearDown. A folder must be registered before what it holds,
        // because removal runs backwards.
        entries_.push_back(directory_ + "/" + name);
        return entries_.back();
    }

    std::string WriteFile(const char* name, const std::string& content) {
        std::string path = PathOf(name);
        WriteTestFile(path, content);
        return path;
    }

    std::string directory_;
    std::vector<std::string> entries_;
};

using OpenFile = ScratchDirectory;

TEST_F(OpenFile, RegularFileOpens) {
    std::string path = WriteFile("plain.txt", "text\n");
    FileOpenFailure failure;
    FILE* file = OpenFileForReading(path.c_str(), FileReadMode::Text, &failure);
    ASSERT_NE(file, nullptr);
    char line[16] = {};
    EXPECT_NE(std::fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "text\n");
    std::fclose(file);
}

// One path that must not open: `missing` tells a path that leads to nothing from one that exists
// but is refused, and `reason` is compared as text.
struct RefusedCase {
    const char* what;
    std::string path;
    bool missing;
    const char* reason;
};

TEST_F(OpenFile, AnythingButAnExistingRegularFileIsRefusedAtOnce) {
    std::string fifo = PathOf("pipe.vuze");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string directory = PathOf("folder.vuze");
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    std::string loop = PathOf("loop.vuze");
    // A link to itself never resolves, so the system gives up with ELOOP; that is not counted as
    // missing, unlike the dangling link below.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    std::string dangling = PathOf("dangling.vuze");
    ASSERT_EQ(symlink((directory_ + "/nowhere").c_str(), dangling.c_str()), 0);
    std::string plain = WriteFile("plain", "x");

    // A FIFO without a writer would keep a plain open waiting forever.
    const RefusedCase cases[] = {
        {"FIFO", fifo, false, kNotRegularFileReason},
        {"directory", directory, false, kNotRegularFileReason},
        {"character device", "/dev/null", false, kNotRegularFileReason},
        {"symbolic link loop", loop, false, std::strerror(ELOOP)},
        {"dangling symbolic link", dangling, true, std::strerror(ENOENT)},
        {"missing file", directory_ + "/absent.vuze", true, std::strerror(ENOENT)},
        {"below a file", plain + "/absent.vuze", true, std::strerror(ENOTDIR)},
    };
    // Both ways of opening must refuse each path; the failure details are checked only for
    // OpenFileForReading, which takes a place to put them. In "below a file" a regular file stands
    // where a folder should, and ENOTDIR counts as missing just as ENOENT does.
    for (const RefusedCase& test : cases) {
        FileOpenFailure failure;
        EXPECT_EQ(OpenFileForReading(test.path.c_str(), FileReadMode::Text, &failure), nullptr) << test.what;
        EXPECT_EQ(failure.missing, test.missing) << test.what;
        EXPECT_STREQ(failure.reason, test.reason) << test.what;
        EXPECT_EQ(OpenTextFile(test.path.c_str()), nullptr) << test.what;
    }
}

TEST_F(OpenFile, UnreadableFileGivesTheSystemsReason) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    std::string path = WriteFile("secret.vuze", "1.4\n");
    // Taking all permissions from the file does not hinder TearDown, since removing a file needs
    // write permission on its folder only.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    FileOpenFailure failure;
    EXPECT_EQ(OpenFileForReading(path.c_str(), FileReadMode::Text, &failure), nullptr);
    // The file exists, so a caller must be able to tell this refusal from an absent file.
    EXPECT_FALSE(failure.missing);
    EXPECT_STREQ(failure.reason, std::strerror(EACCES));
}

// ---- Reading text ----------------------------------------------------------

struct TextCase {
    const char* what;
    std::string content;
    std::vector<std::string> reads;  // what each read gives, in order, until the end
};

// Each case is written to a file and read back piece by piece until ReadTextLine returns false.
// Only a CR directly before LF is dropped, so "a\rb\n\r" keeps both of its CRs, and whatever
// follows a Ctrl-Z is never delivered.
TEST_F(OpenFile, TextReadsAsWindowsTextModeReadsIt) {
    const TextCase cases[] = {
        {"CR LF as LF", "a\r\nb\r\n", {"a\n", "b\n"}},
        {"lone CR stays", "a\rb\n\r", {"a\rb\n", "\r"}},
        {"Ctrl-Z ends the text",
         "a\nb\x1A"
         "c\nd\n",
         {"a\n", "b"}},
        {"Ctrl-Z at the start",
         "\x1A"
         "a\n",
         {}},
        {"Ctrl-Z after CR", "a\r\x1A\n", {"a\r"}},
        {"Ctrl-Z as the last byte", "a\r\n\x1A", {"a\n"}},
        {"long line in pieces", "abcdefghij\n", {"abcdefg", "hij\n"}},
    };
    for (const TextCase& test : cases) {
        std::string path = WriteFile("text.txt", test.content);
        FILE* file = OpenTextFile(path.c_str());
        ASSERT_NE(file, nullptr);
        std::vector<std::string> reads;
        // Small on purpose: with room for seven characters and the terminator, "abcdefghij\n"
        // arrives as "abcdefg" and then "hij\n", and no character is lost between the pieces.
        FixedText<8> line;
        while (ReadTextLine(line, file)) {
            reads.emplace_back(line.text());
            // Keeps a reader that never reports the end from looping forever; the longest expected
            // list has two reads.
            ASSERT_LT(reads.size(), 10u) << test.what;
        }
        EXPECT_EQ(reads, test.reads) << test.what;
        // This matters most after a Ctrl-Z in the middle, where "c\nd\n" is still unread in the
        // file and a further read must not bring it up.
        EXPECT_FALSE(ReadTextLine(line, file)) << test.what << ": the end stays the end";
        std::fclose(file);
        // WriteFile registers the same path again in each turn, so the entry is taken back
        // together with the file. If an assertion ends the test before this, TearDown still finds
        // the entry.
        entries_.pop_back();
        std::remove(path.c_str());
    }
}

// ---- Loading libraries -----------------------------------------------------

using LoadLibrary = ScratchDirectory;

// Opening a FIFO for reading waits for a writer, and none ever comes here, so the refusal has to
// come before the loader opens the path; a wrong order would show as a hanging test.
TEST_F(LoadLibrary, FifoIsRefusedWithoutWaiting) {
    std::string fifo = PathOf("libjvm.so");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const char* reason = nullptr;
    EXPECT_EQ(LoadDynamicLibrary(fifo.c_str(), &reason), nullptr);
    EXPECT_EQ(std::string(reason), fifo + ": not a regular file");
}

TEST_F(LoadLibrary, FailureGivesTheLoadersReason) {
    // At 101 bytes the file is longer than an ELF header (64 bytes on 64-bit systems), so the
    // loader objects to the header's content and not to a file that is too short.
    std::string text = WriteFile("libjvm.so", std::string(100, 'x') + "\n");
    const char* reason = nullptr;
    EXPECT_EQ(LoadDynamicLibrary(text.c_str(), &reason), nullptr);
    EXPECT_EQ(std::string(reason), text + ": invalid ELF header");
}

// The reason is a text of its own length: a library in a deep folder is
// named whole, however long its path.
TEST_F(LoadLibrary, ReasonOfAnyLengthIsWhole) {
    std::string folder = std::string(200, 'd');
    std::string path;
    for (int level = 0; level < 6; level++) {
        // PathOf puts the directory in front of what it is given, so the directory and its slash
        // are first cut off the previous level's path. Outer folders are registered first and
        // therefore removed last.
        path = PathOf((path.empty() ? folder : path.substr(directory_.size() + 1) + "/" + folder).c_str());
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    std::string library = WriteFile((path.substr(directory_.size() + 1) + "/libjvm.so").c_str(), std::string(100, 'x') + "\n");
    // Proves that the path is as long as the test needs: six levels of 200 characters and a slash
    // already make 1206. Each single name stays below the usual limit of 255.
    ASSERT_GT(library.size(), 1200u);
    const char* reason = nullptr;
    EXPECT_EQ(LoadDynamicLibrary(library.c_str(), &reason), nullptr);
    EXPECT_EQ(std::string(reason), library + ": invalid ELF header");
}

}  // namespace
