/*
 * Lays out small fake Java runtimes on disk and checks which one the search picks, what it writes
 * on the error stream and what it traces. The fixture gives a test its own directory tree, passed
 * to the search through an environment variable, and resets the process-wide state that steers it:
 * JAVA_HOME and the trace flag. A test makes homes, may install a registry file, then runs the
 * whole search through one helper that captures both output streams. Expected texts are mostly
 * compared whole, so the order of the sources and the wording of the messages are part of what is
 * checked.
 */
#include "runtime/installed_runtimes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "tests/support/registry_file_fixture.h"
#include "tests/support/test_files.h"

namespace {

// Each test lays out runtime homes in a tree of its own, which stands for the
// file-system root (JLAUNCH_FILE_SYSTEM_ROOT), with a registry file of its own
// and JAVA_HOME as the test sets it.

/// The ELF identification and machine of a library: "x86-64" or "x86".
std::string ElfLibrary(const std::string& architecture) {
    // Zeroed bytes, as long as a 64-bit ELF header; only the fields set below differ from zero.
    std::string bytes(64, '\0');
    // The literal is in two pieces because a hex escape takes in every hex digit that follows:
    // written as one, the E would become part of the escape.
    bytes.replace(0, 4,
                  "\x7f"
                  "ELF");
    bool wide = architecture == "x86-64";
    // The ELF class byte: 2 for 64-bit, 1 for 32-bit.
    bytes[4] = wide ? 2 : 1;
    // Little-endian data, so the low byte of the two-byte machine field at offset 18 comes first
    // and byte 19 can stay zero.
    bytes[5] = 1;
    // ELF machine numbers: 62 is x86-64, 3 is 32-bit x86.
    bytes[18] = wide ? 62 : 3;
    return bytes;
}

/// How to lay out one home.
struct HomeLayout {
    const char* javaVersion = nullptr;  ///< the release file's JAVA_VERSION; null: no release file
    const char* library = "x86-64";     ///< the server VM library's architecture; null: none
    // Whether lib/libjava.so is written; a directory without it, here or in a "jre" below, is
    // reported as "not a runtime home".
    bool marker = true;
};

// Environment variables and the trace flag outlive a test, so both ends of the fixture put them
// back; otherwise one test's JAVA_HOME could decide the next test's search.
class InstalledRuntimesTest : public RegistryFileTest {
protected:
    void SetUp() override {
        root_ = MakeTestTempDirectory(std::string("jlaunch-runtimes-") +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name())
                    .string();
        setenv("JLAUNCH_FILE_SYSTEM_ROOT", root_.c_str(), 1);
        // A JAVA_HOME inherited from the machine running the tests would be tried before the
        // folders and could win over the homes laid out here.
        unsetenv("JAVA_HOME");
        processTraceEnabled = false;
    }

    void TearDown() override {
        unsetenv("JLAUNCH_FILE_SYSTEM_ROOT");
        unsetenv("JAVA_HOME");
        processTraceEnabled = false;
        RegistryFileTest::TearDown();
    }

    /// A home at `rel` below the tree; its full path.
    std::string MakeHome(const std::string& rel, const HomeLayout& layout) {
        std::string home = root_ + "/" + rel;
        MakeTestDirectories(home);
        // An empty file is enough for the marker, whereas the VM library needs real header bytes
        // because its architecture is read from them.
        if (layout.marker) WriteTestFile(home + "/lib/libjava.so", "");
        if (layout.library) WriteTestFile(home + "/lib/server/libjvm.so", ElfLibrary(layout.library));
        std::string release;
        // With no version the text stays empty and no release file is written, so the search has
        // to fall back on the version its source gives.
        if (layout.javaVersion) release += std::string("JAVA_VERSION=\"") + layout.javaVersion + "\"\n";
        if (!release.empty()) WriteTestFile(home + "/release", release);
        return home;
    }

    // The usual case: marker and x86-64 server library present. A null version still selects this
    // overload and means a home without a release file.
    std::string MakeHome(const std::string& rel, const char* javaVersion) {
        HomeLayout layout;
        layout.javaVersion = javaVersion;
        return MakeHome(rel, layout);
    }

    /// The search for `designator`: the home chosen ("" for none), and what
    /// it printed on each stream.
    struct Outcome {
        std::string home;
        std::string out;
        std::string err;
    };

    // Runs the search from start to end against the current tree, registry file and environment,
    // so a test may change any of them between two calls. A designator that does not parse fails
    // the test.
    Outcome Find(const char* designator) {
        VersionRequirement requirement{};
        EXPECT_TRUE(ParseVersionRequirement(designator, &requirement)) << designator;
        PathText home;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        bool found = FindRequiredRuntime(requirement, launcherFolder_, home);
        // Braced initializers are evaluated left to right, so the home is copied first, then
        // standard output and standard error are released in turn.
        Outcome outcome{found ? home.text() : "", ::testing::internal::GetCapturedStdout(),
                        ::testing::internal::GetCapturedStderr()};
        // A failed search already gives "", so what this catches is a search that reports success
        // with an empty path.
        EXPECT_EQ(found, !outcome.home.empty());
        return outcome;
    }

    std::string root_;
    // Null makes the search skip the bundled folders, which have no source line of their own in
    // the trace.
    const char* launcherFolder_ = nullptr;  ///< where bundled runtimes are looked for; none by default
};

/// The last line of the message when nothing fits.
const std::string kAdvice =
    "Install such a runtime, set JAVA_HOME to its home, or write the full path of a runtime home into the "
    "first "
    "row of the descriptor.\n";

std::string Registry(const std::string& keys) { return "REGEDIT4\n\n" + keys; }

std::string RegistryKeyLines(const std::string& key, const std::string& valueName, const std::string& value) {
    std::string escaped;
    for (char c : value) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "[" + key + "]\n\"" + valueName + "\"=\"" + escaped + "\"\n\n";
}

TEST_F(InstalledRuntimesTest, TheNewestRuntimeThatFitsIsChosen) {
    MakeHome("usr/lib/jvm/java-17", "17.0.21.1");
    std::string newest = MakeHome("usr/lib/jvm/temurin-25", "25.0.3");
    MakeHome("usr/java/jdk-21", "21.0.2");
    MakeHome("opt/java/jdk8", "1.8.0_392");
    EXPECT_EQ(Find("17+").home, newest);
    // The old numbering counts as its family: 1.8.0_392 satisfies "8".
    EXPECT_EQ(Find("8").home, root_ + "/opt/java/jdk8");
    EXPECT_EQ(Find("11..21").home, root_ + "/usr/java/jdk-21");
    EXPECT_EQ(Find("17").home, root_ + "/usr/lib/jvm/java-17");
}

TEST_F(InstalledRuntimesTest, OfEqualVersionsTheOneFoundFirstIsChosen) {
    // Folders in their order, and the subfolders of each in byte order of their names.
    MakeHome("usr/lib/jvm/b", "21.0.2");
    // Made after "b" but visited before it, because the names are sorted. A later candidate must
    // rank strictly higher to replace the chosen one, so neither "b" nor the home in usr/java
    // does.
    MakeHome("usr/lib/jvm/a", "21.0.2.0");
    MakeHome("usr/java/0", "21.0.2");
    EXPECT_EQ(Find("21").home, root_ + "/usr/lib/jvm/a");
}

TEST_F(InstalledRuntimesTest, JavaHomeWinsWhenItFitsAndIsListedWhenItDoesNot) {
    std::string chosen = MakeHome("apps/jdk-17", "17.0.2");
    std::string newer = MakeHome("usr/lib/jvm/jdk-21", "21");
    setenv("JAVA_HOME", chosen.c_str(), 1);
    // The newer 21 would fit as well, but the search stops once JAVA_HOME has given a fitting
    // runtime.
    EXPECT_EQ(Find("17+").home, chosen);
    // Now 17.0.2 is too old, so JAVA_HOME only becomes a listed candidate and the search goes on
    // to the folders.
    Outcome outcome = Find("21+");
    EXPECT_EQ(outcome.home, newer);
    setenv("JAVA_HOME", chosen.c_str(), 1);
    outcome = Find("22+");
    EXPECT_EQ(outcome.err,
              "Error: no Java runtime satisfies the version requirement '22+' (Java 22 or newer).\n"
              "Runtimes considered:\n"
              "    " +
                  chosen +
                  " (JAVA_HOME): version 17.0.2, too old\n"
                  "    " +
                  newer + " (folder): version 21, too old\n" + kAdvice);
    // With the trace off, the whole failure report goes to standard error.
    EXPECT_EQ(outcome.out, "");
}

// Had the empty text been taken as a path, the report could list a JAVA_HOME candidate; instead it
// says "none."
TEST_F(InstalledRuntimesTest, AnEmptyJavaHomeCountsAsUnset) {
    setenv("JAVA_HOME", "", 1);
    Outcome outcome = Find("17");
    EXPECT_EQ(outcome.err,
              "Error: no Java runtime satisfies the version requirement '17' (Java 17).\n"
              "Runtimes considered: none.\n" +
                  kAdvice);
}

// The letters at the front of the names fix the order of the report, as subfolders are visited in
// byte order. The range 11.0.21..17 puts 11.0.20 just below its lower bound and 21 above its upper
// one, while 17.0.1 passes the version check and fails only on its library.
TEST_F(InstalledRuntimesTest, EveryReasonToPassARuntimeOver) {
    MakeHome("usr/lib/jvm/a-old", "11.0.20");
    MakeHome("usr/lib/jvm/b-new", "21");
    HomeLayout narrow;
    narrow.javaVersion = "17.0.1";
    narrow.library = "x86";
    MakeHome("usr/lib/jvm/c-32bit", narrow);
    HomeLayout noMarker;
    noMarker.javaVersion = "17";
    // The marker is checked before the version, so the fitting release file of this directory does
    // not help it.
    noMarker.marker = false;
    MakeHome("usr/lib/jvm/d-empty", noMarker);
    // A folder source supplies no version of its own, so without a release file nothing is left to
    // parse.
    MakeHome("usr/lib/jvm/e-norelease", nullptr);
    MakeHome("usr/lib/jvm/f-badrelease", "seventeen");
    Outcome outcome = Find("11.0.21..17");
    std::string jvm = root_ + "/usr/lib/jvm/";
    EXPECT_EQ(outcome.err,
              "Error: no Java runtime satisfies the version requirement '11.0.21..17' (Java 11.0.21 to 17).\n"
              "Runtimes considered:\n"
              "    " +
                  jvm +
                  "a-old (folder): version 11.0.20, too old\n"
                  "    " +
                  jvm +
                  "b-new (folder): version 21, too new\n"
                  "    " +
                  jvm +
                  "c-32bit (folder): version 17.0.1, other architecture (32-bit Linux (x86))\n"
                  "    " +
                  jvm +
                  "d-empty (folder): not a runtime home\n"
                  "    " +
                  jvm +
                  "e-norelease (folder): version unknown\n"
                  "    " +
                  jvm + "f-badrelease (folder): version unknown\n" + kAdvice);
}

TEST_F(InstalledRuntimesTest, AnArchitectureThatCannotBeToldIsNotHeldAgainstAHome) {
    // No VM library of the usual types: the launch goes on to jvm.cfg with it, as with any home.
    HomeLayout unknown;
    unknown.javaVersion = "17";
    // None of the server, client, minimal and zero libraries exists, so the architecture stays
    // unknown and the verdict from the version check, a fit, stands.
    unknown.library = nullptr;
    std::string home = MakeHome("usr/lib/jvm/jdk", unknown);
    EXPECT_EQ(Find("17").home, home);
}

// The marker lies only in the kit's jre and the release file only at its top. The home returned
// must be the jre, yet the version must be read one level up; looking for it in the jre would
// leave it unknown.
TEST_F(InstalledRuntimesTest, ADevelopmentKitGivesItsJreAndItsOwnReleaseFile) {
    std::string kit = root_ + "/usr/java/jdk1.8.0_392";
    WriteTestFile(kit + "/release", "JAVA_VERSION=\"1.8.0_392\"\n");
    WriteTestFile(kit + "/jre/lib/libjava.so", "");
    WriteTestFile(kit + "/jre/lib/server/libjvm.so", ElfLibrary("x86-64"));
    EXPECT_EQ(Find("1.8+").home, kit + "/jre");
}

TEST_F(InstalledRuntimesTest, TheRegistryNamesHomesAndTheirVersions) {
    std::string javaSoft = MakeHome("reg/javasoft-17", "17.0.2");
    std::string temurin = MakeHome("reg/temurin-21", nullptr);
    std::string zulu = MakeHome("reg/zulu-11", nullptr);
    std::string user = MakeHome("reg/user-25", nullptr);
    UseRegistryFile(Registry(
        RegistryKeyLines("HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\17", "JavaHome", javaSoft) +
        RegistryKeyLines("HKEY_LOCAL_MACHINE\\Software\\Eclipse Adoptium\\JDK\\21.0.1.12\\hotspot\\MSI",
                         "Path", temurin) +
        RegistryKeyLines("HKEY_LOCAL_MACHINE\\Software\\Azul Systems\\Zulu\\zulu-11", "InstallationPath",
                         zulu) +
        RegistryKeyLines("HKEY_CURRENT_USER\\Software\\JavaSoft\\JRE\\25", "JavaHome", user) +
        "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\99]\n\"Other\"=\"x\"\n\n"));
    // The version comes from the release file, else from the key's name.
    EXPECT_EQ(Find("17").home, javaSoft);
    EXPECT_EQ(Find("21").home, temurin);
    EXPECT_EQ(Find("11").home, zulu);
    // The per-user key is searched after the machine-wide ones, but 25 is the highest version, and
    // order settles only ties.
    EXPECT_EQ(Find("17+").home, user);
    Outcome outcome = Find("26+");
    // Ending the searched text with "Install" proves that the per-user runtime is the last one
    // listed, with no line for subkey 99 after it.
    EXPECT_NE(outcome.err.find("    " + javaSoft +
                               " (registry): version 17.0.2, too old\n"
                               "    " +
                               temurin +
                               " (registry): version 21.0.1.12, too old\n"
                               "    " +
                               zulu +
                               " (registry): version 11, too old\n"
                               "    " +
                               user +
                               " (registry): version 25, too old\n"
                               "Install"),
              std::string::npos)
        << outcome.err;
}

TEST_F(InstalledRuntimesTest, ADirectorySeenBeforeIsNotConsideredAgain) {
    std::string home = MakeHome("usr/lib/jvm/java-17-openjdk", "17.0.21.1");
    // The target is relative, so it resolves within the link's own folder. Both names then lead to
    // one directory with one identity.
    symlink("java-17-openjdk", (root_ + "/usr/lib/jvm/java-1.17.0-openjdk").c_str());
    UseRegistryFile(Registry(RegistryKeyLines("HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\17", "JavaHome",
                                              root_ + "/usr/lib/jvm/java-1.17.0-openjdk")));
    // The registry is searched before the folders, so the link's path from the key is the one
    // listed, and both folder entries are dropped as repeats.
    Outcome outcome = Find("21");
    EXPECT_EQ(outcome.err,
              "Error: no Java runtime satisfies the version requirement '21' (Java 21).\n"
              "Runtimes considered:\n"
              "    " +
                  root_ + "/usr/lib/jvm/java-1.17.0-openjdk (registry): version 17.0.21.1, too old\n" +
                  kAdvice);
    // A folder's entry is named as it is found, a link by its own path; the
    // directory it leads to, met next, is passed over as the same runtime.
    UseNoRegistry();
    processTraceEnabled = true;
    // The link comes first in byte order, since '.' sorts before '7' where java-1.17.0 and java-17
    // part. It is therefore the candidate and the chosen path, and the real directory is the
    // repeat.
    Outcome outcome17 = Find("17");
    std::string link = root_ + "/usr/lib/jvm/java-1.17.0-openjdk";
    EXPECT_EQ(outcome17.home, link);
    std::string folderLines = "Runtime source folder " + root_ +
                              "/usr/lib/jvm: 2 subfolders\n"
                              "Runtime candidate " +
                              link +
                              " (folder): version 17.0.21.1, satisfies '17'\n"
                              "Runtime candidate " +
                              home + ": the same runtime as " + link + "\n";
    EXPECT_NE(outcome17.out.find(folderLines), std::string::npos) << outcome17.out;
}

// Hundreds of candidates, each met twice (by its folder entry and by a
// registry key), the hash table of the identities grown several times: every
// second meeting is passed over, and the newest is chosen.
TEST_F(InstalledRuntimesTest, ManyDirectoriesMetTwiceAreEachConsideredOnce) {
    std::string keys;
    // The identity table starts with 64 slots and doubles when an insertion would fill more than
    // half: at the 33rd, 65th, 129th and 257th identity, ending at 1024 slots. Fewer than 33 homes
    // would never make it grow.
    for (int i = 0; i < 300; i++) {
        std::string home = MakeHome("usr/lib/jvm/jdk-" + std::to_string(1000 + i), ("17.0." + std::to_string(i)).c_str());
        // The trailing separator imitates installers that write one. The search drops it, which is
        // why the chosen path expected below has none.
        keys += RegistryKeyLines("HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\k" + std::to_string(i), "JavaHome",
                                 home + "/");
    }
    UseRegistryFile(Registry(keys));
    processTraceEnabled = true;
    Outcome outcome = Find("17");
    // The home numbered 299 has the highest version, 17.0.299, and its folder number is 1000 +
    // 299.
    EXPECT_EQ(outcome.home, root_ + "/usr/lib/jvm/jdk-1299");
    size_t passedOver = 0;
    for (size_t at = outcome.out.find(": the same runtime as "); at != std::string::npos;
         at = outcome.out.find(": the same runtime as ", at + 1)) {
        passedOver++;
    }
    EXPECT_EQ(passedOver, 300u) << "each folder entry is the runtime its registry key named before";
    EXPECT_NE(outcome.out.find("Runtime chosen: " + root_ + "/usr/lib/jvm/jdk-1299, version 17.0.299\n"),
              std::string::npos);
}

TEST_F(InstalledRuntimesTest, APathTooLongForThePathBufferIsNoCandidate) {
    // A folder entry whose path passes 259 characters, and a JAVA_HOME of 300.
    std::string longName(250, 'j');
    MakeHome("usr/lib/jvm/" + longName, "17");
    // The part below the root alone is 13 + 250 = 263 characters, so the path is too long whatever
    // the root's length.
    ASSERT_GT((root_ + "/usr/lib/jvm/" + longName).size(), 259u);
    std::string longHome = "/" + std::string(300, 'h');
    setenv("JAVA_HOME", longHome.c_str(), 1);
    Outcome outcome = Find("17");
    // The long folder holds a complete home of version 17, which would be chosen if its path
    // fitted. Neither it nor JAVA_HOME may appear in the list, not even as a rejected candidate.
    EXPECT_EQ(outcome.err,
              "Error: no Java runtime satisfies the version requirement '17' (Java 17).\n"
              "Runtimes considered: none.\n" +
                  kAdvice);
}

TEST_F(InstalledRuntimesTest, TheTraceShowsEachSourceEachCandidateAndTheChoice) {
    std::string old = MakeHome("usr/lib/jvm/jdk-11", "11.0.20");
    std::string fits = MakeHome("usr/lib/jvm/jdk-17", "17.0.2");
    UseRegistryFile(Registry("[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\17]\n\"Other\"=\"x\"\n\n"));
    processTraceEnabled = true;
    Outcome outcome = Find("17+");
    std::string expected = "Runtime requirement '17+'\nRuntime source JAVA_HOME: not set\n";
    // Must match the search's own table of registry keys in content and order; a key added there
    // needs a line here, or the comparison of the whole trace fails.
    const char* keys[] = {"JavaSoft\\Java Runtime Environment",
                          "JavaSoft\\Java Development Kit",
                          "JavaSoft\\JRE",
                          "JavaSoft\\JDK",
                          "Eclipse Adoptium\\JDK",
                          "Eclipse Adoptium\\JRE",
                          "Eclipse Foundation\\JDK",
                          "Eclipse Foundation\\JRE",
                          "AdoptOpenJDK\\JDK",
                          "AdoptOpenJDK\\JRE",
                          "Microsoft\\JDK",
                          "Azul Systems\\Zulu"};
    for (const char* rootName : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"}) {
        for (const char* key : keys) {
            std::string source = std::string("Runtime source ") + rootName + "\\Software\\" + key;
            // The subkey is counted although it yields no candidate, because the trace counts
            // subkeys before their home values are read.
            if (std::string(rootName) == "HKEY_LOCAL_MACHINE" && std::string(key) == "JavaSoft\\JDK") {
                // Its subkey holds no home value: no candidate.
                expected += source + ": 1 subkey\n";
            } else {
                expected += source + ": absent\n";
            }
        }
    }
    expected += "Runtime source folder " + root_ +
                "/usr/lib/jvm: 2 subfolders\n"
                "Runtime candidate " +
                old +
                " (folder): version 11.0.20, too old\n"
                "Runtime candidate " +
                fits +
                " (folder): version 17.0.2, satisfies '17+'\n"
                "Runtime source folder " +
                root_ +
                "/usr/java: absent\n"
                "Runtime source folder " +
                root_ +
                "/opt/java: absent\n"
                "Runtime chosen: " +
                fits + ", version 17.0.2\n";
    // Comparing the whole output also proves that nothing extra is printed, such as a candidate
    // line for the subkey without a home.
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");
}

TEST_F(InstalledRuntimesTest, WithJavaHomeChosenNoOtherSourceIsSearched) {
    std::string home = MakeHome("apps/jdk", "21");
    setenv("JAVA_HOME", home.c_str(), 1);
    processTraceEnabled = true;
    Outcome outcome = Find("21");
    // No registry or folder line may follow the candidate: the search returns before it reaches
    // those sources.
    EXPECT_EQ(outcome.out, "Runtime requirement '21'\nRuntime source JAVA_HOME: " + home +
                               "\nRuntime candidate " + home +
                               " (JAVA_HOME): version 21, satisfies '21'\n"
                               "Runtime chosen: " +
                               home + ", version 21\n");
}

TEST_F(InstalledRuntimesTest, TheRootDefaultsToTheFileSystemRoot) {
    // Not a test of what /usr/lib/jvm holds: only that the folders are searched there.
    unsetenv("JLAUNCH_FILE_SYSTEM_ROOT");
    processTraceEnabled = true;
    // A requirement that no installed runtime should meet, so the search runs through all the
    // folders. The texts looked for stop after the colon and match both "absent" and a count,
    // which keeps the test independent of the machine.
    Outcome outcome = Find("999+");
    EXPECT_NE(outcome.out.find("Runtime source folder /usr/lib/jvm: "), std::string::npos);
    EXPECT_NE(outcome.out.find("Runtime source folder /usr/java: "), std::string::npos);
    EXPECT_NE(outcome.out.find("Runtime source folder /opt/java: "), std::string::npos);
}

}  // namespace
