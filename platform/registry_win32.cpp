// The registry on Windows: HKEY_LOCAL_MACHINE through the Win32 calls, read only.
#include <windows.h>

#include "platform/platform.h"

RegistryKey LocalMachineKey() { return HKEY_LOCAL_MACHINE; }

bool OpenRegistryKey(RegistryKey parent, const char* subkey, RegistryKey* opened) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(static_cast<HKEY>(parent), subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    *opened = key;
    return true;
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
