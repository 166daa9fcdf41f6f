// Fuzzes the JAR reader and its inflater. The input is an archive: its
// manifest and one other entry are read from it in memory and from a file,
// and the manifest's main section parsed; the whole input is also a raw
// DEFLATE stream, inflated to the size that its first two bytes give, and
// compared with zlib's inflation of the same bytes.
//
// Properties checked for every input, besides the sanitizers' own:
//   - the file and the bytes in memory read alike (result and bytes);
//   - an entry read is no larger than the limit, and terminated after its bytes;
//   - only a file that cannot be opened has a reason of the system's;
//   - a manifest that parses has attributes whose names hold no colon and
//     whose values no line end;
//   - where zlib inflates a stream whole to the size asked for, so does the
//     inflater, to the same bytes; where the inflater does and zlib too, the
//     bytes are the same (zlib refuses some incomplete codes that the
//     inflater takes, so one side's success alone does not bind the other).
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "packaging/inflater.h"
#include "packaging/jar_archive.h"

namespace {

std::string jarFile;

void CheckEntry(const uint8_t* data, size_t size, const char* name, size_t limit) {
    JarEntryBytes inMemory;
    JarReadOutcome memoryOutcome = ReadArchiveEntryInMemory(data, size, name, limit, &inMemory);
    JarEntryBytes fromFile;
    JarReadOutcome fileOutcome = ReadJarEntry(jarFile.c_str(), name, limit, &fromFile);
    FuzzCheck(memoryOutcome.result == fileOutcome.result, "the file and the memory read alike");
    if (memoryOutcome.result != JarReadResult::Read) {
        FuzzCheck(memoryOutcome.reason == nullptr, "only a file that cannot be opened has the system's reason");
        return;
    }
    FuzzCheck(inMemory.length <= limit, "an entry read is within the limit");
    FuzzCheck(inMemory.bytes[inMemory.length] == 0, "an entry read is terminated");
    FuzzCheck(fromFile.length == inMemory.length && std::memcmp(fromFile.bytes, inMemory.bytes, inMemory.length) == 0,
              "the file and the memory give the same bytes");
    ManifestAttributes attributes;
    if (ParseManifestMainSection(reinterpret_cast<char*>(inMemory.bytes), inMemory.length, &attributes)) {
        for (int i = 0; i < attributes.count; i++) {
            FuzzCheck(std::strchr(attributes.items[i].name, ':') == nullptr, "a name holds no colon");
            FuzzCheck(std::strpbrk(attributes.items[i].value, "\r\n") == nullptr, "a value holds no line end");
        }
    }
}

// zlib's raw inflation of the whole stream into exactly `length` bytes.
bool ZlibInflates(const uint8_t* data, size_t size, std::vector<unsigned char>* out, size_t length) {
    z_stream stream = {};
    if (inflateInit2(&stream, -15) != Z_OK) return false;
    out->assign(length + 1, 0);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out->data();
    stream.avail_out = static_cast<uInt>(length + 1);
    int status = inflate(&stream, Z_FINISH);
    bool whole = status == Z_STREAM_END && stream.total_out == length;
    inflateEnd(&stream);
    return whole;
}

void CheckInflate(const uint8_t* data, size_t size) {
    if (size < 2) return;
    size_t length = data[0] | (data[1] << 8);
    std::vector<unsigned char> ours(length + 1, 0xA5);
    bool inflated = Inflate(data + 2, size - 2, ours.data(), length);
    FuzzCheck(ours[length] == 0xA5, "the inflater writes within its output");
    std::vector<unsigned char> theirs;
    bool zlibInflated = ZlibInflates(data + 2, size - 2, &theirs, length);
    if (zlibInflated) FuzzCheck(inflated, "what zlib inflates, the inflater inflates");
    if (inflated && zlibInflated) {
        FuzzCheck(std::memcmp(ours.data(), theirs.data(), length) == 0, "both inflate to the same bytes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    jarFile = FuzzScratchDirectory() + "/app.jar";
    SilenceLauncherOutput();
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(jarFile, data, size);
    CheckEntry(data, size, "META-INF/MANIFEST.MF", kManifestSizeLimit);
    CheckEntry(data, size, "a", 64);
    CheckInflate(data, size);
    ReleaseLauncherBlocks();
    return 0;
}
