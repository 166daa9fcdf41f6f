#include "packaging/inflater.h"

#include <cstdint>
#include <cstring>

// A plain decoder of canonical Huffman codes, one bit at a time: slower
// than a table-driven one, but small, and the entries the launcher reads
// before the VM exists (a manifest, a splash image) are small too.

namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kLiteralLengthSymbols = 288;
constexpr int kDistanceSymbols = 30;
constexpr int kEndOfBlock = 256;

// The bits of the input, read from the least significant bit of each byte on.
struct BitReader {
    const unsigned char* input;
    size_t length;
    size_t position;  // the next byte to take
    uint32_t bits;    // bits taken but not yet used, lowest first
    int bitCount;
    bool overrun;     // a read went past the input's end
};

// The next `count` bits (at most 16) as a number, the first bit lowest; 0
// with `overrun` set when the input has fewer.
uint32_t TakeBits(BitReader& reader, int count) {
    while (reader.bitCount < count) {
        if (reader.position == reader.length) {
            reader.overrun = true;
            return 0;
        }
        reader.bits |= static_cast<uint32_t>(reader.input[reader.position++]) << reader.bitCount;
        reader.bitCount += 8;
    }
    uint32_t value = reader.bits & ((1u << count) - 1);
    reader.bits >>= count;
    reader.bitCount -= count;
    return value;
}

// A canonical Huffman code: how many codes there are of each length, and
// the symbols ordered by code.
struct HuffmanCode {
    uint16_t countOfLength[kMaxCodeBits + 1];
    uint16_t symbols[kLiteralLengthSymbols];
};

// Builds the code of `symbolCount` symbols from their code lengths (0: the
// symbol has no code). False for an over-subscribed set of lengths, which
// no encoder makes; an incomplete set is taken, and its unused codes fail
// when they are met.
bool BuildCode(HuffmanCode& code, const uint8_t* lengths, int symbolCount) {
    std::memset(code.countOfLength, 0, sizeof code.countOfLength);
    for (int symbol = 0; symbol < symbolCount; symbol++) code.countOfLength[lengths[symbol]]++;
    uint16_t firstIndex[kMaxCodeBits + 2];
    int unused = 1;
    firstIndex[1] = 0;
    for (int length = 1; length <= kMaxCodeBits; length++) {
        unused = unused * 2 - code.countOfLength[length];
        if (unused < 0) return false;
        firstIndex[length + 1] = static_cast<uint16_t>(firstIndex[length] + code.countOfLength[length]);
    }
    for (int symbol = 0; symbol < symbolCount; symbol++) {
        if (lengths[symbol] != 0) code.symbols[firstIndex[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }
    return true;
}

// The next symbol of the code, or -1 for a code that the table lacks or an
// input that ends within it. Codes are stored from their first bit on.
int DecodeSymbol(BitReader& reader, const HuffmanCode& code) {
    int value = 0;     // the bits of the code read so far
    int first = 0;     // the first code of the current length
    int index = 0;     // the index in `symbols` of that first code
    for (int length = 1; length <= kMaxCodeBits; length++) {
        value |= static_cast<int>(TakeBits(reader, 1));
        if (reader.overrun) return -1;
        int count = code.countOfLength[length];
        if (value - first < count) return code.symbols[index + value - first];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    return -1;
}

// The base of the length symbols 257..285 and of the distance symbols
// 0..29. Their extra bits follow a rule (RFC 1951, 3.2.5): none for the
// first eight lengths and the last, then one more every four; none for the
// first four distances, then one more every two.
const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

int LengthExtraBits(int symbol) { return symbol < 8 || symbol == 28 ? 0 : symbol / 4 - 1; }

int DistanceExtraBits(int symbol) { return symbol < 4 ? 0 : symbol / 2 - 1; }

// The output, filled from its start.
struct Output {
    unsigned char* bytes;
    size_t capacity;
    size_t length;
};

// A stored block: its length, the length's complement, then the bytes.
bool CopyStoredBlock(BitReader& reader, Output& out) {
    reader.bits = 0;  // the block starts at the next byte boundary
    reader.bitCount = 0;
    if (reader.length - reader.position < 4) return false;
    const unsigned char* header = reader.input + reader.position;
    unsigned length = header[0] | (header[1] << 8);
    unsigned complement = header[2] | (header[3] << 8);
    reader.position += 4;
    if ((length ^ 0xFFFF) != complement) return false;
    if (reader.length - reader.position < length || out.capacity - out.length < length) return false;
    std::memcpy(out.bytes + out.length, reader.input + reader.position, length);
    reader.position += length;
    out.length += length;
    return true;
}

// The symbols of one compressed block, up to its end-of-block symbol.
bool InflateCodes(BitReader& reader, Output& out, const HuffmanCode& literals, const HuffmanCode& distances) {
    for (;;) {
        int symbol = DecodeSymbol(reader, literals);
        if (symbol < 0) return false;
        if (symbol < 256) {
            if (out.length == out.capacity) return false;
            out.bytes[out.length++] = static_cast<unsigned char>(symbol);
            continue;
        }
        if (symbol == kEndOfBlock) return true;
        symbol -= 257;
        if (symbol >= 29) return false;
        size_t length = kLengthBase[symbol] + TakeBits(reader, LengthExtraBits(symbol));
        int distanceSymbol = DecodeSymbol(reader, distances);
        if (distanceSymbol < 0 || distanceSymbol >= kDistanceSymbols) return false;
        size_t distance = kDistanceBase[distanceSymbol] + TakeBits(reader, DistanceExtraBits(distanceSymbol));
        if (reader.overrun || distance > out.length || out.capacity - out.length < length) return false;
        // Byte by byte: a copy may overlap the bytes it is making.
        for (size_t i = 0; i < length; i++, out.length++) out.bytes[out.length] = out.bytes[out.length - distance];
    }
}

// The fixed codes of block type 1.
void BuildFixedCodes(HuffmanCode& literals, HuffmanCode& distances) {
    uint8_t lengths[kLiteralLengthSymbols];
    for (int symbol = 0; symbol < kLiteralLengthSymbols; symbol++) {
        lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    BuildCode(literals, lengths, kLiteralLengthSymbols);
    std::memset(lengths, 5, kDistanceSymbols);
    BuildCode(distances, lengths, kDistanceSymbols);
}

// The codes of block type 2, which the block's header describes by the
// code lengths of a code of code lengths.
bool ReadDynamicCodes(BitReader& reader, HuffmanCode& literals, HuffmanCode& distances) {
    static const uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int literalCount = static_cast<int>(TakeBits(reader, 5)) + 257;
    int distanceCount = static_cast<int>(TakeBits(reader, 5)) + 1;
    int codeLengthCount = static_cast<int>(TakeBits(reader, 4)) + 4;
    if (literalCount > 286 || distanceCount > kDistanceSymbols) return false;
    uint8_t lengths[286 + kDistanceSymbols] = {};
    for (int i = 0; i < codeLengthCount; i++) lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(TakeBits(reader, 3));
    if (reader.overrun) return false;
    HuffmanCode lengthCode;
    if (!BuildCode(lengthCode, lengths, 19)) return false;

    int total = literalCount + distanceCount;
    for (int filled = 0; filled < total;) {
        int symbol = DecodeSymbol(reader, lengthCode);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[filled++] = static_cast<uint8_t>(symbol);
            continue;
        }
        // 16 repeats the length before it 3 to 6 times; 17 and 18 repeat a
        // zero 3 to 10 and 11 to 138 times.
        static const uint8_t kRepeatBits[3] = {2, 3, 7};
        if (symbol == 16 && filled == 0) return false;
        uint8_t repeated = symbol == 16 ? lengths[filled - 1] : 0;
        int times = (symbol == 18 ? 11 : 3) + static_cast<int>(TakeBits(reader, kRepeatBits[symbol - 16]));
        if (reader.overrun || filled + times > total) return false;
        while (times-- > 0) lengths[filled++] = repeated;
    }
    if (lengths[kEndOfBlock] == 0) return false;  // a block must be able to end
    return BuildCode(literals, lengths, literalCount) && BuildCode(distances, lengths + literalCount, distanceCount);
}

}  // namespace

bool Inflate(const unsigned char* input, size_t inputLength, unsigned char* output, size_t outputLength) {
    BitReader reader = {input, inputLength, 0, 0, 0, false};
    Output out = {output, outputLength, 0};
    HuffmanCode literals;
    HuffmanCode distances;
    bool lastBlock = false;
    while (!lastBlock) {
        lastBlock = TakeBits(reader, 1) == 1;
        uint32_t type = TakeBits(reader, 2);
        if (reader.overrun) return false;
        bool inflated = false;
        if (type == 0) {
            inflated = CopyStoredBlock(reader, out);
        } else if (type == 1) {
            BuildFixedCodes(literals, distances);
            inflated = InflateCodes(reader, out, literals, distances);
        } else if (type == 2) {
            inflated = ReadDynamicCodes(reader, literals, distances) && InflateCodes(reader, out, literals, distances);
        }
        if (!inflated) return false;
    }
    return out.length == outputLength;
}
