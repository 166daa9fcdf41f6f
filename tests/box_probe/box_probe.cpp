// box_probe: starts a program, watches for the message boxes it shows, reads
// each box's texts, dismisses it, and writes what it saw to a report file.
//
// Usage: box_probe.exe REPORT TIMEOUT_MS (--handles | --no-handles) [--answer-yes] PROGRAM [ARGUMENTS...]
//
//   --handles     the program inherits the probe's standard handles, so
//                 whoever runs the probe reads the program's own output;
//   --no-handles  the program starts with no standard handles at all;
//   --answer-yes  a box with Yes and No buttons is answered Yes (else No).
//
// A box is a top-level dialog window (class "#32770") of the program's
// process. For each one the report holds, one item a line, with a backslash,
// a carriage return and a line feed written as \\, \r and \n:
//   box
//   title <the window's title>
//   text <the text of each static control that holds one>
//   icon <yes when a static control shows an icon, else no>
//   button <the text of each button>
// Each box is dismissed as its OK button would be (WM_COMMAND IDOK), or,
// when it has a No button, answered No (IDNO) or, with --answer-yes, Yes. The
// last line is "status <exit status>" once the program has ended, or
// "timeout" when it has not ended within TIMEOUT_MS (the program is then
// terminated). The probe's own exit status is 0 unless it could not do its
// work (2: bad usage or report file, 3: the program could not be started).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Escaped(const char* text) {
    std::string escaped;
    for (const char* c = text; *c != 0; ++c) {
        if (*c == '\\') {
            escaped += "\\\\";
        } else if (*c == '\r') {
            escaped += "\\r";
        } else if (*c == '\n') {
            escaped += "\\n";
        } else {
            escaped += *c;
        }
    }
    return escaped;
}

// One argument quoted for a Windows command line, so that the C runtime of
// the program splits it back into the same text.
std::string QuotedArgument(const char* argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char* c = argument; *c != 0; ++c) {
        if (*c == '\\') {
            backslashes++;
            continue;
        }
        if (*c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += *c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string ClassName(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowText(HWND window) {
    std::vector<char> text(65536);
    DWORD_PTR copied = 0;
    // WM_GETTEXT is carried across processes for the standard controls.
    if (SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG, 2000, &copied) == 0) {
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    }
    text.back() = 0;
    return text.data();
}

struct BoxSearch {
    DWORD processId;
    std::vector<HWND> handled;
    HWND found = nullptr;
};

BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM context) {
    BoxSearch* search = reinterpret_cast<BoxSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window) || ClassName(window) != "#32770") return TRUE;
    for (HWND seen : search->handled) {
        if (seen == window) return TRUE;
    }
    search->found = window;
    return FALSE;
}

struct BoxReport {
    std::vector<std::string> lines;
    bool icon = false;
};

BOOL CALLBACK ReadControl(HWND control, LPARAM context) {
    BoxReport* report = reinterpret_cast<BoxReport*>(context);
    std::string kind = ClassName(control);
    if (_stricmp(kind.c_str(), "Static") == 0) {
        LONG style = GetWindowLongA(control, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_ICON) {
            if (IsWindowVisible(control) && SendMessageA(control, STM_GETICON, 0, 0) != 0) report->icon = true;
            return TRUE;
        }
        std::string text = WindowText(control);
        if (!text.empty()) report->lines.push_back("text " + Escaped(text.c_str()));
    } else if (_stricmp(kind.c_str(), "Button") == 0) {
        report->lines.push_back("button " + Escaped(WindowText(control).c_str()));
    }
    return TRUE;
}

void ReportBox(FILE* report, HWND box) {
    BoxReport read;
    EnumChildWindows(box, ReadControl, reinterpret_cast<LPARAM>(&read));
    std::fprintf(report, "box\ntitle %s\n", Escaped(WindowText(box).c_str()).c_str());
    for (const std::string& line : read.lines) std::fprintf(report, "%s\n", line.c_str());
    std::fprintf(report, "icon %s\n", read.icon ? "yes" : "no");
    std::fflush(report);
}

PROCESS_INFORMATION StartProgram(bool inheritHandles, char** argv, int first, int count) {
    std::string commandLine;
    for (int i = first; i < count; i++) {
        if (i > first) commandLine += ' ';
        commandLine += QuotedArgument(argv[i]);
    }
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (inheritHandles) {
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION started;
    std::memset(&started, 0, sizeof started);
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back(0);
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, inheritHandles ? TRUE : FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
        std::fprintf(stderr, "box_probe: cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
        std::exit(3);
    }
    return started;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (std::strcmp(argv[3], "--handles") != 0 && std::strcmp(argv[3], "--no-handles") != 0)) {
        std::fprintf(stderr, "usage: box_probe REPORT TIMEOUT_MS (--handles | --no-handles) PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) {
        std::fprintf(stderr, "box_probe: cannot write %s\n", argv[1]);
        return 2;
    }
    DWORD timeout = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    bool answerYes = std::strcmp(argv[4], "--answer-yes") == 0;
    PROCESS_INFORMATION program = StartProgram(std::strcmp(argv[3], "--handles") == 0, argv, answerYes ? 5 : 4, argc);

    BoxSearch search;
    search.processId = program.dwProcessId;
    DWORD start = GetTickCount();
    bool ended = false;
    while (GetTickCount() - start < timeout) {
        if (WaitForSingleObject(program.hProcess, 50) == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        search.found = nullptr;
        EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) continue;
        ReportBox(report, search.found);
        search.handled.push_back(search.found);
        int answer = GetDlgItem(search.found, IDNO) == nullptr ? IDOK : answerYes ? IDYES : IDNO;
        PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    }
    if (ended) {
        DWORD status = 0;
        GetExitCodeProcess(program.hProcess, &status);
        std::fprintf(report, "status %lu\n", status);
    } else {
        TerminateProcess(program.hProcess, 255);
        WaitForSingleObject(program.hProcess, 5000);
        std::fprintf(report, "timeout\n");
    }
    std::fclose(report);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    return 0;
}
