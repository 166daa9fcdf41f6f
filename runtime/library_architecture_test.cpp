/*
 * Checks the header parsing on ELF and PE headers put together byte by byte, so no real libraries
 * are needed. One list of cases is used twice: straight from memory, where names and builds are
 * checked as well, and through files on disk. Further tests cover headers that are cut short or
 * lie far into the file, and compare the launcher's own architecture with slightly changed copies
 * and with the running test executable.
 */
#include "runtime/library_architecture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first: 0x8664 is stored as 0x64, 0x86. The vector must already reach past
// `at` + 1, as nothing is resized here.
void Put16(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<unsigned char>(value);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    // The low half goes first, so the four bytes are little-endian on any host.
    Put16(bytes, at, static_cast<uint16_t>(value));
    Put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

/// The start of an ELF file of that class, byte order and machine.
Bytes ElfHeader(unsigned char elfClass, bool bigEndian, uint16_t machine) {
    // The parser needs only the first 20 bytes; the rest stays zero.
    Bytes bytes(64, 0);
    bytes[0] = 0x7F;
    bytes[1] = 'E';
    bytes[2] = 'L';
    bytes[3] = 'F';
    bytes[4] = elfClass;
    bytes[5] = bigEndian ? 2 : 1;
    if (bigEndian) {
        // Mirrors Put16 with the high byte first, so machine 21 is stored as 0x00, 0x15.
        bytes[18] = static_cast<unsigned char>(machine >> 8);
        bytes[19] = static_cast<unsigned char>(machine);
    } else {
        Put16(bytes, 18, machine);
    }
    return bytes;
}

/// The start of a DLL: a DOS header whose e_lfanew points at `peOffset`,
/// where the PE signature, the COFF header and the optional header's magic lie.
Bytes PeHeader(uint16_t machine, uint16_t magic, uint32_t peOffset = 0x80) {
    // The room behind the offset holds the 26 header bytes that the parser looks at. The two
    // signature bytes after "PE" are already zero from the fill.
    Bytes bytes(peOffset + 0x100, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 0x3C, peOffset);
    bytes[peOffset] = 'P';
    bytes[peOffset + 1] = 'E';
    Put16(bytes, peOffset + 4, machine);
    // The size of the optional header. Below 2 the parser would skip the magic and report a width
    // of 0.
    Put16(bytes, peOffset + 20, 0xE0);
    Put16(bytes, peOffset + 24, magic);
    return bytes;
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct HeaderCase {
    const char* what;
    Bytes bytes;
    BinaryFormat format;
    uint16_t machine;
    int bits;
    const char* description;
    const char* build;
};

// "DOS header only" is exactly 64 bytes, just enough to pass as a DOS header. Its offset field is
// zero, so the PE signature is looked for at the start, where "MZ" stands, and the result is
// Unknown. The big-endian case fails if the byte order flag is ignored.
std::vector<HeaderCase> HeaderCases() {
    return {
        {"32-bit DLL", PeHeader(0x014C, 0x10B), BinaryFormat::PortableExecutable, 0x014C, 32,
         "32-bit Windows (x86)", "the 32-bit Windows build (java.exe)"},
        {"64-bit DLL", PeHeader(0x8664, 0x20B), BinaryFormat::PortableExecutable, 0x8664, 64,
         "64-bit Windows (x64)", "the 64-bit Windows build (java.exe)"},
        {"Arm64 DLL", PeHeader(0xAA64, 0x20B), BinaryFormat::PortableExecutable, 0xAA64, 64,
         "64-bit Windows on Arm (Arm64)", nullptr},
        {"DLL of another machine", PeHeader(0x01C4, 0x10B), BinaryFormat::PortableExecutable, 0x01C4, 32,
         "32-bit PE machine 0x01C4", nullptr},
        {"x86-64 shared object", ElfHeader(2, false, 62), BinaryFormat::Elf, 62, 64, "64-bit Linux (x86-64)",
         "the POSIX build for x86-64 (java)"},
        {"i386 shared object", ElfHeader(1, false, 3), BinaryFormat::Elf, 3, 32, "32-bit Linux (x86)",
         nullptr},
        {"AArch64 shared object", ElfHeader(2, false, 183), BinaryFormat::Elf, 183, 64,
         "64-bit Linux (AArch64)", "the POSIX build for AArch64 (java)"},
        {"big-endian shared object", ElfHeader(2, true, 21), BinaryFormat::Elf, 21, 64,
         "64-bit ELF machine 0x0015", nullptr},
        {"ELF of no known class", ElfHeader(3, false, 62), BinaryFormat::Unknown, 0, 0, "", nullptr},
        {"text file", TextBytes("this is not a library\n"), BinaryFormat::Unknown, 0, 0, "", nullptr},
        {"DOS header only", TextBytes(std::string("MZ") + std::string(0x3E, '\0')), BinaryFormat::Unknown, 0,
         0, "", nullptr},
        {"empty file", Bytes(), BinaryFormat::Unknown, 0, 0, "", nullptr},
    };
}

TEST(LibraryHeader, GivesTheFormatMachineAndWidth) {
    for (const HeaderCase& test : HeaderCases()) {
        LibraryArchitecture architecture = ParseLibraryHeader(test.bytes.data(), test.bytes.size());
        EXPECT_EQ(architecture.format, test.format) << test.what;
        EXPECT_EQ(architecture.machine, test.machine) << test.what;
        EXPECT_EQ(architecture.bits, test.bits) << test.what;
        FixedText<64> description;
        // The description succeeds for every known format, even when the machine has no name in
        // the table.
        EXPECT_EQ(DescribeArchitecture(architecture, description), test.format != BinaryFormat::Unknown)
            << test.what;
        EXPECT_STREQ(description.text(), test.description) << test.what;
        const char* build = BuildForArchitecture(architecture);
        // A null build is replaced by "(none)" on both sides, so that one comparison serves both
        // kinds of case.
        EXPECT_STREQ(build != nullptr ? build : "(none)", test.build != nullptr ? test.build : "(none)")
            << test.what;
    }
}

TEST(LibraryHeader, CutShortBeforeThePeHeaderTellsNothing) {
    Bytes bytes = PeHeader(0x8664, 0x20B);
    // 0x82 bytes end in the middle of the signature at 0x80, while 0x40 bytes hold the whole DOS
    // header but end before the offset it gives.
    EXPECT_EQ(ParseLibraryHeader(bytes.data(), 0x82).format, BinaryFormat::Unknown);
    EXPECT_EQ(ParseLibraryHeader(bytes.data(), 0x40).format, BinaryFormat::Unknown);
}

class LibraryFile : public ::testing::Test {
protected:
    void TearDown() override {
        // The path stays empty in a test that never calls Write, and then there is nothing to
        // delete.
        if (!path_.empty()) std::remove(path_.c_str());
    }

    const char* Write(const Bytes& bytes) {
        // The process id and the test name keep tests that run at the same time from sharing a
        // file. A second Write in one test overwrites the first, so a single removal is enough.
        path_ = ::testing::TempDir() + "jlaunch_library_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        FILE* file = std::fopen(path_.c_str(), "wb");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the path.
        EXPECT_NE(file, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        // Points into path_, so it is valid only until the next Write or the end of the fixture.
        return path_.c_str();
    }

    std::string path_;
};

TEST_F(LibraryFile, IsReadFromItsHeader) {
    for (const HeaderCase& test : HeaderCases()) {
        LibraryArchitecture architecture = ReadLibraryArchitecture(Write(test.bytes));
        EXPECT_EQ(architecture.format, test.format) << test.what;
        EXPECT_EQ(architecture.machine, test.machine) << test.what;
        EXPECT_EQ(architecture.bits, test.bits) << test.what;
    }
}

TEST_F(LibraryFile, PeHeaderFarFromTheStartIsFound) {
    // Offset 20000 lies beyond the 4096 bytes read at first, so this passes only through the seek
    // and second read.
    LibraryArchitecture architecture = ReadLibraryArchitecture(Write(PeHeader(0x014C, 0x10B, 20000)));
    EXPECT_EQ(architecture.format, BinaryFormat::PortableExecutable);
    EXPECT_EQ(architecture.machine, 0x014C);
    EXPECT_EQ(architecture.bits, 32);
}

TEST_F(LibraryFile, MissingFileTellsNothing) {
    EXPECT_EQ(ReadLibraryArchitecture("/nonexistent/libjvm.so").format, BinaryFormat::Unknown);
}

TEST(LauncherArchitecture, FitsItsOwnKindOnly) {
    LibraryArchitecture launcher = LauncherArchitecture();
    EXPECT_TRUE(FitsLauncher(launcher));
    // Whichever machine the launcher is built for must have an entry with a build in the name
    // table.
    EXPECT_NE(BuildForArchitecture(launcher), nullptr);
    LibraryArchitecture otherWidth = launcher;
    // Each copy differs from the launcher in one field, so a comparison that leaves out width or
    // machine is noticed.
    otherWidth.bits = launcher.bits == 64 ? 32 : 64;
    EXPECT_FALSE(FitsLauncher(otherWidth));
    LibraryArchitecture otherMachine = launcher;
    otherMachine.machine++;
    EXPECT_FALSE(FitsLauncher(otherMachine));
    EXPECT_FALSE(FitsLauncher(LibraryArchitecture{}));
}

TEST(LauncherArchitecture, IsThatOfTheLauncherExecutable) {
    // The unit test executable is built like the launcher, for the same machine.
    EXPECT_TRUE(FitsLauncher(ReadLibraryArchitecture("/proc/self/exe")));
}

}  // namespace
