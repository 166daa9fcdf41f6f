// Which machine a library file was built for, read from the file's own
// header: the machine type of a Portable Executable (Windows DLL) or the
// class and machine of an ELF file. Nothing is loaded or run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/bounded_text.h"

/// The executable formats whose headers are read.
enum class BinaryFormat { Unknown, PortableExecutable, Elf };

/// What a library's header says about the machine it runs on. `format` is
/// Unknown when the file cannot be read or is neither format; `machine` is
/// the PE machine type (0x014C x86, 0x8664 x64, 0xAA64 Arm64) or the ELF
/// e_machine (3 x86, 62 x86-64, 183 AArch64); `bits` is 32 or 64 (PE: the
/// optional header's magic; ELF: its class), 0 when the header has none.
struct LibraryArchitecture {
    BinaryFormat format = BinaryFormat::Unknown;
    uint16_t machine = 0;
    int bits = 0;
};

/// The architecture of the library file at `path`; format Unknown when it
/// cannot be opened (never waiting on a FIFO or device) or read, or its
/// header is neither a PE nor an ELF header.
LibraryArchitecture ReadLibraryArchitecture(const char* path);

/// The architecture that the first `length` bytes of a file give; the PE
/// header must lie within them. Format Unknown when they do not tell.
LibraryArchitecture ParseLibraryHeader(const unsigned char* bytes, size_t length);

/// The architecture of this launcher build itself.
LibraryArchitecture LauncherArchitecture();

/// True when a library of `library`'s architecture can be loaded by this
/// launcher build: same format, same machine, same width.
bool FitsLauncher(const LibraryArchitecture& library);

/// Writes a name for users into `description`, such as "64-bit Windows
/// (x64)" or "64-bit Linux (x86-64)"; a machine without a name gets its
/// number, as in "32-bit ELF machine 0x0028". False, empty, for format Unknown.
bool DescribeArchitecture(const LibraryArchitecture& architecture, TextBuffer description);

/// The build of the launcher that loads such a library, such as "the 32-bit
/// Windows build (java.exe)"; null when no build of the launcher does.
const char* BuildForArchitecture(const LibraryArchitecture& architecture);
