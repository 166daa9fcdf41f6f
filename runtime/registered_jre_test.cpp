/*
 * Checks the registry lookup of the JRE against registry files written for each case. One table
 * drives ReadRegistryString alone, mostly at the edges of the buffer's capacity and over the value
 * types; the other drives QueryRegisteredJre through each step at which it can stop and through
 * its trace output. A last test checks the longest home that fits a path buffer. The trace switch
 * is state of the whole process, so the fixture of the lookup tests turns it off again.
 */
#include "runtime/registered_jre.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "tests/support/registry_file_fixture.h"

// Each POSIX key handle is a heap block of its own, so a build with the
// leak sanitizer fails these tests when a path leaves a key open, and the
// address sanitizer when one closes a key twice.

namespace {

// Writes bytes as the comma-separated list of a hex value, so "C:" gives "43,3a". No zero is
// added, which is how the cases get strings stored without a terminator. The loop variable is
// unsigned because a negative char would give a negative index into the digits.
std::string HexBytes(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string list;
    for (unsigned char c : bytes) {
        if (!list.empty()) list += ",";
        list += digits[c >> 4];
        list += digits[c & 15];
    }
    return list;
}

// One value and the buffer it is read into. The capacity counts the terminating zero, and the text
// is compared only when the value is accepted.
struct ReadCase {
    const char* what;
    std::string valueLine;  // the line of the value "V" in key Software\Test
    size_t capacity;
    bool accepted;
    std::string text;  // the buffer's text when accepted
};

// Sizes as the registry reports them: a string written "..." counts its zero,
// a hex(1) string exactly its bytes.
const std::vector<ReadCase> kReadCases = {
    {"reported size 259 fits 260", "\"V\"=\"" + std::string(258, 'a') + "\"", 260, true, std::string(258, 'a')},
    {"reported size 260 is refused", "\"V\"=\"" + std::string(259, 'a') + "\"", 260, false, ""},
    {"unterminated 259 bytes fit and get their zero", "\"V\"=hex(1):" + HexBytes(std::string(259, 'b')), 260, true,
     std::string(259, 'b')},
    {"unterminated 260 bytes are refused", "\"V\"=hex(1):" + HexBytes(std::string(260, 'b')), 260, false, ""},
    {"unterminated short value", "\"V\"=hex(1):" + HexBytes("C:\\jre"), 260, true, "C:\\jre"},
    {"zero inside ends the text", "\"V\"=hex(1):61,00,62,00", 260, true, "a"},
    {"empty string", "\"V\"=\"\"", 260, true, ""},
    {"string of no bytes at all", "\"V\"=hex(1):", 260, true, ""},
    {"expandable string is refused", "\"V\"=hex(2):" + HexBytes(std::string("C:\\jre") + '\0'), 260, false, ""},
    {"dword is refused", "\"V\"=dword:00000001", 260, false, ""},
    {"binary is refused", "\"V\"=hex:61,00", 260, false, ""},
    {"missing value", "\"Other\"=\"x\"", 260, false, ""},
    {"small buffer: size 3 fits 4", "\"V\"=\"ab\"", 4, true, "ab"},
    {"small buffer: size 4 is refused", "\"V\"=\"abc\"", 4, false, ""},
    {"small buffer: 3 unterminated bytes fit 4", "\"V\"=hex(1):61,62,63", 4, true, "abc"},
};

class ReadRegistryStringTest : public RegistryFileTest {};

// The reported size must be below the capacity, even when it counts a zero already. With capacity
// 4, "ab" has size 3 and fits, while "abc" has size 4 and is refused although its four bytes would
// fill the buffer exactly. Three bytes without a zero also have size 3, and the fourth place takes
// the zero that the read adds.
TEST_F(ReadRegistryStringTest, AcceptsOnlyStringsBelowTheCapacityAndTerminatesThem) {
    for (const ReadCase& testCase : kReadCases) {
        UseRegistryFile("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Test]\n" + testCase.valueLine + "\n");
        RegistryKey key = nullptr;
        // Without the key the handle would stay null and the read below would mean nothing, so
        // this ends the test at once.
        ASSERT_TRUE(OpenRegistryKey(LocalMachineKey(), "Software\\Test", &key)) << testCase.what;
        // The buffer is the first `capacity` bytes of a larger block whose
        // rest must stay untouched.
        std::vector<char> block(testCase.capacity + 64, 'Z');
        // The buffer is told only the case's capacity, not the 64 guard bytes behind it, so a
        // write past its end lands in memory that the test owns and can inspect.
        TextBuffer buffer(block.data(), testCase.capacity);
        bool accepted = ReadRegistryString(key, "V", buffer);
        // Closed before the checks, so that the handle is released whatever they find.
        CloseRegistryKey(key);
        EXPECT_EQ(accepted, testCase.accepted) << testCase.what;
        if (accepted) {
            EXPECT_EQ(std::string(buffer.text()), testCase.text) << testCase.what;
        }
        // For capacity 4 the block has 68 bytes, and bytes 4 to 67 must still be 'Z'.
        EXPECT_EQ(std::string(block.begin() + static_cast<long>(testCase.capacity), block.end()),
                  std::string(64, 'Z'))
            << testCase.what;
        // Holds for refused values too: the block began as all 'Z', so a zero within the capacity
        // shows that the buffer is a terminated text even when nothing was accepted.
        EXPECT_NE(std::memchr(block.data(), '\0', testCase.capacity), nullptr) << testCase.what;
    }
}

// One registry and what the lookup must make of it. The last field is the text given back as the
// reason, not output on stderr, and the home is compared only when the lookup succeeds.
struct LookupCase {
    const char* what;
    std::string registry;  // "" for no registry file
    bool trace;
    bool found;
    std::string home;
    std::string out;
    std::string err;
};

const std::string kJreKeyMissing = "Error opening registry key 'Software\\JavaSoft\\Java Runtime Environment'\n";
// Shared by the cases where the value is missing, has another type or is too long:
// ReadRegistryString answers false for all three, so the message cannot tell them apart.
const std::string kCurrentVersionUnreadable =
    "Failed reading value of registry key:\n\tSoftware\\JavaSoft\\Java Runtime Environment\\CurrentVersion\n";

// The value stands between quotes in the message, which makes a trailing blank as in "1.4 "
// visible.
std::string WrongVersion(const std::string& version) {
    return "Registry key 'Software\\JavaSoft\\Java Runtime Environment\\CurrentVersion'\nhas value '" + version +
           "', but '1.4' is required.\n";
}

// The version must equal "1.4" exactly, so "1.5" is refused even with a complete key of its own.
// The case without JavaHome has trace on and a MicroVersion, yet expects no output, because the
// trace comes only after the home was read. An unreadable MicroVersion costs a warning and leaves
// the line ending in "1.4.", but the lookup still succeeds.
const std::vector<LookupCase> kLookups = {
    {"no registry", "", false, false, "", "", kJreKeyMissing},
    {"no JavaSoft key", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n", false, false, "", "", kJreKeyMissing},
    {"no current version", JavaSoftRegistry("", "1.4", "\"JavaHome\"=\"C:\\\\jre\"\n"), false, false, "", "",
     kCurrentVersionUnreadable},
    {"current version expandable", JavaSoftRegistry("\"CurrentVersion\"=hex(2):31,2e,34,00", "1.4", ""), false,
     false, "", "", kCurrentVersionUnreadable},
    {"current version of 260 bytes", JavaSoftRegistry("\"CurrentVersion\"=\"" + std::string(259, '1') + "\"", "1.4", ""),
     false, false, "", "", kCurrentVersionUnreadable},
    {"current version 1.5 with a usable 1.5 key",
     JavaSoftRegistry("\"CurrentVersion\"=\"1.5\"", "1.5", "\"JavaHome\"=\"C:\\\\jre\"\n"), false, false, "", "",
     WrongVersion("1.5")},
    {"current version 1.4.2", JavaSoftRegistry("\"CurrentVersion\"=\"1.4.2\"", "1.4", "\"JavaHome\"=\"C:\\\\jre\"\n"),
     false, false, "", "", WrongVersion("1.4.2")},
    {"current version with a trailing blank",
     JavaSoftRegistry("\"CurrentVersion\"=\"1.4 \"", "1.4", "\"JavaHome\"=\"C:\\\\jre\"\n"), false, false, "", "",
     WrongVersion("1.4 ")},
    {"no version key", JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.3", "\"JavaHome\"=\"C:\\\\jre\"\n"), false,
     false, "", "", "Error opening registry key 'Software\\JavaSoft\\Java Runtime Environment\\1.4'\n"},
    {"no JavaHome", JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4", "\"MicroVersion\"=\"2\"\n"), true, false, "",
     "", "Failed reading value of registry key:\n\tSoftware\\JavaSoft\\Java Runtime Environment\\1.4\\JavaHome\n"},
    {"JavaHome expandable",
     JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4", "\"JavaHome\"=hex(2):43,3a,5c,6a,00\n"), false, false, "",
     "", "Failed reading value of registry key:\n\tSoftware\\JavaSoft\\Java Runtime Environment\\1.4\\JavaHome\n"},
    {"found, trace off: MicroVersion not read",
     JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4", "\"JavaHome\"=\"C:\\\\j2re\"\n"), false, true,
     "C:\\j2re", "", ""},
    {"found, trace on", JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4",
                                         "\"JavaHome\"=\"C:\\\\j2re\"\n\"MicroVersion\"=\"2\"\n"),
     true, true, "C:\\j2re", "Version major.minor.micro = 1.4.2\n", ""},
    {"found, trace on, no MicroVersion",
     JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4", "\"JavaHome\"=\"C:\\\\j2re\"\n"), true, true, "C:\\j2re",
     "Warning: Can't read MicroVersion\nVersion major.minor.micro = 1.4.\n", ""},
    {"found, trace on, MicroVersion too long",
     JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4",
                      "\"JavaHome\"=\"C:\\\\j2re\"\n\"MicroVersion\"=\"" + std::string(259, '9') + "\"\n"),
     true, true, "C:\\j2re", "Warning: Can't read MicroVersion\nVersion major.minor.micro = 1.4.\n", ""},
    {"found, trace on, MicroVersion a dword",
     JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4", "\"JavaHome\"=\"C:\\\\j2re\"\n\"MicroVersion\"=dword:2\n"),
     true, true, "C:\\j2re", "Warning: Can't read MicroVersion\nVersion major.minor.micro = 1.4.\n", ""},
    {"home is taken as written", JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4", "\"JavaHome\"=\"nowhere\"\n"),
     false, true, "nowhere", "", ""},
};

class QueryRegisteredJreTest : public RegistryFileTest {
protected:
    // The switch outlives the test, so a case that left it on would make later tests in the
    // process print trace lines.
    void TearDown() override {
        processTraceEnabled = false;
        RegistryFileTest::TearDown();
    }
};

TEST_F(QueryRegisteredJreTest, PrintsExactlyTheMessageOfTheStepThatFailed) {
    for (const LookupCase& testCase : kLookups) {
        // An empty text asks for no registry at all, which differs from a registry that lacks the
        // key, though both give the same message.
        if (testCase.registry.empty()) {
            UseNoRegistry();
        } else {
            UseRegistryFile(testCase.registry);
        }
        // Set before the output is captured and the lookup runs, since the lookup reads the switch
        // when it has the home.
        processTraceEnabled = testCase.trace;
        PathText home;
        const char* reason = nullptr;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        bool found = QueryRegisteredJre(home, &reason);
        // Trace lines come from printf and may still sit in its buffer; they have to reach the
        // capture before it is read.
        std::fflush(stdout);
        // The lookup only hands its reason to the caller, so nothing may appear on stderr even
        // when it fails.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << testCase.what;
        // The reason is null after a success, and a std::string must not be built from null.
        std::string err = reason != nullptr ? reason : "";
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(found, testCase.found) << testCase.what;
        EXPECT_EQ(out, testCase.out) << testCase.what;
        EXPECT_EQ(err, testCase.err) << testCase.what;
        if (found) {
            EXPECT_EQ(std::string(home.text()), testCase.home) << testCase.what;
        }
    }
}

// The byte counts in the name include the terminating zero: 258 letters make a size of 259, the
// largest below 260.
TEST_F(QueryRegisteredJreTest, HomeOf259BytesFitsThePathBufferAnd260DoNot) {
    std::string longest(258, 'h');
    UseRegistryFile(JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4", "\"JavaHome\"=\"" + longest + "\"\n"));
    PathText home;
    const char* reason = nullptr;
    EXPECT_TRUE(QueryRegisteredJre(home, &reason));
    EXPECT_EQ(std::string(home.text()), longest);

    // One letter more makes the size 260, which is no longer below the capacity, so the home is
    // refused rather than cut short.
    UseRegistryFile(JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4", "\"JavaHome\"=\"" + longest + "h\"\n"));
    EXPECT_FALSE(QueryRegisteredJre(home, &reason));
    EXPECT_STREQ(reason,
              "Failed reading value of registry key:\n\tSoftware\\JavaSoft\\Java Runtime Environment\\1.4\\JavaHome\n");
}

}  // namespace
