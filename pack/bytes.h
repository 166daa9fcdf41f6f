// Little-endian integers in byte vectors: the binary formats the pack
// command reads and writes (PE, resources, ICO, ZIP) are all little-endian.
// Reads are bounds-checked: a read past the end throws the caller's message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "pack/pack_error.h"

using Bytes = std::vector<uint8_t>;

/// True when `count` bytes from `offset` lie inside a buffer of `size` bytes.
inline bool Fits(size_t size, uint64_t offset, uint64_t count) {
    return offset <= size && count <= size - offset;
}

/// A read-only view of bytes with checked little-endian reads; `what` names
/// the file for the message of a read past its end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size, std::string what) : data_(data), size_(size), what_(std::move(what)) {}
    explicit ByteReader(const Bytes& bytes, std::string what) : ByteReader(bytes.data(), bytes.size(), std::move(what)) {}

    size_t size() const { return size_; }
    const uint8_t* data() const { return data_; }

    void need(uint64_t offset, uint64_t count) const {
        if (!Fits(size_, offset, count)) throw PackError(what_ + ": cut off (a record runs past its end)");
    }
    uint8_t u8(uint64_t offset) const {
        need(offset, 1);
        return data_[offset];
    }
    uint16_t u16(uint64_t offset) const {
        need(offset, 2);
        return LittleEndian16(data_ + offset);
    }
    uint32_t u32(uint64_t offset) const {
        need(offset, 4);
        return LittleEndian32(data_ + offset);
    }
    uint64_t u64(uint64_t offset) const {
        need(offset, 8);
        return LittleEndian64(data_ + offset);
    }
    Bytes slice(uint64_t offset, uint64_t count) const {
        need(offset, count);
        return Bytes(data_ + offset, data_ + offset + count);
    }
    const std::string& what() const { return what_; }

private:
    const uint8_t* data_;
    size_t size_;
    std::string what_;
};

inline void Put16(Bytes* out, size_t at, uint16_t value) {
    (*out)[at] = static_cast<uint8_t>(value);
    (*out)[at + 1] = static_cast<uint8_t>(value >> 8);
}
inline void Put32(Bytes* out, size_t at, uint32_t value) {
    Put16(out, at, static_cast<uint16_t>(value));
    Put16(out, at + 2, static_cast<uint16_t>(value >> 16));
}
inline void Append16(Bytes* out, uint16_t value) {
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}
inline void Append32(Bytes* out, uint32_t value) {
    Append16(out, static_cast<uint16_t>(value));
    Append16(out, static_cast<uint16_t>(value >> 16));
}
inline void AppendBytes(Bytes* out, const Bytes& bytes) { out->insert(out->end(), bytes.begin(), bytes.end()); }
/// Zero bytes up to the next multiple of `alignment` (a power of two).
inline void PadTo(Bytes* out, size_t alignment) {
    while (out->size() % alignment != 0) out->push_back(0);
}
inline uint64_t AlignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }
