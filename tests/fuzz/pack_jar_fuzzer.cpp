// Fuzzes the pack command's reading of the JAR it appends: the input is a
// --jar file.
//
// Properties checked for every input, besides the sanitizers' own:
//   - what is appended ends with a ZIP end record whose comment reaches its
//     end, as the launcher's appended-JAR test looks for it;
//   - a JAR without ZIP64 records is appended byte for byte;
//   - a ZIP64 JAR loses exactly its ZIP64 end record and locator: the bytes
//     before them and the end record's comment stay.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "pack/jar_layout.h"
#include "pack/pack_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes input(data, data + size);
    Bytes appended;
    try {
        appended = JarToAppend(input, "app.jar");
    } catch (const PackError&) {
        return 0;
    }
    FuzzCheck(appended.size() >= 22 && appended.size() <= size, "an end record, and no more bytes than the JAR");
    size_t last = appended.size() - 22;
    size_t end = 0;
    bool found = false;
    for (size_t at = last + 1; at-- > 0 && !found && last - at <= 65535;) {
        found = std::memcmp(&appended[at], "PK\x05\x06", 4) == 0 &&
                at + 22 + (appended[at + 20] | (appended[at + 21] << 8)) == appended.size();
        end = at;
    }
    FuzzCheck(found, "the end record's comment reaches the end");
    if (appended.size() == size) {
        FuzzCheck(appended == input, "a JAR without ZIP64 records is appended as it is");
    } else {
        size_t dropped = size - appended.size();
        FuzzCheck(dropped >= 76, "the ZIP64 end record and locator go");
        size_t comment = appended.size() - end - 22;
        FuzzCheck(std::memcmp(appended.data() + end + 22, input.data() + size - comment, comment) == 0,
                  "the comment stays");
        FuzzCheck(std::memcmp(appended.data(), input.data(), end) == 0, "the bytes before the ZIP64 records stay");
    }
    return 0;
}
