// Reading a registry export in REGEDIT4 text format into keys and values.
//
// The POSIX build has no registry of its own; it reads the HKEY_LOCAL_MACHINE
// keys from such a file, so that one file serves as the registry on POSIX and
// can be imported into a Windows registry (or Wine's) with "reg import".
//
// The parsed document lives on the heap (AllocOrDie) until
// ReleaseRegistryDocument. Names and paths are byte runs with a length, as
// the file has them (a raw zero byte may be part of one); each is followed
// by a zero byte that is not counted, so one without a zero inside reads as
// a C text too.
#pragma once

#include <cstddef>
#include <cstdint>

/// Value types as the registry numbers them.
constexpr uint32_t kRegistryNoneType = 0;
constexpr uint32_t kRegistryExpandStringType = 2;
constexpr uint32_t kRegistryBinaryType = 3;
constexpr uint32_t kRegistryDwordType = 4;

/// Bytes on the heap: `length` of them, then one uncounted zero byte.
struct RegistryBytes {
    char* bytes;
    size_t length;
};

/// One value of a key: its name (empty for the default value), type and data as stored.
struct RegistryValueRecord {
    RegistryBytes name;
    uint32_t type;
    RegistryBytes data;
};

/// One key: its full path from the root (such as "HKEY_LOCAL_MACHINE\\Software") and its values.
struct RegistryKeyRecord {
    RegistryBytes path;
    RegistryValueRecord* values;
    size_t valueCount;
    size_t valueCapacity;
};

/// The keys of one registry file, after all its additions and deletions.
/// Zero-initialised (`RegistryDocument document = {};`) it holds no keys.
struct RegistryDocument {
    RegistryKeyRecord* keys;
    size_t keyCount;
    size_t keyCapacity;
};

/// Parses the text of a registry file into `document`, which must hold no
/// keys or an earlier parse (released first). False, with no keys, when the
/// text does not begin with a REGEDIT4 (or version 5.00) header; malformed
/// lines after the header are skipped, never fatal.
bool ParseRegedit4(const char* text, size_t length, RegistryDocument* document);

/// Frees every key and value of the document, which then holds no keys.
void ReleaseRegistryDocument(RegistryDocument* document);

/// The key of that full path (letter case ignored), or null.
const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const char* path, size_t length);
const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const char* path);

/// The value of that name in the key (letter case ignored; "" or null is the default value), or null.
const RegistryValueRecord* FindRegistryValue(const RegistryKeyRecord& key, const char* name);

/// True when two key or value names are equal, ASCII letter case ignored.
bool RegistryNamesEqual(const char* left, size_t leftLength, const char* right, size_t rightLength);
