// The windowed launcher's message box: the one USER32 call of jlaunch.
#include <windows.h>

#include "platform/platform.h"

void ShowMessageBox(const char* title, const char* text, MessageBoxIcon icon) {
    UINT style = MB_OK | MB_SETFOREGROUND | (icon == MessageBoxIcon::Error ? MB_ICONERROR : 0);
    MessageBoxA(nullptr, text, title, style);
}
