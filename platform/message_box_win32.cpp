// The windowed launcher's message boxes, and the desktop's opening of an
// address that one of them offers: only javaw.exe links this file.
#include <windows.h>
#include <shellapi.h>

#include "platform/platform.h"

void ShowMessageBox(const char* title, const char* text, MessageBoxIcon icon) {
    UINT style = MB_OK | MB_SETFOREGROUND | (icon == MessageBoxIcon::Error ? MB_ICONERROR : 0);
    MessageBoxA(nullptr, text, title, style);
}

bool AskYesNo(const char* title, const char* text, MessageBoxIcon icon) {
    UINT style = MB_YESNO | MB_SETFOREGROUND | (icon == MessageBoxIcon::Error ? MB_ICONERROR : 0);
    return MessageBoxA(nullptr, text, title, style) == IDYES;
}

bool OpenWithDesktop(const char* address) {
    // ShellExecute tells success by a value above 32.
    HINSTANCE started = ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(started) > 32;
}
