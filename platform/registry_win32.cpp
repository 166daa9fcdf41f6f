// The registry on Windows: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER through
// the Win32 calls, read only, in the process's own view (a 32-bit launcher
// sees the 32-bit registrations).
#include <windows.h>

#include "platform/platform.h"

RegistryKey LocalMachineKey() { return HKEY_LOCAL_MACHINE; }

RegistryKey CurrentUserKey() { return HKEY_CURRENT_USER; }

// Opens the subkey for reading in the registry view `view` (0: the process's own).
static bool OpenKeyInView(RegistryKey parent, const char* subkey, REGSAM view, RegistryKey* opened) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(static_cast<HKEY>(parent), subkey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    *opened = key;
    return true;
}

bool OpenRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* opened) {
    return OpenKeyInView(parent, subkey, 0, opened);
}

bool OpenRegistryKeyOfOtherBuild(RegistryKey parent, const char* subkey, RegistryKey* opened) {
    // The 32-bit launcher's own view is the 32-bit one; the other build's is the 64-bit one, and so on.
    return OpenKeyInView(parent, subkey, sizeof(void*) == 4 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY, opened);
}

bool QueryRegistryValue(RegistryKey key, const char* name, uint32_t* type, void* data, uint32_t* size) {
    DWORD valueType = 0;
    // Without a data buffer the size passed in does not matter; the call reports the size.
    DWORD valueSize = data != nullptr ? *size : 0;
    LONG result = RegQueryValueExA(static_cast<HKEY>(key), name, nullptr, &valueType,
                                   static_cast<LPBYTE>(data), &valueSize);
    if (result != ERROR_SUCCESS) return false;
    if (type != nullptr) *type = valueType;
    *size = valueSize;
    return true;
}

void CloseRegistryKey(RegistryKey key) { RegCloseKey(static_cast<HKEY>(key)); }

bool HasRegistry() { return true; }

bool EnumerateRegistrySubkey(RegistryKey key, uint32_t index, TextBuffer name) {
    DWORD size = static_cast<DWORD>(name.capacity());
    LONG result = RegEnumKeyExA(static_cast<HKEY>(key), index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) {
        name.clear();
        return false;
    }
    return name.terminateAfter(size);
}
