// The windowed launcher's message box: the one USER32 call of jlaunch.
#include <windows.h>

#include "platform/platform.h"

void ShowErrorBox(const char* title, const char* text) {
    MessageBoxA(nullptr, text, title, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
