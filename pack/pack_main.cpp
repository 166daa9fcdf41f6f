// jlaunch-pack: makes an application executable from a launcher of this
// project (pack_command.h). On Windows the command line arrives in UTF-16
// and is taken in UTF-8, the command's own encoding of every text.
#include <string>
#include <vector>

#include "pack/pack_command.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    // Messages end with a bare line feed, as on POSIX.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; i++) {
        int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
        if (size > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, &argument[0], size, nullptr, nullptr);
        arguments.push_back(argument);
    }
    return RunPackCommand(arguments);
}
#else
int main(int argc, char** argv) { return RunPackCommand(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
