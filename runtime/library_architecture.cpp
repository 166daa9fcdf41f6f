/*
 * Tells from a library file's header which format, machine and width it was built for, and whether
 * this launcher could load it. ReadLibraryArchitecture reads the start of the file and passes it
 * to ParseLibraryHeader, which goes on to the PE parser after a DOS header and to the ELF parser
 * otherwise. Whatever is not recognised comes back with format Unknown, which is also how failures
 * to open or read show up. User-visible names and the matching launcher builds come from one table
 * that is searched by format, machine and width together.
 */
#include "runtime/library_architecture.h"

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "platform/platform.h"

namespace {

// How much of a file's start is read: the ELF header, and the PE header of
// every DLL that a linker writes (it follows the DOS stub, at a few hundred
// bytes); a PE header farther in is read where it lies.
constexpr size_t kHeaderReadSize = 4096;

// The PE header from its signature on: "PE\0\0", the COFF header (machine at
// 4, size of the optional header at 20) and the optional header's magic at 24.
constexpr size_t kPeHeaderSize = 26;
// Where the DOS header keeps the 32-bit file offset of the PE signature.
constexpr size_t kPeOffsetField = 0x3C;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;

// The ELF identification and e_machine, at 18 in the file's byte order.
constexpr size_t kElfHeaderSize = 20;
constexpr unsigned char kElfClass32 = 1;
constexpr unsigned char kElfClass64 = 2;
constexpr unsigned char kElfBigEndian = 2;

LibraryArchitecture ParseElfHeader(const unsigned char* bytes, size_t length) {
    LibraryArchitecture architecture;
    // The length is checked first, so every index up to 19 used below is valid. The literal is in
    // two parts because E is a hexadecimal digit and would otherwise be read as part of the \x7F
    // escape.
    if (length < kElfHeaderSize || std::memcmp(bytes,
                                               "\x7F"
                                               "ELF",
                                               4) != 0)
        return architecture;
    unsigned char elfClass = bytes[4];
    // Leaves before any field is set, so an unknown class gives a wholly Unknown result and not a
    // half-filled one.
    if (elfClass != kElfClass32 && elfClass != kElfClass64) return architecture;
    architecture.format = BinaryFormat::Elf;
    architecture.bits = elfClass == kElfClass64 ? 64 : 32;
    // In a big-endian file the bytes 0x00 0x15 give machine 21; read the other way round they
    // would give 0x1500.
    architecture.machine = bytes[5] == kElfBigEndian ? static_cast<uint16_t>((bytes[18] << 8) | bytes[19])
                                                     : LittleEndian16(bytes + 18);
    return architecture;
}

// The PE header that starts at `pe` with its signature.
LibraryArchitecture ParsePeHeader(const unsigned char* pe, size_t length) {
    LibraryArchitecture architecture;
    // The signature and COFF header take 24 bytes and are enough for the machine; the last two of
    // the 26 matter only for the width.
    if (length < kPeHeaderSize - 2 || std::memcmp(pe, "PE\0\0", 4) != 0) return architecture;
    architecture.format = BinaryFormat::PortableExecutable;
    architecture.machine = LittleEndian16(pe + 4);
    // Without an optional header, or when its magic is cut off, the format and machine still count
    // and `bits` stays 0.
    if (LittleEndian16(pe + 20) >= 2 && length >= kPeHeaderSize) {
        uint16_t magic = LittleEndian16(pe + 24);
        architecture.bits = magic == kPe32PlusMagic ? 64 : magic == kPe32Magic ? 32 : 0;
    }
    return architecture;
}

bool IsDosHeader(const unsigned char* bytes, size_t length) {
    // Asks for 64 bytes, so callers may read the whole offset field once this is true.
    return length >= kPeOffsetField + 4 && bytes[0] == 'M' && bytes[1] == 'Z';
}

struct ArchitectureName {
    BinaryFormat format;
    uint16_t machine;
    int bits;
    const char* description;
    const char* build;  // the launcher build that loads it, or null
};

const ArchitectureName kArchitectureNames[] = {
    {BinaryFormat::PortableExecutable, 0x014C, 32, "32-bit Windows (x86)",
     "the 32-bit Windows build (java.exe)"},
    {BinaryFormat::PortableExecutable, 0x8664, 64, "64-bit Windows (x64)",
     "the 64-bit Windows build (java.exe)"},
    {BinaryFormat::PortableExecutable, 0xAA64, 64, "64-bit Windows on Arm (Arm64)", nullptr},
    {BinaryFormat::Elf, 3, 32, "32-bit Linux (x86)", nullptr},
    {BinaryFormat::Elf, 62, 64, "64-bit Linux (x86-64)", "the POSIX build for x86-64 (java)"},
    {BinaryFormat::Elf, 183, 64, "64-bit Linux (AArch64)", "the POSIX build for AArch64 (java)"},
};

const ArchitectureName* FindName(const LibraryArchitecture& architecture) {
    for (const ArchitectureName& name : kArchitectureNames) {
        // All three must agree: an ELF file with machine 62 but the 32-bit class finds no entry
        // and is described by number.
        if (name.format == architecture.format && name.machine == architecture.machine &&
            name.bits == architecture.bits) {
            return &name;
        }
    }
    return nullptr;
}

}  // namespace

LibraryArchitecture ParseLibraryHeader(const unsigned char* bytes, size_t length) {
    if (!IsDosHeader(bytes, length)) return ParseElfHeader(bytes, length);
    uint32_t peOffset = LittleEndian32(bytes + kPeOffsetField);
    // Has to come before the subtraction, which is unsigned and would wrap round. With offset 0x80
    // and length 0x82 two bytes are left, and ParsePeHeader turns them down as too few.
    if (peOffset >= length) return LibraryArchitecture{};
    return ParsePeHeader(bytes + peOffset, length - peOffset);
}

LibraryArchitecture ReadLibraryArchitecture(const char* path) {
    FILE* file = OpenFileForReading(path, FileReadMode::Bytes, nullptr);
    if (file == nullptr) return LibraryArchitecture{};
    unsigned char header[kHeaderReadSize];
    size_t length = std::fread(header, 1, sizeof header, file);
    LibraryArchitecture architecture = ParseLibraryHeader(header, length);
    if (architecture.format == BinaryFormat::Unknown && IsDosHeader(header, length)) {
        // A PE header beyond the part read: read it where it lies.
        uint32_t peOffset = LittleEndian32(header + kPeOffsetField);
        // Only an offset at or past the end of the part read calls for a second read. The upper
        // limit keeps the cast positive where long has 32 bits.
        if (peOffset >= length && peOffset <= 0x7FFFFFFF &&
            std::fseek(file, static_cast<long>(peOffset), SEEK_SET) == 0) {
            // Reuses the buffer, which is why the offset was taken out of it beforehand. A short
            // read passes a smaller length, and the parser then reports Unknown.
            architecture = ParsePeHeader(header, std::fread(header, 1, kPeHeaderSize, file));
        }
    }
    std::fclose(file);
    return architecture;
}

LibraryArchitecture LauncherArchitecture() {
    LibraryArchitecture architecture;
    architecture.format =
        kLauncherIsPortableExecutable ? BinaryFormat::PortableExecutable : BinaryFormat::Elf;
    architecture.machine = kLauncherMachine;
    architecture.bits = kLauncherBits;
    return architecture;
}

bool FitsLauncher(const LibraryArchitecture& library) {
    LibraryArchitecture launcher = LauncherArchitecture();
    // The launcher's format is one of the two real ones, so a library of format Unknown never
    // fits.
    return library.format == launcher.format && library.machine == launcher.machine &&
           library.bits == launcher.bits;
}

bool DescribeArchitecture(const LibraryArchitecture& architecture, TextBuffer description) {
    // Cleared first, so that the caller finds an empty text and not an old one when the format is
    // Unknown.
    description.clear();
    if (architecture.format == BinaryFormat::Unknown) return false;
    if (const ArchitectureName* name = FindName(architecture)) return description.assign(name->description);
    const char* format = architecture.format == BinaryFormat::Elf ? "ELF" : "PE";
    // A width of 0 means that the header gave none, so it is left out, as in "PE machine 0x01C4".
    if (architecture.bits == 0) return description.format("%s machine 0x%04X", format, architecture.machine);
    return description.format("%d-bit %s machine 0x%04X", architecture.bits, format, architecture.machine);
}

const char* BuildForArchitecture(const LibraryArchitecture& architecture) {
    const ArchitectureName* name = FindName(architecture);
    // Null covers two cases: an architecture the table lacks, and one it names without a build,
    // such as Windows on Arm.
    return name != nullptr ? name->build : nullptr;
}
