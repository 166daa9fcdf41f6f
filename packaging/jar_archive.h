// Reading a JAR's entries before any VM exists: one named entry into a heap
// buffer, and the main attributes of the JAR's manifest.
//
// How to use it:
//
//     JarEntryBytes image;
//     JarReadOutcome outcome = ReadJarEntry(jarPath, "splash.png", 16u << 20, &image);
//     if (outcome.result == JarReadResult::Read) { ... image.bytes, image.length ... }
//     else { ... outcome.result says why (JarReadResultText in words;
//                 outcome.reason is the system's for CannotOpen) ... }
//
//     ManifestAttributes attributes;
//     if (ReadJarManifest(jarPath, &attributes).result == JarReadResult::Read) {
//         const char* agent = FindManifestAttribute(attributes, "Launcher-Agent-Class");
//     }
//
// The reader is bounded everywhere: it finds the end-of-central-directory
// record in the last 65,557 bytes of the file (the record's 22 bytes and
// the longest comment), so whatever follows the ZIP within that reach (a
// comment, a certificate table) does no harm; it understands the ZIP64
// records; it takes offsets relative to the ZIP's own start, so a JAR
// appended to another file (the launcher) reads as it is; it refuses an
// entry larger than the caller's limit before taking any memory for it;
// it reads the central directory whole, up to 64 MiB; and it checks every
// size and offset against the file before reading.
// Entries stored or deflated are read (a deflated one must inflate whole to
// its size; the CRC-32 is not checked: the runtime checks it when it reads
// the JAR itself); others (encrypted, other methods) are refused as
// unsupported.
#pragma once

#include <cstddef>
#include <cstdint>

/// How a read ended.
enum class JarReadResult {
    Read,          ///< the entry is in hand
    CannotOpen,    ///< the file cannot be opened (missing, no access, not a regular file)
    NotZip,        ///< the file has no ZIP end record within its last 65,557 bytes
    Damaged,       ///< the ZIP's records or the entry's data do not hold together
    NoSuchEntry,   ///< the ZIP has no entry of that name
    TooLarge,      ///< the entry is larger than the limit asked for (or the central directory than 64 MiB)
    Unsupported,   ///< encrypted, or compressed by a method other than stored and deflated
};

/// The end of a read: the result and, for CannotOpen, the system's reason
/// (null for every other result, which JarReadResultText names).
struct JarReadOutcome {
    JarReadResult result;
    const char* reason;
};

/// A few words for a result ("not a ZIP file", "damaged ZIP file"), for a
/// reader that reports it.
const char* JarReadResultText(JarReadResult result);

/// An entry's bytes, in a heap block (AllocOrDie) that the caller owns and
/// may free; a zero byte follows the last of them, so a text entry is also
/// a terminated text.
struct JarEntryBytes {
    unsigned char* bytes;
    size_t length;
};

/// Where the bytes of an archive come from: `read` copies `length` bytes
/// at `offset` into `into`, false when they cannot be read; `size` is the
/// archive's whole length.
struct ArchiveSource {
    bool (*read)(void* context, uint64_t offset, unsigned char* into, size_t length);
    void* context;
    uint64_t size;
};

/// Reads the entry named `entryName` (exactly, as the ZIP stores it, such
/// as "META-INF/MANIFEST.MF") from the JAR file at `jarPath`, when it
/// inflates to at most `sizeLimit` bytes.
JarReadOutcome ReadJarEntry(const char* jarPath, const char* entryName, size_t sizeLimit, JarEntryBytes* entry);

/// The same from any source of bytes (a file, memory).
JarReadOutcome ReadArchiveEntry(const ArchiveSource& source, const char* entryName, size_t sizeLimit,
                                JarEntryBytes* entry);

/// The same from bytes in memory.
JarReadOutcome ReadArchiveEntryInMemory(const unsigned char* bytes, size_t length, const char* entryName,
                                        size_t sizeLimit, JarEntryBytes* entry);

/// One attribute of a manifest's main section: name and value as written,
/// continuation lines joined, the value's line ends gone.
struct ManifestAttribute {
    const char* name;
    const char* value;
};

/// The main section of a manifest, in the order written.
struct ManifestAttributes {
    ManifestAttribute* items;
    int count;
};

/// The largest manifest that ReadJarManifest reads: 4 MiB.
constexpr size_t kManifestSizeLimit = 4u << 20;

/// Splits the manifest text (`length` bytes, a terminator after them) into
/// the attributes of its main section, the lines up to the first empty one,
/// in place: the names and values are made within the text, which must stay
/// while they are used. Lines end with CR LF, LF or CR; a line that starts
/// with one space continues the line before it. False, with no attributes,
/// when a line of the main section is not "Name: value" or a continuation
/// comes first.
bool ParseManifestMainSection(char* text, size_t length, ManifestAttributes* attributes);

/// The value of the attribute of that name (names compared ignoring ASCII
/// letter case, as the JAR format says), or null when there is none. A name
/// given more than once has the value written last, as the runtime's
/// java.util.jar.Manifest keeps it.
const char* FindManifestAttribute(const ManifestAttributes& attributes, const char* name);

/// Reads META-INF/MANIFEST.MF of the JAR (at most kManifestSizeLimit bytes)
/// and parses its main section; a manifest that does not parse is Damaged,
/// like any other damage.
JarReadOutcome ReadJarManifest(const char* jarPath, ManifestAttributes* attributes);
