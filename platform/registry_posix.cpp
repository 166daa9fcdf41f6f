// The registry on POSIX: the keys of a REGEDIT4 file named by the
// environment variable JLAUNCH_REGISTRY_FILE, read only. Its
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER keys stand for the two roots.
//
// A key opened below the root sees the file as it is then: the keys of the
// last reading are kept and used again while the variable names the same
// path and the file has the same device, inode, size and modification time
// (with its nanoseconds); otherwise the file is read afresh. A key handle
// keeps the keys it was opened from. Without the variable, or when the file
// cannot be read or is no registry file, no key opens.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "platform/platform.h"
#include "platform/regedit4_reader.h"
#include "platform/registry_posix.h"

namespace {

constexpr const char* kRegistryFileVariable = "JLAUNCH_REGISTRY_FILE";
constexpr const char* kLocalMachinePath = "HKEY_LOCAL_MACHINE";
constexpr const char* kCurrentUserPath = "HKEY_CURRENT_USER";

/// The keys of one reading of the file, shared by the handles opened from
/// it and by the kept reading; freed when none of them holds it any more.
struct SharedRegistryDocument {
    RegistryDocument document;
    size_t handles;
};

/// What tells one state of a file from another: rewriting it changes its
/// size or its modification time, replacing it its device or inode.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t modifiedSeconds;
    long modifiedNanoseconds;
};

/// The last reading of the file, kept while the file stays as it was, so
/// that the keys one launch opens from the root one after another (two dozen
/// in a runtime search) cost one reading and parsing of the file.
struct KeptReading {
    char* path;
    FileIdentity identity;
    SharedRegistryDocument* shared;
};

KeptReading keptReading;

/// An open key: the keys of the file it was opened from, its full path (for
/// the keys opened below it) and its record, found once when it is opened;
/// the document does not change while a handle holds it. Each handle is a
/// heap block of its own, released by CloseRegistryKey. The indices of its
/// subkeys' records are gathered on the first enumeration.
struct PosixRegistryKey {
    SharedRegistryDocument* shared;
    char* path;
    const RegistryKeyRecord* record;
    size_t* subkeys;
    size_t subkeyCount;
};

/// The roots stand for HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER; they are
/// never opened nor closed.
char localMachineRoot;
char currentUserRoot;

bool IsRoot(RegistryKey key) { return key == &localMachineRoot || key == &currentUserRoot; }

/// Gathers, in the file's order, the indices of the keys directly below the open key.
void ListSubkeys(PosixRegistryKey* key) {
    const RegistryDocument& document = key->shared->document;
    size_t index = static_cast<size_t>(key->record - document.keys);
    key->subkeys = static_cast<size_t*>(AllocOrDie((document.keyCount + 1) * sizeof(size_t)));
    key->subkeyCount = 0;
    for (size_t i = 0; i < document.keyCount; i++) {
        if (document.keys[i].parent == index) key->subkeys[key->subkeyCount++] = i;
    }
}

/// Releases the document once no handle and no kept reading holds it.
void ReleaseIfUnheld(SharedRegistryDocument* shared) {
    if (shared->handles > 0) return;
    ReleaseRegistryDocument(&shared->document);
    std::free(shared);
}

bool IsSameFile(const FileIdentity& left, const FileIdentity& right) {
    return left.device == right.device && left.inode == right.inode && left.size == right.size &&
           left.modifiedSeconds == right.modifiedSeconds && left.modifiedNanoseconds == right.modifiedNanoseconds;
}

/// Keeps `shared`, read from `path` with `identity`, in place of the reading kept before.
void KeepReading(const char* path, const FileIdentity& identity, SharedRegistryDocument* shared) {
    ForgetRegistryFileReading();
    keptReading = KeptReading{CopyText(path), identity, shared};
    shared->handles++;
}

/// The keys of the registry file, or null when there are none to be had.
SharedRegistryDocument* LoadRegistryFile() {
    const char* name = std::getenv(kRegistryFileVariable);
    if (name == nullptr) return nullptr;
    // The file's state before it is read: a change while it is read leaves
    // the kept identity older than the file, which is then read again.
    struct stat status;
    bool identified = stat(name, &status) == 0;
    FileIdentity identity = {};
    if (identified) {
        identity = FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                                status.st_mtim.tv_nsec};
    }
    if (identified && keptReading.shared != nullptr && std::strcmp(keptReading.path, name) == 0 &&
        IsSameFile(keptReading.identity, identity)) {
        return keptReading.shared;
    }
    size_t length = 0;
    char* content = ReadWholeFile(name, &length);
    if (content == nullptr) return nullptr;
    SharedRegistryDocument* shared = static_cast<SharedRegistryDocument*>(AllocOrDie(sizeof(SharedRegistryDocument)));
    *shared = SharedRegistryDocument{RegistryDocument{}, 0};
    bool parsed = ParseRegedit4(content, length, &shared->document);
    std::free(content);
    if (!parsed) {
        std::free(shared);
        return nullptr;
    }
    if (identified) KeepReading(name, identity, shared);
    return shared;
}

/// `path`, then "\" and `subkey` when there is one, in a block of its own.
char* JoinKeyPath(const char* path, const char* subkey) {
    bool joined = subkey != nullptr && subkey[0] != '\0';
    size_t pathLength = std::strlen(path);
    size_t size = pathLength + (joined ? 1 + std::strlen(subkey) : 0) + 1;
    char* full = static_cast<char*>(AllocOrDie(size));
    std::memcpy(full, path, pathLength + 1);
    if (joined) {
        full[pathLength] = '\\';
        std::memcpy(full + pathLength + 1, subkey, size - pathLength - 1);
    }
    return full;
}

}  // namespace

void ForgetRegistryFileReading() {
    if (keptReading.shared != nullptr) {
        keptReading.shared->handles--;
        ReleaseIfUnheld(keptReading.shared);
    }
    std::free(keptReading.path);
    keptReading = KeptReading{};
}

RegistryKey LocalMachineKey() { return &localMachineRoot; }

bool OpenRegistryKeyOfOtherBuild(RegistryKey, const char*, RegistryKey*) { return false; }

bool HasRegistry() {
    const char* name = std::getenv(kRegistryFileVariable);
    return name != nullptr && name[0] != '\0';
}

RegistryKey CurrentUserKey() { return &currentUserRoot; }

bool OpenRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* opened) {
    SharedRegistryDocument* shared;
    const char* path;
    if (IsRoot(parent)) {
        shared = LoadRegistryFile();
        path = parent == &localMachineRoot ? kLocalMachinePath : kCurrentUserPath;
    } else {
        const PosixRegistryKey* parentKey = static_cast<const PosixRegistryKey*>(parent);
        shared = parentKey->shared;
        path = parentKey->path;
    }
    if (shared == nullptr) return false;
    char* fullPath = JoinKeyPath(path, subkey);
    const RegistryKeyRecord* record = FindRegistryKey(shared->document, fullPath);
    if (record == nullptr) {
        std::free(fullPath);
        ReleaseIfUnheld(shared);
        return false;
    }
    PosixRegistryKey* key = static_cast<PosixRegistryKey*>(AllocOrDie(sizeof(PosixRegistryKey)));
    *key = PosixRegistryKey{shared, fullPath, record, nullptr, 0};
    shared->handles++;
    *opened = key;
    return true;
}

bool QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, void* data, uint32_t* size) {
    if (IsRoot(key)) return false;
    const PosixRegistryKey* openKey = static_cast<const PosixRegistryKey*>(key);
    const RegistryValueRecord* value = FindRegistryValue(*openKey->record, name);
    if (value == nullptr) return false;
    uint32_t stored = static_cast<uint32_t>(value->data.length);
    if (type != nullptr) *type = value->type;
    if (data != nullptr) {
        // As the registry does: too small a buffer fails and reports the size needed.
        if (*size < stored) {
            *size = stored;
            return false;
        }
        if (stored > 0) std::memcpy(data, value->data.bytes, stored);
    }
    *size = stored;
    return true;
}

void CloseRegistryKey(RegistryKey key) {
    if (IsRoot(key)) return;
    PosixRegistryKey* openKey = static_cast<PosixRegistryKey*>(key);
    std::free(openKey->subkeys);
    openKey->shared->handles--;
    ReleaseIfUnheld(openKey->shared);
    std::free(openKey->path);
    std::free(openKey);
}

bool EnumerateRegistrySubkey(RegistryKey key, uint32_t index, TextBuffer name) {
    name.clear();
    if (IsRoot(key)) return false;
    PosixRegistryKey* openKey = static_cast<PosixRegistryKey*>(key);
    if (openKey->subkeys == nullptr) ListSubkeys(openKey);
    if (index >= openKey->subkeyCount) return false;
    const RegistryBytes& subkeyName = openKey->shared->document.keys[openKey->subkeys[index]].name;
    // A name with a zero byte inside is cut there, as any C text is.
    return name.assign(subkeyName.bytes);
}
