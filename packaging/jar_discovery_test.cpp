/*
 * Checks how a launcher finds its JARs: those lying in its folder, and one appended to its own
 * executable. The appended-JAR tests assemble executables as byte strings, with small builders
 * that nest: an end record goes into a JAR, a JAR into a plain or signed launcher, and the result
 * is either passed straight to the parser or written to a temporary directory and read back by
 * path. Sizes and offsets in the builders depend on each other, so a changed length in one moves
 * the expected numbers in the tests that use it. The remaining tests cover the rewritten argument
 * vector, the size stamp, file sizes and tail reads.
 */
#include "packaging/jar_discovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/platform.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A directory of its own for one test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // Process id and test name together keep parallel runs and different tests apart. Two of
        // these objects alive in one test would share the same path, and the second would wipe the
        // first one's files.
        path = fs::temp_directory_path() /
               ("jlaunch-jars-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a directory under the same process id and test name;
        // stale JARs in it would show up in the listings.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// "a/b" with this platform's directory separator.
std::string Native(std::string path) {
    // Where the platform's separator is already '/', this changes nothing.
    std::replace(path.begin(), path.end(), '/', kDirSeparator);
    return path;
}

// Splits at the separator and keeps empty pieces: an empty list gives one empty entry, and a
// trailing separator gives an empty last one, so a stray separator shows up in the entry count.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t end = list.find(kPathListSeparator, start);
        // For the last entry `end` is npos and the count is huge; substr cuts it at the end of the
        // text.
        entries.push_back(list.substr(start, end - start));
        if (end == std::string::npos) return entries;
        start = end + 1;
    }
}

// Copies the first `count` texts into strings so that vectors compare by content, not by pointer.
// The terminating null must stay outside `count`, as a string cannot be made from it.
std::vector<std::string> VectorOf(int count, ArgumentVector vector) {
    std::vector<std::string> texts;
    for (int index = 0; index < count; ++index) texts.push_back(vector[index]);
    return texts;
}

// ---------------------------------------------------------------------------
// The rewrite for an appended JAR
// ---------------------------------------------------------------------------

struct SelfJarCase {
    // Holds the arguments without the terminating null; the test adds it.
    std::vector<const char*> commandLine;
    std::vector<std::string> expected;
};

// The cases cover arguments after argv[0], argv[0] alone, and a user's own "-jar" followed by an
// empty argument, both of which must survive behind the inserted pair.
TEST(InsertJarSelfArguments, PutsJarOptionAndTheLaunchersPathBehindArgvZero) {
    const SelfJarCase cases[] = {
        {{"myapp.exe", "a", "b"}, {"myapp.exe", "-jar", "/opt/app/myapp.exe", "a", "b"}},
        {{"myapp"}, {"myapp", "-jar", "/opt/app/myapp.exe"}},
        {{"./bin/app", "-jar", ""}, {"./bin/app", "-jar", "/opt/app/myapp.exe", "-jar", ""}},
    };
    const char* launcherPath = "/opt/app/myapp.exe";
    for (const SelfJarCase& c : cases) {
        std::vector<const char*> vector = c.commandLine;
        // The terminator is pushed onto a copy, so the count taken from `commandLine` leaves it
        // out.
        vector.push_back(nullptr);
        Arguments rewritten =
            InsertJarSelfArguments({static_cast<int>(c.commandLine.size()), vector.data()}, launcherPath);
        int count = rewritten.count;
        ArgumentVector arguments = rewritten.vector;
        EXPECT_EQ(VectorOf(count, arguments), c.expected) << c.commandLine[0];
        EXPECT_EQ(arguments[count], nullptr);
        // Both sides are const char*, so this and the check on arguments[2] compare addresses. The
        // strings behind both must therefore outlive the rewritten vector.
        EXPECT_EQ(arguments[0], c.commandLine[0]) << "argv[0] is borrowed, not copied";
        EXPECT_EQ(arguments[2], launcherPath) << "the JAR is the launcher's path itself";
    }
}

TEST(InsertJarSelfArguments, KeepsEveryArgumentPastAHundred) {
    std::vector<std::string> texts;
    // All the texts are stored before a c_str() is taken: growing the vector later could move
    // short strings and leave the pointers dangling.
    for (int index = 0; index < 150; ++index) texts.push_back("arg" + std::to_string(index));
    std::vector<const char*> vector = {"app"};
    for (const std::string& text : texts) vector.push_back(text.c_str());
    vector.push_back(nullptr);
    // 151 is "app" plus the 150 texts; the two inserted entries make 153.
    Arguments rewritten = InsertJarSelfArguments({151, vector.data()}, "app");
    ArgumentVector arguments = rewritten.vector;
    ASSERT_EQ(rewritten.count, 153);
    // The texts start at index 3, behind "app", "-jar" and the launcher path. One side is a
    // std::string, so this compares content.
    for (int index = 0; index < 150; ++index) EXPECT_EQ(arguments[3 + index], texts[index]);
    EXPECT_EQ(arguments[153], nullptr);
}

// The unit-test executable is never patched: its stamp still reads 0, and
// its size differs, but it ends with no ZIP directory, so it is a plain
// launcher: the vector stays and no JRE is designated.
TEST(InsertAppendedJarArguments, ExecutableWithoutZipDirectoryStaysPlain) {
    // The rest of the test relies on an unpatched stamp: with a built size of 0 the real size of
    // the test program differs, so only the absent ZIP record can make the answer false.
    ASSERT_EQ(LauncherFileSize, 0u);
    char* self = NewExecutablePath();
    ASSERT_NE(self, nullptr);
    EXPECT_FALSE(HasAppendedJar(self));
    EXPECT_FALSE(HasAppendedJar(nullptr)) << "a path that cannot be had names no file to read";
    const char* vector[] = {"tests", "x", nullptr};
    PackagedCommand packaged = InsertAppendedJarArguments(self, {2, vector});
    EXPECT_EQ(packaged.designation.kind, DesignationKind::None);
    // An address comparison: a plain launcher hands back the very vector it was given, not an
    // equal copy.
    EXPECT_EQ(packaged.arguments.vector, vector);
    EXPECT_EQ(packaged.arguments.count, 2);
    // The path is heap text that belongs to the caller.
    std::free(self);
}

TEST(LauncherSizeStamp, SizeFollowsTheMarker) {
    const volatile unsigned char* marker = launcherSizeStamp.marker;
    // The post-link step writes the size directly behind the 16 marker bytes, so padding between
    // the two fields would send the patch to the wrong place.
    EXPECT_EQ(reinterpret_cast<const volatile unsigned char*>(&launcherSizeStamp.size), marker + 16);
    // LauncherFileSize must be another name for the stamp's field. If it were a separate variable,
    // patching the stamp would not change what the launcher reads.
    EXPECT_EQ(&LauncherFileSize, &launcherSizeStamp.size);
}

// ---------------------------------------------------------------------------
// File sizes
// ---------------------------------------------------------------------------

TEST(FileSizeOf, GivesTheLow32BitsOrAllOnes) {
    TempDir dir;
    // An empty file gives 0, which stays distinct from the all-ones answer for a file that cannot
    // be opened.
    const std::pair<size_t, uint32_t> sizes[] = {{0, 0}, {1, 1}, {69632, 69632}};
    for (const auto& [size, expected] : sizes) {
        fs::path file = dir.path / ("f" + std::to_string(size));
        WriteTestFile(file, std::string(size, 'x'));
        EXPECT_EQ(FileSizeOf(file.string().c_str()), expected);
    }
    EXPECT_EQ(FileSizeOf((dir.path / "missing").string().c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(FileSizeOf(""), 0xFFFFFFFFu);
}

TEST(FileSizeOf, DropsTheHighPartOfALargeFile) {
    TempDir dir;
    fs::path file = dir.path / "big";
    WriteTestFile(file, "");
    std::error_code error;
    fs::resize_file(file, (uint64_t{1} << 32) + 7, error);  // sparse: no data written
    // Some file systems refuse a file this large; that says nothing about FileSizeOf, so the test
    // is skipped instead of failed.
    if (error) GTEST_SKIP() << "cannot make a 4 GiB sparse file here: " << error.message();
    // The size is 0x100000007, whose low 32 bits are 7.
    EXPECT_EQ(FileSizeOf(file.string().c_str()), 7u);
}

// ---------------------------------------------------------------------------
// The ZIP end-of-central-directory record at a file's end
// ---------------------------------------------------------------------------

std::string Little16(uint32_t value) { return {char(value & 0xFF), char((value >> 8) & 0xFF)}; }
// Low half first: 0x12345678 becomes the bytes 78 56 34 12.
std::string Little32(uint32_t value) { return Little16(value & 0xFFFF) + Little16(value >> 16); }

// An end record: no disks, `entries` entries, the directory's size and
// offset, and a comment length field (that of `comment` unless given).
std::string EndRecord(uint32_t directorySize, uint32_t directoryOffset, const std::string& comment,
                      int commentLengthField = -1) {
    // A negative field means "use the real length"; another value lets a case declare a length
    // that does not match the comment. Only 16 bits are written, so a 65,536-byte comment needs an
    // explicit field.
    uint32_t commentLength = commentLengthField < 0 ? uint32_t(comment.size()) : uint32_t(commentLengthField);
    // Without the comment this is 4 + 4*2 + 2*4 + 2 = 22 bytes, the fixed length of the record.
    return std::string("PK\x05\x06", 4) + Little16(0) + Little16(0) + Little16(1) + Little16(1) +
           Little32(directorySize) + Little32(directoryOffset) + Little16(commentLength) + comment;
}

// Launcher bytes, then a JAR: 100 bytes of entries, a 46-byte directory at
// offset 100 of the JAR, the end record.
std::string LauncherWithJar(const std::string& comment = "", int commentLengthField = -1) {
    // The record starts at 5000 + 146 = 5146, and without a comment the file is 5168 bytes long.
    // The directory offset of 100 counts from the JAR's start, not the file's, so the directory's
    // end reads as 146, well before 5146; a check for equality would reject every JAR behind a
    // launcher.
    return std::string(5000, 'L') + std::string(146, 'j') + EndRecord(46, 100, comment, commentLengthField);
}

// Hands the parser the same window a caller reading from disk would: at most the last 65,557
// bytes, or the whole file when it is shorter, along with the full size.
bool EndsWithRecord(const std::string& file) {
    size_t length = std::min(file.size(), kZipEndSearchLength);
    const unsigned char* tail = reinterpret_cast<const unsigned char*>(file.data()) + file.size() - length;
    return EndsWithZipEndRecord(tail, length, file.size());
}

// Most of the false cases miss by a single byte. Cutting at 5167 drops the last byte of the
// 5168-byte launcher with JAR. A 46-byte directory at offset 100 ends at 146, exactly where its
// record starts, and passes; at offset 101 it ends at 147, past a record that starts at 100. A
// field of 0xFFFFFFFF defers to ZIP64, so the sum is not held against the record's position.
TEST(EndsWithZipEndRecord, TellsAJarsEndFromOtherBytes) {
    const std::string longestComment(65535, 'c');
    const struct {
        const char* name;
        std::string file;
        bool expected;
    } cases[] = {
        {"an empty ZIP alone", EndRecord(0, 0, ""), true},
        {"a JAR after the launcher", LauncherWithJar(), true},
        {"a JAR with a comment", LauncherWithJar("made by jar"), true},
        {"a JAR with the longest comment", LauncherWithJar(longestComment), true},
        {"a comment length one short of the end", LauncherWithJar("abc", 2), false},
        {"a comment length one past the end", LauncherWithJar("abc", 4), false},
        {"bytes appended after a JAR", LauncherWithJar() + "edited", false},
        {"a launcher without a JAR", std::string(5000, 'L'), false},
        {"the signature alone", std::string(5000, 'L') + "PK\x05\x06", false},
        {"a record one byte short", LauncherWithJar().substr(0, 5167), false},
        {"a directory that ends past the record", std::string(100, 'L') + EndRecord(46, 101, ""), false},
        {"a directory that ends at the record", std::string(146, 'L') + EndRecord(46, 100, ""), true},
        {"a ZIP64 directory offset", std::string(10, 'L') + EndRecord(46, 0xFFFFFFFF, ""), true},
        {"a ZIP64 directory size", std::string(10, 'L') + EndRecord(0xFFFFFFFF, 100, ""), true},
        // The signature in the launcher's own bytes, then a resource edit:
        // the record does not reach the end, so it does not count.
        {"the signature inside the launcher", "xx" + EndRecord(0, 0, "") + std::string(3000, 'r'), false},
        // A record nearer the end wins over one inside a comment before it.
        {"a record in the comment of a real one", LauncherWithJar(EndRecord(0, 0, "")), true},
    };
    for (const auto& test : cases) EXPECT_EQ(EndsWithRecord(test.file), test.expected) << test.name;
}

TEST(EndsWithZipEndRecord, FindsNoRecordBeyondTheLongestComment) {
    // A record followed by a comment of 65,536 bytes cannot be a ZIP's end.
    std::string file = std::string(10, 'L') + EndRecord(0, 0, std::string(65536, 'c'), 0);
    // The file has 10 + 22 + 65,536 = 65,568 bytes and the window holds the last 65,557, so it
    // starts at index 11, one byte into the signature at index 10.
    EXPECT_FALSE(EndsWithRecord(file));
    // With length 0 the null pointer must not be read.
    EXPECT_FALSE(EndsWithZipEndRecord(nullptr, 0, 0));
}

// Both conditions are needed, so each is tried without the other: another size without a ZIP end,
// and a ZIP end with the size as built. In the last case the built size is 5000 + 168 = 5168, the
// file's exact size, and the answer is no despite the valid record.
TEST(CarriesAppendedJar, NeedsAnotherSizeAndAZipEnd) {
    TempDir dir;
    const std::string launcher(5000, 'L');
    const std::string jar = std::string(146, 'j') + EndRecord(46, 100, "");
    const struct {
        const char* name;
        std::string contents;
        uint32_t builtSize;
        bool expected;
    } cases[] = {
        {"as built", launcher, 5000, false},
        {"a JAR appended", launcher + jar, 5000, true},
        {"resources edited, no JAR", launcher + "new icon", 5000, false},
        {"smaller, no JAR", launcher.substr(0, 4000), 5000, false},
        {"resources edited, then a JAR appended", launcher + "new icon" + jar, 5000, true},
        {"a JAR that happens to have the built size", launcher + jar, 5000 + uint32_t(jar.size()), false},
    };
    for (const auto& test : cases) {
        fs::path file = dir.path / "launcher";
        WriteTestFile(file, test.contents);
        EXPECT_EQ(CarriesAppendedJar(file.string().c_str(), test.builtSize), test.expected) << test.name;
    }
    // FileSizeOf would report all ones for this path, which also differs from 5000, so a size
    // difference alone must not count as a JAR.
    EXPECT_FALSE(CarriesAppendedJar((dir.path / "missing").string().c_str(), 5000));
    EXPECT_FALSE(CarriesAppendedJar(dir.path.string().c_str(), 5000)) << "a directory";
}

// ---------------------------------------------------------------------------
// A signed launcher: its certificate table after the JAR
// ---------------------------------------------------------------------------

// The head of a PE file, 1,024 bytes: the DOS header with the PE header at
// 0x80, whose optional header (PE32 or PE32+) has `directories` data
// directories of which the security directory (4) names the table.
std::string PeHead(uint16_t magic, uint32_t tableOffset, uint32_t tableSize, uint32_t directories = 16) {
    // Everything not written below stays zero, including the other data directories.
    std::string head(1024, '\0');
    head[0] = 'M';
    head[1] = 'Z';
    // The DOS header's field at 0x3C holds the file offset of the PE header.
    head.replace(0x3C, 4, Little32(0x80));
    head.replace(0x80, 4, std::string("PE\0\0", 4));
    // The offset of the directory count within the optional header: PE32+ has wider address
    // fields, which push it from 92 to 108. An unknown magic gets the PE32 layout, so only its
    // magic is wrong.
    size_t countField = magic == 0x20B ? 108 : 92;
    // The optional header's declared size, which has room for 16 directories of 8 bytes: 240 for
    // PE32+ and 224 for PE32. It stays the same when `directories` is smaller, so in such a case
    // the count alone rules the entry out.
    head.replace(0x80 + 20, 2, Little16(uint16_t(countField + 4 + 16 * 8)));
    // The optional header follows the 4-byte signature and the 20-byte file header.
    size_t optional = 0x80 + 24;
    head.replace(optional, 2, Little16(magic));
    head.replace(optional + countField, 4, Little32(directories));
    // Directory 4 lies 4 * 8 = 32 bytes behind the first one. For PE32+ that is 152 + 108 + 4 + 32
    // = 296 in the file, with the table's offset at 296 and its size at 300.
    head.replace(optional + countField + 4 + 4 * 8, 8, Little32(tableOffset) + Little32(tableSize));
    return head;
}

// A count of 4 covers directories 0 to 3, so the security directory is not there although its
// bytes are filled in. The cut head ends at 303, one byte before the entry's end at 304. The PE
// header offset 0xFFFFFFF0 sits so close to 2^32 that adding 24 to it in 32 bits would wrap round
// to 8, inside the head.
TEST(FindCertificateTable, ReadsTheSecurityDirectoryOfEitherWidth) {
    const struct {
        const char* name;
        std::string head;
        uint32_t offset, size;
    } cases[] = {
        {"PE32+", PeHead(0x20B, 5000, 1456), 5000, 1456},
        {"PE32", PeHead(0x10B, 7000, 24), 7000, 24},
        {"unsigned", PeHead(0x20B, 0, 0), 0, 0},
        {"no security directory", PeHead(0x20B, 5000, 1456, 4), 0, 0},
        {"an unknown optional header", PeHead(0x30B, 5000, 1456), 0, 0},
        {"cut before the directory", PeHead(0x20B, 5000, 1456).substr(0, 0x80 + 24 + 108 + 4 + 32 + 7), 0, 0},
        {"no PE signature", "MZ" + PeHead(0x20B, 5000, 1456).substr(2, 0x7E) + "PX" +
                                PeHead(0x20B, 5000, 1456).substr(0x82), 0, 0},
        {"an ELF file", "\x7F" "ELF" + std::string(1020, '\0'), 0, 0},
        {"a PE header beyond the head", PeHead(0x20B, 5000, 1456).replace(0x3C, 4, Little32(0xFFFFFFF0)), 0, 0},
    };
    for (const auto& test : cases) {
        CertificateTable table =
            FindCertificateTable(reinterpret_cast<const unsigned char*>(test.head.data()), test.head.size());
        EXPECT_EQ(table.offset, test.offset) << test.name;
        EXPECT_EQ(table.size, test.size) << test.name;
    }
}

// A signed launcher: the PE head and 3,000 launcher bytes, the JAR, the zero
// bytes up to a multiple of 8, then a certificate table of 1,000 bytes.
std::string SignedLauncher(const std::string& jar, char padding = '\0', size_t extraZeros = 0) {
    // The first 1,024 of these bytes only stand in for the head, which replaces them at the end,
    // so body.size() is already the table's offset in the finished file.
    std::string body = std::string(4024, 'L') + jar;
    // The outer remainder turns 8 into 0 for a body that is already aligned. A 168-byte JAR gives
    // 4192, a multiple of 8, and no padding; one comment byte more gives 4193 and 7 bytes.
    size_t zeros = (8 - body.size() % 8) % 8;
    // `padding` fills only the alignment bytes; the extra ones are zeros whatever it is.
    body += std::string(zeros, padding) + std::string(extraZeros, '\0');
    // The head is built last because the table's offset must count the padding.
    return PeHead(0x20B, uint32_t(body.size()), 1000) + body.substr(1024) + std::string(1000, 'c');
}

// Without a JAR the signed launcher is 4024 + 1000 = 5024 bytes, not the built 5000, so the size
// check decides none of these cases and the search for the record does.
TEST(CarriesAppendedJar, LooksForTheZipEndBeforeTheCertificateTable) {
    TempDir dir;
    const std::string jar = std::string(146, 'j') + EndRecord(46, 100, "");
    std::vector<std::pair<std::string, std::string>> carrying;
    // Comments of 0 to 7 bytes leave each number of alignment bytes, 0 to 7.
    for (int extra = 0; extra < 8; ++extra) {
        // A comment of 0 bytes leaves no padding, one of 1 byte leaves 7, and so on down to 1 for
        // 7 bytes.
        carrying.push_back({"aligned by " + std::to_string(extra),
                            SignedLauncher(std::string(146, 'j') + EndRecord(46, 100, std::string(extra, 'x')))});
    }
    // The 3 zero bytes of the comment run into 5 alignment zeros. Stripping all 8 would cut into
    // the comment, and the record's comment length would then point past the end; the record has
    // to be matched against a possible gap of 5.
    carrying.push_back({"a comment of zero bytes", SignedLauncher(std::string(146, 'j') + EndRecord(46, 100, std::string(3, '\0')))});
    // Here the record is at the file's own end, behind the table, so a table in the header must
    // not stop the search there.
    carrying.push_back({"signed, then a JAR appended", SignedLauncher("") + jar});
    std::string tooLarge = SignedLauncher("") + jar;
    // Overwrites the table's size at 0x80 + 24 + 112 + 32 + 4 = 300. A table that cannot fit in
    // the file must not hide the record at its end.
    tooLarge.replace(0x80 + 24 + 112 + 32 + 4, 4, Little32(0x7FFFFFFF));
    carrying.push_back({"a table larger than the file", tooLarge});
    for (const auto& [name, contents] : carrying) {
        WriteTestFile(dir.path / "launcher", contents);
        EXPECT_TRUE(CarriesAppendedJar((dir.path / "launcher").string().c_str(), 5000)) << name;
    }
    const std::string jarEndingAtSeven = std::string(146, 'j') + EndRecord(46, 100, "x");  // 7 alignment bytes
    // Each of these has something between the record and the table, or after the table, that
    // signing does not put there. The second pads its 7 bytes with 'z'. The third has an aligned
    // JAR, so its gap is exactly the 8 extra zeros, one more than kCertificateAlignment. In the
    // last the table no longer reaches the file's end.
    const struct {
        const char* name;
        std::string contents;
    } plain[] = {
        {"signed without a JAR", SignedLauncher("")},
        {"a byte other than zero before the table", SignedLauncher(jarEndingAtSeven, 'z')},
        {"eight zero bytes before the table", SignedLauncher(jar, '\0', 8)},
        {"the JAR and more before the table", SignedLauncher(jar + "signature")},
        {"bytes after the table", SignedLauncher(jar) + "more"},
    };
    for (const auto& test : plain) {
        WriteTestFile(dir.path / "launcher", test.contents);
        EXPECT_FALSE(CarriesAppendedJar((dir.path / "launcher").string().c_str(), 5000)) << test.name;
    }
}

TEST(ReadFileTail, ReadsTheLastBytesAndNoMore) {
    TempDir dir;
    fs::path file = dir.path / "f";
    std::string contents;
    // The repeating alphabet makes a read from the wrong place visible: the last ten bytes start
    // with 'c' (990 % 26 = 2), the first ten with 'a'.
    for (int i = 0; i < 1000; i++) contents += char('a' + i % 26);
    WriteTestFile(file, contents);
    unsigned char buffer[16];
    const struct {
        size_t capacity;
        size_t expectedLength;
    } cases[] = {{10, 10}, {1, 1}, {0, 0}};
    for (const auto& test : cases) {
        // '#' does not occur in the file, so a byte written past the capacity is noticed. The
        // buffer is larger than the largest capacity, which leaves room for that check.
        std::memset(buffer, '#', sizeof buffer);
        // The two 99s must be overwritten by the call. This holds for capacity 0 too, which
        // succeeds with no bytes and still reports the file's size.
        FileTail tail = {buffer, test.capacity, 99, 99};
        ASSERT_TRUE(ReadFileTail(file.string().c_str(), &tail));
        EXPECT_EQ(tail.length, test.expectedLength);
        EXPECT_EQ(tail.fileSize, 1000u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), tail.length), contents.substr(1000 - test.expectedLength));
        EXPECT_EQ(buffer[test.capacity], '#') << "written past the capacity";
    }
    fs::path small = dir.path / "small";
    WriteTestFile(small, "abc");
    // The capacity exceeds the file, so the whole file is the tail and its length shrinks to 3.
    FileTail tail = {buffer, 10, 0, 0};
    ASSERT_TRUE(ReadFileTail(small.string().c_str(), &tail));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), tail.length), "abc");
    EXPECT_EQ(tail.fileSize, 3u);
    // Bytes left out at the end: the tail ends before them.
    tail = {buffer, 4, 0, 0, 990};
    ASSERT_TRUE(ReadFileTail(file.string().c_str(), &tail));
    // Leaving out 990 of 1000 bytes keeps the first 10, and the last 4 of those are at offsets 6
    // to 9. The reported size stays that of the whole file.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), tail.length), contents.substr(6, 4));
    EXPECT_EQ(tail.fileSize, 1000u);
    // Only 2 bytes remain in front of the 998 left out, fewer than the capacity of 4.
    tail = {buffer, 4, 0, 0, 998};
    ASSERT_TRUE(ReadFileTail(file.string().c_str(), &tail));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), tail.length), contents.substr(0, 2));
    tail = {buffer, 4, 0, 0, 1001};
    EXPECT_FALSE(ReadFileTail(file.string().c_str(), &tail)) << "more left out than the file holds";
    // Starts from 5 and 5 to show that a failed read sets both results to 0, so stale values
    // cannot pass for a tail.
    tail = {buffer, 10, 5, 5};
    EXPECT_FALSE(ReadFileTail((dir.path / "missing").string().c_str(), &tail));
    EXPECT_EQ(tail.length, 0u);
    EXPECT_EQ(tail.fileSize, 0u);
}

// ---------------------------------------------------------------------------
// The JAR list
// ---------------------------------------------------------------------------

struct FolderCase {
    const char* folder;
    const char* expectedList;
};

// None of these folders exists, yet patch.jar is listed in each, and a relative folder stays
// relative.
TEST(JarsPath, EntriesAreInTheFolderGiven) {
    const FolderCase cases[] = {
        {"/no/such/dir", "/no/such/dir/patch.jar"},
        {"no-such-dir/sub", "no-such-dir/sub/patch.jar"},
        {"jlaunch-no-such-folder", "jlaunch-no-such-folder/patch.jar"},
    };
    for (const FolderCase& c : cases) {
        EXPECT_EQ(ListJarsIn(Native(c.folder).c_str()), Native(c.expectedList)) << c.folder;
    }
}

// The extension counts in either case, a directory named like a JAR is listed too, and neither
// "x.jarx" nor the bare name "jar" matches. As patch.jar exists here, it appears twice: once as
// the fixed first entry and once as a match.
TEST(JarsPath, ListsPatchJarFirstThenEveryMatchUnfiltered) {
    TempDir dir;
    for (const char* name : {"a.jar", "patch.jar", "B.JAR", "notes.txt", "x.jarx", "jar"}) {
        WriteTestFile(dir.path / name, "");
    }
    fs::create_directory(dir.path / "lib.jar");
    std::string directory = dir.path.string();

    std::vector<std::string> entries = SplitList(ListJarsIn(directory.c_str()));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], directory + kDirSeparator + "patch.jar");
    // The scan returns names in no set order, so the entries behind the first are sorted before
    // comparing. Upper case sorts first, which is why B.JAR leads the expected names.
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
    WriteTestFile(dir.path / "readme.txt", "");
    std::string directory = dir.path.string();
    EXPECT_EQ(ListJarsIn(directory.c_str()), directory + kDirSeparator + "patch.jar");
}

TEST(JarsPath, ListsAManyJarDirectoryWhole) {
    TempDir dir;
    std::vector<std::string> names;
    for (int index = 0; index < 700; ++index) {
        char name[64];
        // Four digits with leading zeros make text order the same as number order, so found[index]
        // meets names[index] after the sort.
        std::snprintf(name, sizeof name, "library-with-a-long-name-%04d.jar", index);
        names.push_back(name);
        WriteTestFile(dir.path / name, "");
    }
    std::string directory = dir.path.string();
    std::string list = ListJarsIn(directory.c_str());
    // The names alone are 700 * 33 = 23,100 characters, so the bound holds however short the
    // temporary path is.
    EXPECT_GT(list.size(), 20000u);
    std::vector<std::string> entries = SplitList(list);
    // The 700 files and the fixed patch.jar entry, which has no file here.
    ASSERT_EQ(entries.size(), 701u);
    std::vector<std::string> found(entries.begin() + 1, entries.end());
    std::sort(found.begin(), found.end());
    for (int index = 0; index < 700; ++index) {
        EXPECT_EQ(found[index], directory + kDirSeparator + names[index]);
    }
}

TEST(JarsPath, TakesAFolderPastAThousandCharacters) {
    TempDir dir;
    fs::path deep = dir.path;
    // Five levels of 220 characters pass 1,000 in total while each name stays below the usual
    // limit of 255 for a single one.
    for (int level = 0; level < 5; ++level) deep /= std::string(220, static_cast<char>('a' + level));
    fs::create_directories(deep);
    WriteTestFile(deep / "app.jar", "");
    std::string directory = deep.string();
    ASSERT_GT(directory.size(), 1000u);
    // With a single match there is no scan order to allow for, so the whole text can be compared.
    EXPECT_EQ(ListJarsIn(directory.c_str()), directory + kDirSeparator + "patch.jar" + kPathListSeparator +
                                  directory + kDirSeparator + "app.jar");
}

}  // namespace
