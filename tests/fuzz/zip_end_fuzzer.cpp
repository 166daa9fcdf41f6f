// Fuzzes the appended-JAR test: the input is the end of a launcher file. It
// is written after 100 bytes of launcher code and read back by
// CarriesAppendedJar (through ReadFileTail, in its bounded buffer); the
// input's own bytes also go to EndsWithZipEndRecord directly.
//
// Properties checked for every input, besides the sanitizers' own:
//   - a file of the launcher's size as built never carries a JAR;
//   - the file test and the test of its bytes in memory agree;
//   - when the record is found, one of the last 65,557 bytes starts
//     "PK\5\6", and its comment length reaches exactly the file's end;
//   - the input with one byte more after it carries no JAR unless that
//     byte completes a comment, that is, some record's comment length
//     reaches exactly to the new end.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "packaging/jar_discovery.h"

namespace {

constexpr size_t kLauncherBytes = 100;

std::string launcherFile;

// A record whose comment ends exactly at the end of these bytes, anywhere in
// the last kZipEndSearchLength of them (the directory fields aside).
bool HasSignatureReachingTheEnd(const std::vector<uint8_t>& file) {
    size_t length = file.size() < kZipEndSearchLength ? file.size() : kZipEndSearchLength;
    size_t start = file.size() - length;
    for (size_t at = start; at + 22 <= file.size(); at++) {
        const uint8_t* record = file.data() + at;
        if (std::memcmp(record, "PK\x05\x06", 4) != 0) continue;
        size_t comment = record[20] | (record[21] << 8);
        if (at + 22 + comment == file.size()) return true;
    }
    return false;
}

bool FileCarriesJar(const std::vector<uint8_t>& file, uint32_t builtSize) {
    WriteFuzzFile(launcherFile, file.data(), file.size());
    return CarriesAppendedJar(launcherFile.c_str(), builtSize);
}

bool BytesEndWithRecord(const std::vector<uint8_t>& file) {
    size_t length = file.size() < kZipEndSearchLength ? file.size() : kZipEndSearchLength;
    return EndsWithZipEndRecord(file.data() + file.size() - length, length, file.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    launcherFile = FuzzScratchDirectory() + "/launcher";
    SilenceLauncherOutput();
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(kLauncherBytes, 'L');
    file.insert(file.end(), data, data + size);

    bool carries = FileCarriesJar(file, kLauncherBytes);
    FuzzCheck(carries == BytesEndWithRecord(file), "the file and its bytes in memory give one answer");
    FuzzCheck(!carries || HasSignatureReachingTheEnd(file), "a JAR's end is a record whose comment reaches the end");
    FuzzCheck(!FileCarriesJar(file, static_cast<uint32_t>(file.size())), "the size as built means no JAR");

    file.push_back(size > 0 ? data[0] : 0);
    if (!HasSignatureReachingTheEnd(file)) {
        FuzzCheck(!FileCarriesJar(file, kLauncherBytes), "a byte after the record hides the JAR");
    }
    ReleaseLauncherBlocks();
    return 0;
}
