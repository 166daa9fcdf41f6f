#include "runtime/runtime_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "platform/path_rules.h"
#include "platform/platform.h"
#include "tests/support/registry_file_fixture.h"
#include "tests/support/test_files.h"

namespace {

/// A fresh directory for one test, below the temporary folder.
std::string FreshDirectory(const char* name) { return MakeTestTempDirectory(std::string("jlaunch-runtime-") + name).string(); }

TEST(ApplicationHome, IsTheDirectoryAboveTheExecutablesOwn) {
    char executable[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
    std::string expected = executable;
    expected = expected.substr(0, expected.rfind('/'));
    expected = expected.substr(0, expected.rfind('/'));
    PathText home;
    EXPECT_TRUE(ApplicationHome(executable, home));
    EXPECT_EQ(std::string(home.text()), expected);
}

TEST(ApplicationHome, NoPathOrTooFewSeparatorsOrTooSmallABufferGiveAnEmptyHome) {
    char block[8] = "xxxxxxx";
    TextBuffer small(block, sizeof block);
    EXPECT_FALSE(ApplicationHome("/apps/demo/bin/demo", small));
    EXPECT_STREQ(small.text(), "");
    PathText home;
    home.assign("stale");
    EXPECT_FALSE(ApplicationHome(nullptr, home));
    EXPECT_STREQ(home.text(), "");
    home.assign("stale");
    EXPECT_FALSE(ApplicationHome("/demo", home));
    EXPECT_STREQ(home.text(), "");
    EXPECT_TRUE(ApplicationHome("/bin/demo", home));
    EXPECT_STREQ(home.text(), "");
}

struct ResolveCase {
    const char* what;
    std::string jreHome;
    std::string vmType;
    bool found;
    std::string path;  // the text left in the path buffer
};

TEST(ResolveVmLibrary, TypeDirectoryBelowTheHomeOrAnAlternativeDirectory) {
    std::string root = FreshDirectory("resolve");
    WriteTestFile(root + "/lib/server/libjvm.so", "");
    WriteTestFile(root + "/alt/libjvm.so", "");
    // A home whose library path is exactly 259 characters long, and one longer.
    std::string suffix = "/lib/server/libjvm.so";
    std::string fitting = root + "/" + std::string(259 - suffix.size() - root.size() - 1, 'd');
    const std::vector<ResolveCase> cases = {
        {"type below the home", root, "server", true, root + "/lib/server/libjvm.so"},
        {"type missing", root, "client", false, root + "/lib/client/libjvm.so"},
        {"directory with a slash, home ignored", "/nonexistent", root + "/alt", true, root + "/alt/libjvm.so"},
        {"directory missing", root, root + "/none", false, root + "/none/libjvm.so"},
        {"a backslash also names a directory", root, "alt\\vm", false, "alt\\vm/libjvm.so"},
        {"path of 259 characters is composed", fitting, "server", false, fitting + suffix},
        {"path of 260 characters is refused", fitting + "d", "server", false, ""},
        {"long directory is refused", root, "/" + std::string(300, 'v'), false, ""},
        {"long type is refused", root, std::string(300, 't'), false, ""},
    };
    for (const ResolveCase& testCase : cases) {
        std::vector<char> block(kPathBufferSize + 64, 'Z');
        TextBuffer path(block.data(), kPathBufferSize);
        path.clear();
        EXPECT_EQ(ResolveVmLibrary(testCase.jreHome.c_str(), testCase.vmType.c_str(), path), testCase.found)
            << testCase.what;
        EXPECT_EQ(std::string(path.text()), testCase.path) << testCase.what;
        EXPECT_EQ(std::string(block.begin() + kPathBufferSize, block.end()), std::string(64, 'Z')) << testCase.what;
    }
}

/// LocateJre from this test executable, whose application home holds no JRE.
class LocateJreTest : public RegistryFileTest {
protected:
    void SetUp() override {
        launcherPath = NewExecutablePath();
        ASSERT_NE(launcherPath, nullptr);
        launcherFolder = NewFolderOf(launcherPath, kNativePathStyle);
        launcher = {launcherPath, launcherFolder};
        PathText home;
        ASSERT_TRUE(ApplicationHome(launcherPath, home));
        ASSERT_FALSE(PathExists((std::string(home.text()) + "/lib/libjava.so").c_str()));
        ASSERT_FALSE(PathExists((std::string(home.text()) + "/jre/lib/libjava.so").c_str()));
        UseNoRegistry();
    }
    void TearDown() override {
        std::free(launcherPath);
        std::free(launcherFolder);
        processTraceEnabled = false;
        RegistryFileTest::TearDown();
    }

    /// Runs LocateJre; its result, home, standard output and error.
    bool Locate(std::string* home, std::string* out, std::string* err) {
        PathText buffer;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        bool found = LocateJre(launcher, jreDesignator, buffer);
        std::fflush(stdout);
        *err = ::testing::internal::GetCapturedStderr();
        *out = ::testing::internal::GetCapturedStdout();
        *home = buffer.text();
        return found;
    }

    char* launcherPath = nullptr;
    char* launcherFolder = nullptr;
    LauncherLocation launcher = {nullptr, nullptr};
    const char* jreDesignator = nullptr;
};

const std::string kRegistryWithJre = JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4",
                                                      "\"JavaHome\"=\"/registered/jre\"\n\"MicroVersion\"=\"1\"\n");
const std::string kNoRegistryLines =
    "Error opening registry key 'Software\\JavaSoft\\Java Runtime Environment'\nError: could not find libjava.so\n";

TEST_F(LocateJreTest, DesignatedHomeWithItsMarker) {
    std::string root = FreshDirectory("designated");
    WriteTestFile(root + "/lib/libjava.so", "");
    jreDesignator = root.c_str();
    processTraceEnabled = true;
    std::string home, out, err;
    EXPECT_TRUE(Locate(&home, &out, &err));
    EXPECT_EQ(home, root);
    EXPECT_EQ(out, "JRE path is " + root + "\n");
    EXPECT_EQ(err, "");
}

TEST_F(LocateJreTest, DesignatedHomeWithoutItsMarkerDoesNotReadTheRegistry) {
    UseRegistryFile(kRegistryWithJre);
    std::string root = FreshDirectory("unmarked");
    jreDesignator = root.c_str();
    processTraceEnabled = true;
    std::string home, out, err;
    EXPECT_FALSE(Locate(&home, &out, &err));
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Error: could not find " + root + "/lib/libjava.so\n");
}

TEST_F(LocateJreTest, DesignatedHomeTooLongIsNotFoundAndNamedInFull) {
    std::string designator = "/" + std::string(300, 'x');
    jreDesignator = designator.c_str();
    std::string home, out, err;
    EXPECT_FALSE(Locate(&home, &out, &err));
    EXPECT_EQ(err, "Error: could not find " + designator + "/lib/libjava.so\n");
}

// A launcher in <root>/app (its file need not exist): a relative home lies
// below that folder, whatever the current directory.
TEST_F(LocateJreTest, RelativeHomeLiesBelowTheLaunchersFolder) {
    std::string root = FreshDirectory("relative");
    WriteTestFile(root + "/app/runtime/lib/libjava.so", "");
    std::string launcherFile = root + "/app/myapp";
    std::string folder = root + "/app";
    launcher = {launcherFile.c_str(), folder.c_str()};
    UseRegistryFile(kRegistryWithJre);
    processTraceEnabled = true;
    std::string home, out, err;
    for (const char* designation : {"./runtime", "runtime/.", "../app/runtime"}) {
        jreDesignator = designation;
        EXPECT_TRUE(Locate(&home, &out, &err)) << designation;
        EXPECT_EQ(home, folder + "/" + designation);
        EXPECT_EQ(out, "JRE path is " + folder + "/" + designation + "\n");
        EXPECT_EQ(err, "");
    }
    jreDesignator = "./missing";
    EXPECT_FALSE(Locate(&home, &out, &err));
    EXPECT_EQ(err, "Error: could not find " + folder + "/./missing/lib/libjava.so\n") << "the registry is not read";
}

struct RegistryDesignatorCase {
    const char* what;
    const char* designator;
};

TEST_F(LocateJreTest, DesignatorWithoutASeparatorLeadsToTheRegistry) {
    const RegistryDesignatorCase cases[] = {
        {"none", nullptr}, {"a version", "1.3"}, {"a Windows path", "C:\\jre"}, {"the appended-JAR one", "1.4.2"}};
    for (const RegistryDesignatorCase& testCase : cases) {
        jreDesignator = testCase.designator;
        processTraceEnabled = true;
        UseRegistryFile(kRegistryWithJre);
        std::string home, out, err;
        EXPECT_TRUE(Locate(&home, &out, &err)) << testCase.what;
        // The registered home is taken without looking for its marker.
        EXPECT_EQ(home, "/registered/jre") << testCase.what;
        EXPECT_EQ(out, "Version major.minor.micro = 1.4.1\nJRE path is /registered/jre\n") << testCase.what;
        EXPECT_EQ(err, "") << testCase.what;

        UseNoRegistry();
        processTraceEnabled = false;
        EXPECT_FALSE(Locate(&home, &out, &err)) << testCase.what;
        EXPECT_EQ(out, "") << testCase.what;
        EXPECT_EQ(err, kNoRegistryLines) << testCase.what;
    }
}

TEST_F(LocateJreTest, NothingPrintedOnSuccessWithTraceOff) {
    UseRegistryFile(kRegistryWithJre);
    std::string home, out, err;
    EXPECT_TRUE(Locate(&home, &out, &err));
    EXPECT_EQ(out + err, "");
}

TEST_F(LocateJreTest, NotFoundEndsTheLaunchWithStatusTwo) {
    PathText home;
    ::testing::internal::CaptureStderr();
    StepOutcome outcome = LocateRuntime(launcher, nullptr, home);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kNoRegistryLines);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.status, kExitNoRuntime);
    EXPECT_STREQ(outcome.message, "Error: could not find Java 2 Runtime Environment.");
}

}  // namespace
