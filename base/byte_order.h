// Reading the little-endian integers of the binary formats the launcher
// looks into (ZIP records, PE headers), whatever the byte order of the host.
#pragma once

#include <cstdint>

/// The 16-bit little-endian integer at `at`.
inline uint16_t LittleEndian16(const unsigned char* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

/// The 32-bit little-endian integer at `at`.
inline uint32_t LittleEndian32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

/// The 64-bit little-endian integer at `at`.
inline uint64_t LittleEndian64(const unsigned char* at) {
    return LittleEndian32(at) | (uint64_t{LittleEndian32(at + 4)} << 32);
}
