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

/// Ends a chain of a RegistryIndex, and stands for "no key" where a key's index is asked for.
constexpr size_t kNoRegistryItem = static_cast<size_t>(-1);

/// A hash index over the items of one array (the keys of a document, the
/// values of a key), so that finding one by its name costs the same however
/// many there are. `bucketCount` chains (a power of two; 0 while the array is
/// empty) start in `buckets` and run through `next`, one entry per item;
/// kNoRegistryItem ends a chain. Names hash with their letter case ignored.
struct RegistryIndex {
    size_t* buckets;
    size_t bucketCount;
    size_t* next;
    size_t nextCapacity;
};

/// One key: its own name (such as "Software", as first written), the key
/// above it, and its values. A key's full path is the names from its root
/// key (such as "HKEY_LOCAL_MACHINE") down to it, joined by "\".
struct RegistryKeyRecord {
    RegistryBytes name;
    /// The index of the key above it in the document; kNoRegistryItem for a root key.
    size_t parent;
    RegistryValueRecord* values;
    size_t valueCount;
    size_t valueCapacity;
    /// The values by name.
    RegistryIndex valueIndex;
    /// While the file is read: the first key made below this one and the
    /// next made below its parent, so that deleting a key finds every key
    /// below it; and whether the key has been deleted.
    size_t firstSubkey;
    size_t nextSibling;
    bool deleted;
};

/// The keys of one registry file, after all its additions and deletions;
/// every key comes after the key above it.
/// Zero-initialised (`RegistryDocument document = {};`) it holds no keys.
struct RegistryDocument {
    RegistryKeyRecord* keys;
    size_t keyCount;
    size_t keyCapacity;
    /// The keys by the key above them and their name.
    RegistryIndex keyIndex;
};

/// Parses the text of a registry file into `document`, which must hold no
/// keys or an earlier parse (released first). False, with no keys, when the
/// text does not begin with a REGEDIT4 (or version 5.00) header; malformed
/// lines after the header are skipped, never fatal.
bool ParseRegedit4(const char* text, size_t length, RegistryDocument* document);

/// Frees every key and value of the document, which then holds no keys.
void ReleaseRegistryDocument(RegistryDocument* document);

/// The key of that full path (letter case ignored), or null. The cost grows
/// with the path's length only, not with the number of keys.
const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const char* path, size_t length);
const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const char* path);

/// Writes the full path of the key at `index` into a new block (AllocOrDie),
/// `length` bytes and an uncounted zero; the caller frees it.
RegistryBytes ComposeRegistryKeyPath(const RegistryDocument& document, size_t index);

/// The value of that name in the key (letter case ignored; "" or null is the default value), or null.
const RegistryValueRecord* FindRegistryValue(const RegistryKeyRecord& key, const char* name);

/// True when two key or value names are equal, ASCII letter case ignored.
bool RegistryNamesEqual(const char* left, size_t leftLength, const char* right, size_t rightLength);
