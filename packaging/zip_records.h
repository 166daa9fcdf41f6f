// The records of the ZIP format (and so of a JAR) that the launcher's JAR
// reader, the test for an appended JAR and the pack command meet: their
// signatures and fixed lengths, each record's fields following at fixed
// offsets after its signature.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kZipEndSignature = 0x06054b50;            // "PK\5\6": the end of the central directory
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;      // "PK\6\7": where the ZIP64 end record is
constexpr uint32_t kZip64EndSignature = 0x06064b50;          // "PK\6\6": the ZIP64 end record
constexpr uint32_t kZipCentralHeaderSignature = 0x02014b50;  // "PK\1\2": an entry of the central directory
constexpr uint32_t kZipLocalHeaderSignature = 0x04034b50;    // "PK\3\4": the header before an entry's data

constexpr size_t kZipEndLength = 22;  // without the comment that may follow it
constexpr size_t kZip64LocatorLength = 20;
constexpr size_t kZip64EndLength = 56;  // without its extensible data
constexpr size_t kZipCentralHeaderLength = 46;
constexpr size_t kZipLocalHeaderLength = 30;
constexpr size_t kZipLongestComment = 65535;
