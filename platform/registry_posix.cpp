// The registry on POSIX: the keys of a REGEDIT4 file named by the
// environment variable JLAUNCH_REGISTRY_FILE, read only.
//
// The file is read afresh whenever a key is opened below the root, so every
// lookup sees the file as it is then; a key handle keeps the keys it was
// opened from. Without the variable, or when the file cannot be read or is
// no registry file, no key opens.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/regedit4_reader.h"

namespace {

constexpr const char* kRegistryFileVariable = "JLAUNCH_REGISTRY_FILE";
constexpr const char* kLocalMachinePath = "HKEY_LOCAL_MACHINE";

/// An open key: the keys of the file it was opened from and its full path.
/// Each handle is a heap block of its own, released by CloseRegistryKey.
struct PosixRegistryKey {
    std::shared_ptr<const RegistryDocument> document;
    std::string path;
};

/// The root stands for HKEY_LOCAL_MACHINE; it is never opened nor closed.
char localMachineRoot;

bool ReadWholeFile(const char* name, std::string* content) {
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    char chunk[4096];
    size_t count;
    content->clear();
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) content->append(chunk, count);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

/// The keys of the registry file, or null when there are none to be had.
std::shared_ptr<const RegistryDocument> LoadRegistryFile() {
    const char* name = std::getenv(kRegistryFileVariable);
    std::string content;
    if (name == nullptr || !ReadWholeFile(name, &content)) return nullptr;
    auto document = std::make_shared<RegistryDocument>();
    if (!ParseRegedit4(content.data(), content.size(), document.get())) return nullptr;
    return document;
}

}  // namespace

RegistryKey LocalMachineKey() { return &localMachineRoot; }

bool OpenRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* opened) {
    std::shared_ptr<const RegistryDocument> document;
    std::string path;
    if (parent == &localMachineRoot) {
        document = LoadRegistryFile();
        path = kLocalMachinePath;
    } else {
        const PosixRegistryKey* parentKey = static_cast<const PosixRegistryKey*>(parent);
        document = parentKey->document;
        path = parentKey->path;
    }
    if (document == nullptr) return false;
    if (subkey != nullptr && subkey[0] != '\0') path = path + "\\" + subkey;
    if (FindRegistryKey(*document, path) == nullptr) return false;
    *opened = new PosixRegistryKey{document, path};
    return true;
}

bool QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, void* data, uint32_t* size) {
    if (key == &localMachineRoot) return false;
    const PosixRegistryKey* openKey = static_cast<const PosixRegistryKey*>(key);
    const RegistryKeyRecord* record = FindRegistryKey(*openKey->document, openKey->path);
    const RegistryValueRecord* value = record ? FindRegistryValue(*record, name) : nullptr;
    if (value == nullptr) return false;
    uint32_t stored = static_cast<uint32_t>(value->data.size());
    if (type != nullptr) *type = value->type;
    if (data != nullptr) {
        // As the registry does: too small a buffer fails and reports the size needed.
        if (*size < stored) {
            *size = stored;
            return false;
        }
        if (stored > 0) std::memcpy(data, value->data.data(), stored);
    }
    *size = stored;
    return true;
}

void CloseRegistryKey(RegistryKey key) {
    if (key == &localMachineRoot) return;
    delete static_cast<PosixRegistryKey*>(key);
}
