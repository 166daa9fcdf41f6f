// The POSIX registry: keys and values of the file named by JLAUNCH_REGISTRY_FILE.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/registry_posix.h"
#include "tests/support/registry_file_fixture.h"
#include "tests/support/test_files.h"

namespace {

// The tests write a small REGEDIT4 text, have the environment variable name it, and check what the
// registry calls return for it. Most go through CanOpen, which only tells whether a key is there,
// or Subkeys, which gathers an enumeration. The reading kept between calls is shared by the whole
// process, so the tests of it first open a key to fill it, then change the file with its size and
// modification time under control. Handles opened in a test are closed in it, since each one holds
// the keys of its reading.
constexpr const char* kJavaSoftFile =
    "REGEDIT4\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment]\n"
    "\"CurrentVersion\"=\"1.4\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment\\1.4]\n"
    "\"JavaHome\"=\"C:\\\\jre\"\n"
    "\"Bin\"=hex:01,02,03\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Elsewhere]\n"
    "\"JavaHome\"=\"D:\\\\other\"\n";

using PosixRegistry = RegistryFileTest;

// Closes the key at once, so a probe leaves no handle holding the document. An empty subkey adds
// nothing to the parent's path, so it looks up the parent itself again.
bool CanOpen(RegistryKey parent, const char* subkey) {
    RegistryKey key = nullptr;
    if (!OpenRegistryKey(parent, subkey, &key)) return false;
    CloseRegistryKey(key);
    return true;
}

TEST_F(PosixRegistry, OpensKeysOfTheFileBelowTheLocalMachineRoot) {
    UseRegistryFile(kJavaSoftFile);
    RegistryKey root = LocalMachineKey();
    EXPECT_TRUE(CanOpen(root, "Software\\JavaSoft\\Java Runtime Environment"));
    // Key names match without regard to case.
    EXPECT_TRUE(CanOpen(root, "software\\javasoft\\JAVA RUNTIME ENVIRONMENT\\1.4"));
    // No header names this key by itself; it exists because longer paths pass through it.
    EXPECT_TRUE(CanOpen(root, "Software\\JavaSoft"));
    EXPECT_FALSE(CanOpen(root, "Software\\JavaSoft\\Java Runtime Environment\\1.3"));
    EXPECT_FALSE(CanOpen(root, "Software\\Elsewhere"));  // under another root
    // The root's own path is put in front, so this looks up
    // HKEY_LOCAL_MACHINE\HKEY_LOCAL_MACHINE\Software, which the file does not have.
    EXPECT_FALSE(CanOpen(root, "HKEY_LOCAL_MACHINE\\Software"));
}

TEST_F(PosixRegistry, OpensSubkeysOfAnOpenKey) {
    UseRegistryFile(kJavaSoftFile);
    RegistryKey jre = nullptr;
    ASSERT_TRUE(OpenRegistryKey(LocalMachineKey(), "Software\\JavaSoft\\Java Runtime Environment", &jre));
    // The name is joined to the path of the open key and looked up in the keys that handle holds;
    // the file is not consulted again.
    EXPECT_TRUE(CanOpen(jre, "1.4"));
    EXPECT_FALSE(CanOpen(jre, "1.5"));
    CloseRegistryKey(jre);
}

TEST_F(PosixRegistry, ReportsTypeAndSizeThenCopiesTheData) {
    UseRegistryFile(kJavaSoftFile);
    RegistryKey key = nullptr;
    ASSERT_TRUE(OpenRegistryKey(LocalMachineKey(), "Software\\JavaSoft\\Java Runtime Environment\\1.4", &key));
    uint32_t type = 0;
    uint32_t size = 0;
    // With null data the incoming size is not compared with anything, so 0 is fine here; the call
    // only reports.
    ASSERT_TRUE(QueryRegistryValue(key, "JavaHome", &type, nullptr, &size));
    EXPECT_EQ(type, kRegistryStringType);
    EXPECT_EQ(size, 7u);  // "C:\jre" and its zero
    char data[16];
    // The filler shows afterwards which bytes the query wrote.
    std::memset(data, 'Z', sizeof data);
    uint32_t copied = sizeof data;
    // `copied` goes in as the room available, 16, and comes out as the bytes stored, 7. The
    // value's name is in another case than in the file.
    ASSERT_TRUE(QueryRegistryValue(key, "javahome", &type, data, &copied));
    EXPECT_EQ(copied, 7u);
    // Both strings are built with an explicit length, as the value's zero would otherwise end the
    // comparison before the eighth byte, which must still be Z.
    EXPECT_EQ(std::string(data, 8), std::string("C:\\jre\0Z", 8));  // nothing written past the value
    ASSERT_TRUE(QueryRegistryValue(key, "Bin", &type, nullptr, &size));
    EXPECT_EQ(type, 3u);
    // The bytes 01, 02, 03 are counted as they stand; no terminating zero is added to them.
    EXPECT_EQ(size, 3u);
    EXPECT_FALSE(QueryRegistryValue(key, "MicroVersion", &type, nullptr, &size));
    CloseRegistryKey(key);
}

TEST_F(PosixRegistry, TooSmallABufferFailsAndTellsTheSizeNeeded) {
    UseRegistryFile(kJavaSoftFile);
    RegistryKey key = nullptr;
    ASSERT_TRUE(OpenRegistryKey(LocalMachineKey(), "Software\\JavaSoft\\Java Runtime Environment\\1.4", &key));
    char data[8];
    std::memset(data, 'Z', sizeof data);
    uint32_t type = 0;
    // One byte short of the 7 stored: room for the letters but not for their zero. The array
    // itself has 8 bytes, so it is the size passed in that must be respected.
    uint32_t size = 6;
    EXPECT_FALSE(QueryRegistryValue(key, "JavaHome", &type, data, &size));
    EXPECT_EQ(size, 7u);
    // A failed query copies nothing, not even the part that would fit.
    EXPECT_EQ(std::string(data, sizeof data), std::string(sizeof data, 'Z'));
    CloseRegistryKey(key);
}

TEST_F(PosixRegistry, AnOpenKeyKeepsTheFileAsItWasWhenOpened) {
    UseRegistryFile(kJavaSoftFile);
    RegistryKey key = nullptr;
    ASSERT_TRUE(OpenRegistryKey(LocalMachineKey(), "Software\\JavaSoft\\Java Runtime Environment", &key));
    // The open handle still counts as a holder of the first document, so replacing the kept
    // reading does not free it.
    UseRegistryFile("REGEDIT4\n");
    uint32_t type = 0;
    uint32_t size = 0;
    EXPECT_TRUE(QueryRegistryValue(key, "CurrentVersion", &type, nullptr, &size));
    EXPECT_TRUE(CanOpen(key, "1.4"));
    CloseRegistryKey(key);
    // A key opened from the root now sees the new file.
    EXPECT_FALSE(CanOpen(LocalMachineKey(), "Software\\JavaSoft"));
}

// ---- The kept reading ----------------------------------------------------

// Two registry files of the same size with a key each.
constexpr const char* kAlphaFile = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Alpha]\n";
// Alpha and Bravo have five letters each, so the size cannot tell the two files apart, and a test
// can vary the other marks one by one.
constexpr const char* kBravoFile = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Bravo]\n";

/// Gives the file the modification time `modified`, its access time left as it is.
void SetModified(const std::string& path, const timespec& modified) {
    // The first entry is the access time and the second the modification time, the order utimensat
    // expects.
    timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

/// How the registry file changes once a key has been opened from it.
enum class FileChange {
    InPlaceSameSizeAndTime,  ///< rewritten, its size and modification time as before
    // Fails if only whole seconds are compared.
    ModifiedOneNanosecondLater,
    OtherSize,
    ReplacedByAnotherFile,  ///< same size and modification time, another inode
    NamedByAnotherPath,     ///< a hard link: the same file, under another name
};

// One way of changing the file and whether it must be noticed. `what` names the case in failure
// messages, since all cases run in one test.
struct KeptReadingCase {
    const char* what;
    FileChange change;
    bool readAfresh;  ///< whether a key opened from the root sees the new keys
};

const KeptReadingCase kKeptReadingCases[] = {
    {"unchanged size and time", FileChange::InPlaceSameSizeAndTime, false},
    {"modified 1 ns later", FileChange::ModifiedOneNanosecondLater, true},
    {"other size", FileChange::OtherSize, true},
    {"replaced by another file", FileChange::ReplacedByAnotherFile, true},
    {"named by another path", FileChange::NamedByAnotherPath, true},
};

TEST_F(PosixRegistry, TheFileIsReadAgainOnlyWhenItsPathOrItsStateChanged) {
    for (const KeptReadingCase& testCase : kKeptReadingCases) {
        UseRegistryFile(kAlphaFile);
        std::string path = std::getenv("JLAUNCH_REGISTRY_FILE");
        RegistryKey kept = nullptr;
        // Opening from the root fills the kept reading with Alpha; the handle stays open across
        // the change to show that it is unaffected.
        ASSERT_TRUE(OpenRegistryKey(LocalMachineKey(), "Software\\Alpha", &kept)) << testCase.what;
        struct stat before;
        // Taken before the file is written again, so that the modification time can be put back
        // exactly.
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        std::string other = path + ".other";
        switch (testCase.change) {
            case FileChange::InPlaceSameSizeAndTime:
                // The same file gets new text, and with its time restored nothing compared
                // differs. The old keys are therefore expected, which proves that the file was not
                // read again.
                WriteTestFile(path, kBravoFile);
                SetModified(path, before.st_mtim);
                break;
            case FileChange::ModifiedOneNanosecondLater: {
                WriteTestFile(path, kBravoFile);
                timespec later = before.st_mtim;
                // Nanoseconds must stay below 1000000000, so 999999999 carries over to the next
                // second with 0.
                if (++later.tv_nsec == 1000000000) later = timespec{later.tv_sec + 1, 0};
                SetModified(path, later);
                break;
            }
            case FileChange::OtherSize:
                // The added line break makes the file one byte longer without adding a key; the
                // time is restored so that the size alone differs.
                WriteTestFile(path, std::string(kBravoFile) + "\n");
                SetModified(path, before.st_mtim);
                break;
            case FileChange::ReplacedByAnotherFile:
                // The second file exists beside the first before it is renamed over it, so the two
                // cannot share an inode.
                WriteTestFile(other, kBravoFile);
                SetModified(other, before.st_mtim);
                ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
                break;
            case FileChange::NamedByAnotherPath:
                // Both names lead to one inode, so the text and time set through `path` show under
                // `other` too. Only the path differs from the kept reading.
                ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
                WriteTestFile(path, kBravoFile);
                SetModified(path, before.st_mtim);
                setenv("JLAUNCH_REGISTRY_FILE", other.c_str(), 1);
                break;
        }
        EXPECT_EQ(CanOpen(LocalMachineKey(), "Software\\Bravo"), testCase.readAfresh) << testCase.what;
        // Each file has one of the two keys, so exactly one of these opens; finding both or
        // neither would be a failure.
        EXPECT_EQ(CanOpen(LocalMachineKey(), "Software\\Alpha"), !testCase.readAfresh) << testCase.what;
        // The key opened before keeps the keys it was opened from.
        EXPECT_TRUE(CanOpen(kept, "")) << testCase.what;
        CloseRegistryKey(kept);
        // Clears the hard link. In the other cases nothing has this name by now, and the failed
        // removal does not matter.
        std::remove(other.c_str());
    }
}

TEST_F(PosixRegistry, AForgottenReadingIsReadAfreshAndOpenKeysKeepTheirs) {
    UseRegistryFile(kAlphaFile);
    std::string path = std::getenv("JLAUNCH_REGISTRY_FILE");
    RegistryKey kept = nullptr;
    ASSERT_TRUE(OpenRegistryKey(LocalMachineKey(), "Software\\Alpha", &kept));
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    WriteTestFile(path, kBravoFile);
    // With size and time unchanged the Alpha keys would still be served; only the call that
    // follows makes Bravo visible.
    SetModified(path, before.st_mtim);
    ForgetRegistryFileReading();
    EXPECT_TRUE(CanOpen(LocalMachineKey(), "Software\\Bravo"));
    // The reading had two holders, the kept reading and this handle. Forgetting took away one, so
    // the document lives until the handle is closed.
    EXPECT_TRUE(CanOpen(kept, ""));
    CloseRegistryKey(kept);
    ForgetRegistryFileReading();
    ForgetRegistryFileReading();  // nothing kept: nothing to do
    EXPECT_TRUE(CanOpen(LocalMachineKey(), "Software\\Bravo"));
}

TEST_F(PosixRegistry, AFileRewrittenInPlaceIsReadAfresh) {
    UseRegistryFile(kJavaSoftFile);
    std::string path = std::getenv("JLAUNCH_REGISTRY_FILE");
    EXPECT_TRUE(CanOpen(LocalMachineKey(), "Software\\JavaSoft"));
    // The time is not set here: the new text is much shorter, so the change is noticed even if
    // both writes get the same time.
    WriteTestFile(path, kAlphaFile);
    EXPECT_FALSE(CanOpen(LocalMachineKey(), "Software\\JavaSoft"));
    EXPECT_TRUE(CanOpen(LocalMachineKey(), "Software\\Alpha"));
}

struct NoRegistryCase {
    const char* what;
    const char* content;  // null: the variable is unset; "": names a missing file
};

// The last case differs from the others: its file is read and parsed successfully, but has no keys
// to find.
const NoRegistryCase kNoRegistry[] = {
    {"variable unset", nullptr},
    {"file missing", ""},
    {"not a registry file", "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft]\n"},
    {"header only", "REGEDIT4\n"},
};

TEST_F(PosixRegistry, NoKeyOpensWithoutAUsableFile) {
    for (const NoRegistryCase& testCase : kNoRegistry) {
        // Each case starts without the variable, so nothing set for an earlier one remains when
        // `content` is null.
        unsetenv("JLAUNCH_REGISTRY_FILE");
        if (testCase.content != nullptr && testCase.content[0] == '\0') {
            setenv("JLAUNCH_REGISTRY_FILE", "/nonexistent/jlaunch.reg", 1);
        } else if (testCase.content != nullptr) {
            UseRegistryFile(testCase.content);
        }
        EXPECT_FALSE(CanOpen(LocalMachineKey(), "Software\\JavaSoft")) << testCase.what;
        EXPECT_FALSE(CanOpen(LocalMachineKey(), "Software")) << testCase.what;
    }
}

TEST_F(PosixRegistry, TheRootHasNoValues) {
    UseRegistryFile(kJavaSoftFile);
    uint32_t type = 0;
    uint32_t size = 0;
    // A root is only an address that stands for a key, with no record behind it, so the query must
    // refuse it before looking for a value.
    EXPECT_FALSE(QueryRegistryValue(LocalMachineKey(), "", &type, nullptr, &size));
}

TEST_F(PosixRegistry, OpensKeysOfTheFileBelowTheCurrentUserRoot) {
    UseRegistryFile(kJavaSoftFile);
    EXPECT_TRUE(CanOpen(CurrentUserKey(), "Software\\Elsewhere"));
    EXPECT_FALSE(CanOpen(CurrentUserKey(), "Software\\JavaSoft"));  // under the other root
    EXPECT_FALSE(CanOpen(LocalMachineKey(), "Software\\Elsewhere"));
}

/// Every subkey name that enumeration gives, in its order.
std::vector<std::string> Subkeys(RegistryKey root, const char* path) {
    std::vector<std::string> names;
    RegistryKey key = nullptr;
    // The marker keeps a key that did not open apart from one that opened and has no subkeys.
    if (!OpenRegistryKey(root, path, &key)) return {"(no key)"};
    PathText name;
    // Indices run from 0 without gaps, so the first refusal is the end of the list.
    for (uint32_t index = 0; EnumerateRegistrySubkey(key, index, name); index++) names.push_back(name.text());
    // An index well past the end must fail as well: after three names this asks for index 8.
    EXPECT_FALSE(EnumerateRegistrySubkey(key, static_cast<uint32_t>(names.size()) + 5, name));
    CloseRegistryKey(key);
    return names;
}

TEST_F(PosixRegistry, EnumeratesTheKeysDirectlyBelowAKeyInFileOrder) {
    UseRegistryFile(
        "REGEDIT4\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\21]\n"
        "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\17\\Deeper]\n"
        "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDKs\\9]\n"
        "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\11]\n"
        "[-HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\11]\n"
        "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\1.8]\n"
        "[HKEY_CURRENT_USER\\Software\\JavaSoft\\JDK\\25]\n");
    // 17 has no header of its own and takes its place from 17\Deeper, whose last part is not
    // listed here. JDKs merely begins with the same letters, 11 is removed by the line with the
    // minus sign, and 25 is under the other root.
    EXPECT_EQ(Subkeys(LocalMachineKey(), "Software\\JavaSoft\\JDK"),
              (std::vector<std::string>{"21", "17", "1.8"}));
    EXPECT_EQ(Subkeys(LocalMachineKey(), "software\\javasoft\\jdk\\17"), (std::vector<std::string>{"Deeper"}));
    // A key without subkeys gives an empty list, not the marker for a missing key.
    EXPECT_EQ(Subkeys(LocalMachineKey(), "Software\\JavaSoft\\JDK\\21"), (std::vector<std::string>{}));
    EXPECT_EQ(Subkeys(CurrentUserKey(), "Software\\JavaSoft\\JDK"), (std::vector<std::string>{"25"}));
}

TEST_F(PosixRegistry, TheRootsAreNotEnumerated) {
    UseRegistryFile(kJavaSoftFile);
    PathText name;
    // Refused even though the file has keys below both roots.
    EXPECT_FALSE(EnumerateRegistrySubkey(LocalMachineKey(), 0, name));
    EXPECT_FALSE(EnumerateRegistrySubkey(CurrentUserKey(), 0, name));
}

}  // namespace
