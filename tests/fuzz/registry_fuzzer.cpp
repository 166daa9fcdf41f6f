// Fuzzes the registry of the POSIX build: the input is a registry file
// (REGEDIT4 text). It is parsed by ParseRegedit4, then read through the
// registry seam (JLAUNCH_REGISTRY_FILE names it) by ReadRegistryString for
// every value of the first keys, and by QueryRegisteredJre.
//
// Properties checked for every input, besides the sanitizers' own:
//   - every key has a name that is not empty and holds no "\", comes after
//     the key above it, and (for the first keys) is found by its full path;
//     no two values of one key have names equal but for letter case;
//   - ReadRegistryString accepts a value exactly when it is a REG_SZ whose
//     size is below the buffer's capacity, and then holds the value's bytes
//     up to its first zero, terminated, whether or not the value carried
//     its own terminating zero;
//   - the JRE home that QueryRegisteredJre gives fits its 260 bytes.
// An odd-sized input runs with trace output on (the MicroVersion path).
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "platform/platform.h"
#include "platform/regedit4_reader.h"
#include "platform/registry_posix.h"
#include "runtime/registered_jre.h"

namespace {

constexpr const char* kRootPrefix = "HKEY_LOCAL_MACHINE\\";
// Keys and values read through the seam for each input; the parse covers all.
// The seam reads the file once for them all, and lets that reading go after
// the input.
constexpr size_t kKeysRead = 16;
constexpr size_t kValuesRead = 16;
// The full paths composed and looked up for each input: keys in order until
// their paths' lengths add up to this much (a deep key's path is long).
constexpr size_t kPathCheckBudget = 65536;

std::string registryFile;

std::string TextOf(const RegistryBytes& bytes) { return std::string(bytes.bytes, bytes.length); }

// The full path of the key at `index`, composed by the document. The block
// is the launcher's: it goes with the others after the input.
std::string PathOf(const RegistryDocument& document, size_t index) {
    return TextOf(ComposeRegistryKeyPath(document, index));
}

void CheckDocument(const RegistryDocument& document) {
    size_t pathsChecked = 0;
    for (size_t i = 0; i < document.keyCount; i++) {
        const RegistryKeyRecord& key = document.keys[i];
        const std::string name = TextOf(key.name);
        FuzzCheck(!name.empty() && name.find('\\') == std::string::npos, "a key name is not empty and holds no \\");
        FuzzCheck(key.name.bytes[key.name.length] == '\0', "a key name ends in a zero");
        FuzzCheck(key.parent == kNoRegistryItem || key.parent < i, "a key comes after the key above it");
        // Composing and finding a path costs its length: only the first keys.
        if (pathsChecked < kPathCheckBudget) {
            const std::string path = PathOf(document, i);
            pathsChecked += path.size();
            FuzzCheck(FindRegistryKey(document, path.data(), path.size()) == &key,
                      "a key is found by its path, and only once");
        }
        for (size_t v = 0; v < key.valueCount; v++) {
            const RegistryValueRecord& value = key.values[v];
            FuzzCheck(value.name.bytes[value.name.length] == '\0' && value.data.bytes[value.data.length] == '\0',
                      "a value's name and data end in a zero");
            FuzzCheck(FindRegistryValue(key, value.name.bytes) == &value ||
                          std::memchr(value.name.bytes, '\0', value.name.length) != nullptr,
                      "a value is found by its name, and only once");
        }
    }
}

// The value's bytes as a C text: up to the first zero, or all of them.
std::string ExpectedText(const RegistryValueRecord& value) {
    std::string bytes = TextOf(value.data);
    return bytes.substr(0, bytes.find('\0'));
}

void CheckStringRead(RegistryKey key, const RegistryValueRecord& value, size_t capacity) {
    char storage[300];
    TextBuffer buffer(storage, capacity);
    buffer.clear();
    bool accepted = ReadRegistryString(key, value.name.bytes, buffer);
    bool expected = value.type == kRegistryStringType && value.data.length < capacity;
    FuzzCheck(accepted == expected, "a REG_SZ value is accepted exactly when its size is below the capacity");
    if (!accepted) return;
    FuzzCheck(buffer.length() < capacity, "an accepted value fits its buffer");
    FuzzCheck(ExpectedText(value) == buffer.text(), "an accepted value reads as its bytes up to a zero");
}

void ReadThroughSeam(const RegistryDocument& document) {
    size_t keysRead = 0;
    size_t pathsComposed = 0;
    for (size_t k = 0; k < document.keyCount; k++) {
        const RegistryKeyRecord& record = document.keys[k];
        if (keysRead == kKeysRead || pathsComposed >= kPathCheckBudget) break;
        const std::string path = PathOf(document, k);
        pathsComposed += path.size();
        if (path.compare(0, std::strlen(kRootPrefix), kRootPrefix) != 0) continue;
        // A path with a zero inside cannot be asked for by a C text.
        if (path.find('\0') != std::string::npos) continue;
        keysRead++;
        RegistryKey key = nullptr;
        std::string subkey = path.substr(std::strlen(kRootPrefix));
        FuzzCheck(OpenRegistryKey(LocalMachineKey(), subkey.c_str(), &key), "every key of the file opens");
        size_t valuesRead = 0;
        for (size_t v = 0; v < record.valueCount; v++) {
            const RegistryValueRecord& value = record.values[v];
            if (valuesRead++ == kValuesRead) break;
            // A name with a zero inside cannot be asked for by a C text.
            if (std::memchr(value.name.bytes, '\0', value.name.length) != nullptr) continue;
            if (FindRegistryValue(record, value.name.bytes) != &value) continue;
            for (size_t capacity : {1, 2, 4, 259, 260}) CheckStringRead(key, value, capacity);
        }
        CloseRegistryKey(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceLauncherOutput();
    registryFile = FuzzScratchDirectory() + "/registry.reg";
    setenv("JLAUNCH_REGISTRY_FILE", registryFile.c_str(), 1);
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegistryDocument document = {};
    bool parsed = ParseRegedit4(reinterpret_cast<const char*>(data), size, &document);
    FuzzCheck(parsed || document.keyCount == 0, "a text that is no registry file gives no keys");
    CheckDocument(document);

    WriteFuzzFile(registryFile, data, size);
    if (parsed) ReadThroughSeam(document);
    processTraceEnabled = (size & 1) != 0;
    PathText jreHome;
    const char* reason = nullptr;
    if (QueryRegisteredJre(jreHome, &reason)) {
        FuzzCheck(jreHome.length() < jreHome.capacity(), "the JRE home fits");
    } else {
        FuzzCheck(reason != nullptr && reason[0] != '\0', "a failed lookup says why");
    }
    ReleaseRegistryDocument(&document);
    // The seam's kept reading is among the launcher's blocks freed below.
    ForgetRegistryFileReading();
    ReleaseLauncherBlocks();
    return 0;
}
