#include "packaging/inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Raw DEFLATE of `data` by zlib, at that level and strategy, optionally
// after a preset dictionary (whose bytes the stream may then refer back to).
std::string Deflate(const std::string& data, int level, int strategy, const std::string& dictionary = "") {
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    if (!dictionary.empty()) {
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size()));
    }
    std::string out(deflateBound(&stream, data.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool InflateTo(const std::string& compressed, std::string* out, size_t length) {
    out->assign(length + 1, '\x55');
    bool done = Inflate(reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size(),
                        reinterpret_cast<unsigned char*>(&(*out)[0]), length);
    EXPECT_EQ((*out)[length], '\x55') << "wrote past the output";
    out->resize(length);
    return done;
}

std::string RandomBytes(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::string ManifestLike(size_t copies) {
    std::string text;
    for (size_t i = 0; i < copies; i++) {
        text += "Name: org/example/Class" + std::to_string(i * 7919 % 1000) + ".class\r\nSHA-256-Digest: ";
        text += std::to_string(i * 2654435761u) + "=\r\n\r\n";
    }
    return text;
}

// Every kind of block zlib makes (stored, fixed, dynamic; literals only,
// runs, long matches) inflates back to the bytes it was made from.
TEST(Inflate, InflatesWhatZlibDeflates) {
    const std::vector<std::string> inputs = {
        "", "a", "Manifest-Version: 1.0\r\nMain-Class: app.Main\r\n\r\n", ManifestLike(2000),
        std::string(300000, 'x'), RandomBytes(70000, 1), RandomBytes(100, 2) + ManifestLike(50) + RandomBytes(100, 3),
    };
    const struct {
        int level;
        int strategy;
    } settings[] = {{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {6, Z_DEFAULT_STRATEGY},
                    {9, Z_DEFAULT_STRATEGY}, {9, Z_FIXED},            {9, Z_HUFFMAN_ONLY},
                    {9, Z_RLE},              {9, Z_FILTERED}};
    for (const auto& setting : settings) {
        for (const std::string& input : inputs) {
            std::string compressed = Deflate(input, setting.level, setting.strategy);
            std::string out;
            EXPECT_TRUE(InflateTo(compressed, &out, input.size()))
                << "level " << setting.level << " strategy " << setting.strategy << " size " << input.size();
            EXPECT_TRUE(out == input) << "level " << setting.level << " strategy " << setting.strategy;
        }
    }
}

// A stream is refused unless it makes exactly the bytes asked for, whole.
TEST(Inflate, RefusesWrongSizesAndDamagedStreams) {
    std::string input = ManifestLike(100);
    std::string compressed = Deflate(input, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    EXPECT_FALSE(InflateTo(compressed, &out, input.size() - 1)) << "more bytes than the output holds";
    EXPECT_FALSE(InflateTo(compressed, &out, input.size() + 1)) << "fewer bytes than the size";
    for (size_t cut : {size_t{0}, size_t{1}, compressed.size() / 2, compressed.size() - 1}) {
        EXPECT_FALSE(InflateTo(compressed.substr(0, cut), &out, input.size())) << "cut at " << cut;
    }
    // Block type 3 does not exist.
    EXPECT_FALSE(InflateTo(std::string("\x07", 1), &out, 0));
    // A stored block whose length's complement is wrong.
    EXPECT_FALSE(InflateTo(std::string("\x01\x03\x00\x00\x00" "abc", 8), &out, 3));
    EXPECT_TRUE(InflateTo(std::string("\x01\x03\x00\xfc\xff" "abc", 8), &out, 3));
    EXPECT_EQ(out, "abc");
    // A stream made after a preset dictionary refers to bytes before its start.
    std::string dictionary = "Manifest-Version: 1.0\r\nCreated-By: 17\r\n";
    std::string referring = Deflate(dictionary, 9, Z_DEFAULT_STRATEGY, dictionary);
    EXPECT_FALSE(InflateTo(referring, &out, dictionary.size()));
}

// Corrupted streams never read or write out of bounds (the sanitizer builds
// check the reads; the guard byte the writes) and never take the bytes of a
// damaged stream for good ones without making the size asked for.
TEST(Inflate, SurvivesFlippedBits) {
    std::string input = ManifestLike(40) + RandomBytes(500, 4);
    std::string compressed = Deflate(input, 9, Z_DEFAULT_STRATEGY);
    std::mt19937 random(5);
    for (int round = 0; round < 2000; round++) {
        std::string damaged = compressed;
        damaged[random() % damaged.size()] ^= static_cast<char>(1 << (random() % 8));
        std::string out;
        InflateTo(damaged, &out, input.size());
    }
}

}  // namespace
