// Reading a registry export in REGEDIT4 text format into keys and values.
//
// The POSIX build has no registry of its own; it reads the HKEY_LOCAL_MACHINE
// keys from such a file, so that one file serves as the registry on POSIX and
// can be imported into a Windows registry (or Wine's) with "reg import".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Value types as the registry numbers them.
constexpr uint32_t kRegistryNoneType = 0;
constexpr uint32_t kRegistryExpandStringType = 2;
constexpr uint32_t kRegistryBinaryType = 3;
constexpr uint32_t kRegistryDwordType = 4;

/// One value of a key: its name ("" for the default value), type and data as stored.
struct RegistryValueRecord {
    std::string name;
    uint32_t type;
    std::vector<unsigned char> data;
};

/// One key: its full path from the root (such as "HKEY_LOCAL_MACHINE\\Software") and its values.
struct RegistryKeyRecord {
    std::string path;
    std::vector<RegistryValueRecord> values;
};

/// The keys of one registry file, after all its additions and deletions.
struct RegistryDocument {
    std::vector<RegistryKeyRecord> keys;
};

/// Parses the text of a registry file into `document`. False, with no keys,
/// when the text does not begin with a REGEDIT4 (or version 5.00) header;
/// malformed lines after the header are skipped, never fatal.
bool ParseRegedit4(const char* text, size_t length, RegistryDocument* document);

/// The key of that full path (letter case ignored), or null.
const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const std::string& path);

/// The value of that name in the key (letter case ignored; "" is the default value), or null.
const RegistryValueRecord* FindRegistryValue(const RegistryKeyRecord& key, const char* name);

/// True when two key or value names are equal, ASCII letter case ignored.
bool RegistryNamesEqual(const std::string& left, const std::string& right);
