/*
 * Checks the search for a runtime home and for its VM library against real files in temporary
 * folders on a POSIX system. ApplicationHome and ResolveVmLibrary are called directly;
 * LocateRuntime runs through a fixture that first shuts out the machine's own runtimes. A test
 * there sets up the registry text, the folders and the first row, then calls Locate, which hands
 * back the home and the captured output. The trace switch and the environment variables are shared
 * by the whole process, so the fixture resets them after each test.
 */
#include "runtime/runtime_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "platform/path_rules.h"
#include "platform/platform.h"
#include "runtime/jre_designation.h"
#include "tests/support/registry_file_fixture.h"
#include "tests/support/test_files.h"

namespace {

/// A fresh directory for one test, below the temporary folder.
std::string FreshDirectory(const char* name) { return MakeTestTempDirectory(std::string("jlaunch-runtime-") + name).string(); }

TEST(ApplicationHome, IsTheDirectoryAboveTheExecutablesOwn) {
    char executable[4096] = {};
    // readlink writes no terminator; the zeroed array with its last byte held back supplies it.
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
    std::string expected = executable;
    expected = expected.substr(0, expected.rfind('/'));
    expected = expected.substr(0, expected.rfind('/'));
    PathText home;
    EXPECT_TRUE(ApplicationHome(executable, home));
    EXPECT_EQ(std::string(home.text()), expected);
}

TEST(ApplicationHome, NoPathOrTooFewSeparatorsOrTooSmallABufferGiveAnEmptyHome) {
    // Seven characters and a terminator fit, so the 19 characters of the path below are refused
    // before anything is cut. The x's show that a failure empties the buffer.
    char block[8] = "xxxxxxx";
    TextBuffer small(block, sizeof block);
    EXPECT_FALSE(ApplicationHome("/apps/demo/bin/demo", small));
    EXPECT_STREQ(small.text(), "");
    PathText home;
    home.assign("stale");
    EXPECT_FALSE(ApplicationHome(nullptr, home));
    EXPECT_STREQ(home.text(), "");
    home.assign("stale");
    // The first cut uses up the one separator and the second finds none, which is a failure.
    EXPECT_FALSE(ApplicationHome("/demo", home));
    EXPECT_STREQ(home.text(), "");
    // The cuts remove "/demo" and then "/bin", leaving the root as an empty text. Callers must
    // therefore go by the result, not by whether the text is empty: "%s/lib/libjava.so" still
    // gives a usable path.
    EXPECT_TRUE(ApplicationHome("/bin/demo", home));
    EXPECT_STREQ(home.text(), "");
}

// A missing library and a refused path both give false; the path column tells them apart, as a
// composed path stays in the buffer and a refused one leaves it empty.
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
    // The suffix has 21 characters, so the home must have 238: with a root of 40, one slash and
    // 197 d's. The root may have at most 237, or the unsigned subtraction wraps.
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
        // The 64 bytes past the size that the buffer is told about are a guard zone: a Z changed
        // there means that composing wrote beyond the end.
        std::vector<char> block(kPathBufferSize + 64, 'Z');
        TextBuffer path(block.data(), kPathBufferSize);
        // The block starts without a terminator, and ResolveVmLibrary, unlike LocateVmLibrary,
        // does not clear the buffer itself.
        path.clear();
        EXPECT_EQ(ResolveVmLibrary(testCase.jreHome.c_str(), testCase.vmType.c_str(), path), testCase.found)
            << testCase.what;
        EXPECT_EQ(std::string(path.text()), testCase.path) << testCase.what;
        EXPECT_EQ(std::string(block.begin() + kPathBufferSize, block.end()), std::string(64, 'Z')) << testCase.what;
    }
}

/// LocateRuntime from this test executable, whose application home holds
/// no JRE, with an empty tree as the file-system root of the installed
/// runtimes and no JAVA_HOME.
class LocateJreTest : public RegistryFileTest {
protected:
    void SetUp() override {
        launcherPath = NewExecutablePath();
        ASSERT_NE(launcherPath, nullptr);
        launcherFolder = NewFolderOf(launcherPath, kNativePathStyle);
        launcher = {launcherPath, launcherFolder};
        // FindJre looks around the launcher before it reads the designation, so a marker in either
        // place would end every search before the step under test.
        PathText home;
        ASSERT_TRUE(ApplicationHome(launcherPath, home));
        ASSERT_FALSE(PathExists((std::string(home.text()) + "/lib/libjava.so").c_str()));
        ASSERT_FALSE(PathExists((std::string(home.text()) + "/jre/lib/libjava.so").c_str()));
        UseNoRegistry();
        // The test's name goes into the folder's name, so that each test has its own tree of
        // installed runtimes.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        installed = FreshDirectory(("installed_" + name).c_str());
        setenv("JLAUNCH_FILE_SYSTEM_ROOT", installed.c_str(), 1);
        // A JAVA_HOME inherited from the developer's shell could otherwise be chosen as an
        // installed runtime.
        unsetenv("JAVA_HOME");
    }
    void TearDown() override {
        // LaunchFrom redirects `launcher` but not these two pointers, so they still own the texts
        // from SetUp. They are null when SetUp stopped early, which free accepts.
        std::free(launcherPath);
        std::free(launcherFolder);
        processTraceEnabled = false;
        unsetenv("JLAUNCH_FILE_SYSTEM_ROOT");
        unsetenv("JAVA_HOME");
        std::filesystem::remove_all(installed);
        if (!root.empty()) std::filesystem::remove_all(root);
        RegistryFileTest::TearDown();
    }

    /// Runs LocateRuntime on the row (null: none); its result, home, standard
    /// output and error, the closing message included as the launch prints it.
    bool Locate(std::string* home, std::string* out, std::string* err) {
        // With appendedJar set, jreDesignator is ignored.
        JreDesignation designation =
            appendedJar ? AppendedJarDesignation() : ClassifyDesignation(jreDesignator, kNativePathStyle);
        PathText buffer;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        StepOutcome outcome = LocateRuntime(launcher, designation, "/app/myapp.vuze", buffer);
        std::fflush(stdout);
        *err = ::testing::internal::GetCapturedStderr();
        *out = ::testing::internal::GetCapturedStdout();
        // For a designated home the closing line comes back in the outcome without a line end; the
        // other failures have already written theirs and return null. Adding it here lets the
        // expected texts treat both alike.
        if (outcome.message != nullptr) *err += std::string(outcome.message) + "\n";
        EXPECT_EQ(outcome.status, outcome.failed ? kExitNoRuntime : kExitSuccess);
        *home = buffer.text();
        return !outcome.failed;
    }

    /// A runtime home with its marker and release file at `home`.
    static void MakeHome(const std::string& home, const char* version) {
        // The marker is enough for a designated or bundled home; the release file states the
        // version for the searches that compare versions.
        WriteTestFile(home + "/lib/libjava.so", "");
        WriteTestFile(home + "/release", std::string("JAVA_VERSION=\"") + version + "\"\n");
    }

    /// A launcher in a fresh folder <root>/app, whose file need not exist.
    void LaunchFrom(const char* name) {
        root = FreshDirectory(name);
        // The application home of this launcher is `root` itself, so a marker in root/lib or
        // root/jre/lib would win over everything else; the tests place their homes elsewhere.
        launcherFile = root + "/app/myapp";
        folder = root + "/app";
        MakeTestDirectories(folder);
        // The launcher borrows the texts of the two members, which must not be changed while it is
        // in use.
        launcher = {launcherFile.c_str(), folder.c_str()};
    }

    char* launcherPath = nullptr;
    char* launcherFolder = nullptr;
    LauncherLocation launcher = {nullptr, nullptr};
    const char* jreDesignator = nullptr;
    bool appendedJar = false;
    std::string installed, root, launcherFile, folder;
};

// CurrentVersion 1.4 and MicroVersion 1 together give the 1.4.1 of the trace line.
const std::string kRegistryWithJre = JavaSoftRegistry("\"CurrentVersion\"=\"1.4\"", "1.4",
                                                      "\"JavaHome\"=\"/registered/jre\"\n\"MicroVersion\"=\"1\"\n");
// The registry's reason followed by kMissingRegisteredMarkerMessage; expected just where a
// registry exists but yields no runtime.
const std::string kRegistryLines =
    "Error opening registry key 'Software\\JavaSoft\\Java Runtime Environment'\nError: could not find libjava.so\n";
const std::string kNoRuntime = "Error: could not find Java 2 Runtime Environment.\n";
// Names the descriptor that Locate passes, so the two must agree.
const std::string kHint =
    "Write the Java version that the application needs as the first row of `/app/myapp.vuze' (for example 17+), "
    "set JAVA_HOME to a runtime's home, or put a runtime in a folder named runtime beside the executable.\n";
const std::string kForms =
    "write a Java version (17), a least version (17+), a range (11..17) or the path of a runtime home.\n";

TEST_F(LocateJreTest, DesignatedHomeWithItsMarker) {
    std::string home = FreshDirectory("designated");
    // There is no release file: a designated home is accepted by its marker, whatever its version.
    WriteTestFile(home + "/lib/libjava.so", "");
    jreDesignator = home.c_str();
    processTraceEnabled = true;
    std::string found, out, err;
    EXPECT_TRUE(Locate(&found, &out, &err));
    EXPECT_EQ(found, home);
    EXPECT_EQ(out, "JRE path is " + home + "\n");
    EXPECT_EQ(err, "");
}

TEST_F(LocateJreTest, DesignatedHomeWithoutItsMarkerReadsNothingElse) {
    // The registry, the bundled folder and the installed tree could each supply a runtime, so a
    // failure proves that a designated home has no fallback.
    UseRegistryFile(kRegistryWithJre);
    LaunchFrom("unmarked");
    MakeHome(folder + "/runtime", "17");
    MakeHome(installed + "/usr/lib/jvm/jdk-21", "21");
    std::string home = root + "/elsewhere";
    jreDesignator = home.c_str();
    // With trace on, a bundled runtime or a registry lookup would print a line, so empty output
    // shows that neither step ran.
    processTraceEnabled = true;
    std::string found, out, err;
    EXPECT_FALSE(Locate(&found, &out, &err));
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Error: could not find " + home + "/lib/libjava.so\n" + kNoRuntime);
}

TEST_F(LocateJreTest, DesignatedHomeTooLongIsNotFoundAndNamedInFull) {
    // The 301 characters do not fit the path buffer, but the message is written from the resolved
    // text, not from the buffer, and so is not cut short.
    std::string designator = "/" + std::string(300, 'x');
    jreDesignator = designator.c_str();
    std::string home, out, err;
    EXPECT_FALSE(Locate(&home, &out, &err));
    EXPECT_EQ(err, "Error: could not find " + designator + "/lib/libjava.so\n" + kNoRuntime);
}

// A relative home lies below the launcher's folder, whatever the current directory.
TEST_F(LocateJreTest, RelativeHomeLiesBelowTheLaunchersFolder) {
    LaunchFrom("relative");
    WriteTestFile(folder + "/rt/lib/libjava.so", "");
    UseRegistryFile(kRegistryWithJre);
    processTraceEnabled = true;
    std::string home, out, err;
    // The folder and the row are joined as text: "./rt" is expected back as <folder>/./rt, not in
    // a shortened form.
    for (const char* designation : {"./rt", "rt/.", "../app/rt"}) {
        jreDesignator = designation;
        EXPECT_TRUE(Locate(&home, &out, &err)) << designation;
        EXPECT_EQ(home, folder + "/" + designation);
        EXPECT_EQ(out, "JRE path is " + folder + "/" + designation + "\n");
        EXPECT_EQ(err, "");
    }
    jreDesignator = "./missing";
    EXPECT_FALSE(Locate(&home, &out, &err));
    EXPECT_EQ(err, "Error: could not find " + folder + "/./missing/lib/libjava.so\n" + kNoRuntime)
        << "the registry is not read";
}

struct UnboundCase {
    const char* what;
    const char* designator;
    bool appendedJar;
};

// No requirement stated: the classic registry lookup when it succeeds, else
// the newest installed runtime.
TEST_F(LocateJreTest, WithoutARequirementTheRegistryThenAnyInstalledRuntime) {
    // All four rows end in FindUnboundRuntime. "1.3" begins with "1." and has neither "+" nor
    // "..", so it is a classic version text and not a requirement; a registered 1.4 or an
    // installed 21 will do.
    const UnboundCase cases[] = {{"none", nullptr, false},
                                 {"a classic version", "1.3", false},
                                 {"an empty row", "", false},
                                 {"the appended JAR", nullptr, true}};
    std::string newest = installed + "/usr/lib/jvm/jdk-21";
    MakeHome(installed + "/usr/lib/jvm/jdk-17", "17.0.2");
    MakeHome(newest, "21.0.1");
    for (const UnboundCase& testCase : cases) {
        jreDesignator = testCase.designator;
        appendedJar = testCase.appendedJar;
        // Set again in each round because the inner loop switches it off.
        processTraceEnabled = true;
        UseRegistryFile(kRegistryWithJre);
        std::string home, out, err;
        EXPECT_TRUE(Locate(&home, &out, &err)) << testCase.what;
        // The registered home is taken without looking for its marker.
        EXPECT_EQ(home, "/registered/jre") << testCase.what;
        EXPECT_EQ(out, "Version major.minor.micro = 1.4.1\nJRE path is /registered/jre\n") << testCase.what;
        EXPECT_EQ(err, "") << testCase.what;

        for (bool registry : {false, true}) {
            if (registry) {
                // A registry file without any key: the registry exists, but its lookup fails.
                UseRegistryFile("REGEDIT4\n");
            } else {
                UseNoRegistry();
            }
            processTraceEnabled = false;
            EXPECT_TRUE(Locate(&home, &out, &err)) << testCase.what;
            EXPECT_EQ(home, newest) << testCase.what;
            // The registry's reason is held back until the installed runtimes have failed too, so
            // a successful search drops it.
            EXPECT_EQ(out + err, "") << testCase.what << ": a launch that goes on shows no registry lines";
        }
    }
}

TEST_F(LocateJreTest, NothingFoundGivesTheClassicLinesTheCandidatesAndWhatToDo) {
    // A folder without the marker, so that the list of candidates has an entry to reject.
    WriteTestFile(installed + "/usr/lib/jvm/empty/README", "");
    std::string candidates = "Runtimes considered:\n    " + installed + "/usr/lib/jvm/empty (folder): not a runtime home\n";
    std::string home, out, err;
    EXPECT_FALSE(Locate(&home, &out, &err));
    EXPECT_EQ(err, kNoRuntime + candidates + kHint) << "no registry: the registry step says nothing";
    // The same search with a registry present: its reason and the marker line now come first, and
    // the rest stays as it was.
    UseRegistryFile("REGEDIT4\n");
    EXPECT_FALSE(Locate(&home, &out, &err));
    EXPECT_EQ(err, kRegistryLines + kNoRuntime + candidates + kHint);
    EXPECT_EQ(out, "");
}

TEST_F(LocateJreTest, ARowOfNoKnownFormDoesNotFallBack) {
    MakeHome(installed + "/usr/lib/jvm/jdk-21", "21");
    UseRegistryFile("REGEDIT4\n");
    std::string home, out, err;
    // The last row is a Windows path, which the POSIX path style does not take for a home.
    for (const char* row : {"jdk17", ">=17", "C:\\jre"}) {
        jreDesignator = row;
        EXPECT_FALSE(Locate(&home, &out, &err)) << row;
        // Neither candidates nor the hint follow, because for such a row the installed runtimes
        // are not searched at all, although jdk-21 is there.
        EXPECT_EQ(err, kRegistryLines + kNoRuntime + "The first row '" + row +
                           "' of `/app/myapp.vuze' is of no known form: " + kForms)
            << row;
    }
    UseRegistryFile(kRegistryWithJre);
    EXPECT_TRUE(Locate(&home, &out, &err)) << "the registry lookup stays";
    EXPECT_EQ(home, "/registered/jre");
}

TEST_F(LocateJreTest, AMalformedRequirementEndsTheSearch) {
    MakeHome(installed + "/usr/lib/jvm/jdk-21", "21");
    UseRegistryFile(kRegistryWithJre);
    std::string home, out, err;
    // ReadNumbers needs a digit at the start and after "..", which refuses "+17" and "17..";
    // "17.+" leaves ".+" unread, which is no known ending. The registry and jdk-21 could both
    // serve, yet neither is used.
    for (const char* row : {"17..11", "17..", "17.+", "+17", " 21..17 "}) {
        jreDesignator = row;
        EXPECT_FALSE(Locate(&home, &out, &err)) << row;
        // The message shows the row without its outer blanks; the padded row is the one that
        // starts with a blank.
        std::string trimmed = row[0] == ' ' ? "21..17" : row;
        EXPECT_EQ(err, "Error: the first row '" + trimmed + "' of `/app/myapp.vuze' is no valid version requirement: " +
                           kForms)
            << row;
    }
}

// A runtime folder beside the launcher wins over the registry and every
// installed runtime; with a requirement, when it meets it, over JAVA_HOME too.
TEST_F(LocateJreTest, ABundledRuntimeBesideTheLauncher) {
    LaunchFrom("bundled");
    MakeHome(installed + "/usr/lib/jvm/jdk-25", "25");
    MakeHome(root + "/java-home", "21");
    setenv("JAVA_HOME", (root + "/java-home").c_str(), 1);
    UseRegistryFile(kRegistryWithJre);
    std::string home, out, err;
    // The name runtime is tried before jre, so this folder checks that one without a marker is
    // passed over and the loop goes on.
    WriteTestFile(folder + "/runtime/README", "");  // no marker: no runtime
    MakeHome(folder + "/jre", "17.0.1");
    // The first three rows go through FindUnboundRuntime, the last two through
    // FindRequiredRuntime. Both requirements accept 17.0.1, since just as many numbers are
    // compared as the bound has: 17 against 17. The cast gives the list a single element type.
    for (const char* row : {static_cast<const char*>(nullptr), "1.3", "jdk17", "17", "11..17"}) {
        jreDesignator = row;
        EXPECT_TRUE(Locate(&home, &out, &err)) << (row ? row : "none");
        EXPECT_EQ(home, folder + "/jre") << (row ? row : "none");
        EXPECT_EQ(err, "");
    }
    // 17.0.1 lies below 21 and is too old; JAVA_HOME's 21 is then taken ahead of the newer
    // installed 25.
    jreDesignator = "21+";
    EXPECT_TRUE(Locate(&home, &out, &err));
    EXPECT_EQ(home, root + "/java-home") << "a bundled runtime that does not meet the requirement is passed over";
    // Version 11 is older than the 17.0.1 in jre but still wins, because without a requirement the
    // order of names decides and no version is compared.
    MakeHome(folder + "/runtime", "11");
    jreDesignator = nullptr;
    processTraceEnabled = true;
    EXPECT_TRUE(Locate(&home, &out, &err));
    EXPECT_EQ(home, folder + "/runtime") << "runtime before jre";
    EXPECT_EQ(out, "Runtime bundled beside the launcher: " + home + "\nJRE path is " + home + "\n");
}

}  // namespace
