// The benchmark's timing driver: runs two or more commands side by side,
// alternating them round after round, and reports the wall time of each.
//
//   bench_timer [--rounds N] [--warmup W] [--max-seconds S] [--raw FILE] <command file>...
//
// A command file holds a label on its first line and then the command's
// argument vector, one argument per line. Every round runs each command once;
// the order rotates from round to round (AB, BA, AB, ... for two commands),
// so that a slow drift of the machine weighs on all of them alike. The
// children inherit the environment and get /dev/null as their three standard
// streams. The first W rounds are not counted. With --max-seconds, no new
// round starts once the counted rounds have taken S seconds, so that a slow
// case ends early with fewer rounds (at least three). With --raw, FILE gets
// one line per counted round: the wall times in us of the commands, in the
// order of their files, so that any per-round contrast can be computed.
//
// Output, on stdout, one line per command, tab-separated:
//   time <label> <median us> <first quartile us> <third quartile us> <min us> <median cpu us> <runs> <failures> <median peak kB>
// where the peak is the child's maximum resident set size (wait4's
// ru_maxrss; posix_spawn shares the driver's memory until the exec, so it
// is the command's own);
// and for every command after the first, the median over the rounds of the
// first command's time minus this command's time in the same round:
//   diff <label> <median us>
// Exit status 0 when every run exited with status 0, 1 when any failed, 2 for
// a usage error.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One command and what its runs measured.
struct Command {
    std::string label;
    std::vector<std::string> arguments;
    std::vector<char*> vector;
    std::vector<double> wallMicros;
    std::vector<double> cpuMicros;
    std::vector<double> peakKilobytes;
    int failures = 0;
};

[[noreturn]] void UsageError(const char* what, const char* detail) {
    std::fprintf(stderr, "bench_timer: %s%s\n", what, detail);
    std::fprintf(stderr, "usage: bench_timer [--rounds N] [--warmup W] [--max-seconds S] [--raw FILE] <command file>...\n");
    std::exit(2);
}

bool ReadLine(FILE* file, std::string* line) {
    line->clear();
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') line->push_back(static_cast<char>(c));
    return c != EOF || !line->empty();
}

Command ReadCommand(const char* path) {
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) UsageError("cannot open ", path);
    Command command;
    std::string line;
    if (!ReadLine(file, &command.label)) UsageError("no label in ", path);
    while (ReadLine(file, &line)) command.arguments.push_back(line);
    std::fclose(file);
    if (command.arguments.empty()) UsageError("no command in ", path);
    return command;
}

// The argument vector for posix_spawn; made once the command has its final
// place, since moving a short string moves its characters too.
void PrepareVector(Command* command) {
    command->vector.clear();
    for (std::string& argument : command->arguments) command->vector.push_back(&argument[0]);
    command->vector.push_back(nullptr);
}

double NowMicros() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double CpuMicros(const struct rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Runs the command once; false when it could not start or did not exit with 0.
bool RunOnce(Command* command, bool counted, int round) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int stream = 0; stream < 3; stream++) {
        posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    double start = NowMicros();
    pid_t child;
    int spawned = posix_spawn(&child, command->vector[0], &actions, nullptr, command->vector.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    if (spawned == 0 && wait4(child, &status, 0, &usage) < 0) spawned = -1;
    double elapsed = NowMicros() - start;
    bool succeeded = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!succeeded) {
        command->failures++;
        if (command->failures == 1) {
            std::fprintf(stderr, "bench_timer: %s failed in round %d (%s %d)\n", command->label.c_str(), round,
                         spawned != 0 ? "spawn error" : WIFEXITED(status) ? "status" : "signal",
                         spawned != 0 ? spawned : WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        }
    }
    if (counted) {
        command->wallMicros.push_back(elapsed);
        command->cpuMicros.push_back(CpuMicros(usage));
        command->peakKilobytes.push_back(static_cast<double>(usage.ru_maxrss));
    }
    return succeeded;
}

// The value below which the fraction `share` of the samples lies (nearest rank, interpolated).
double Quantile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    double position = share * static_cast<double>(samples.size() - 1);
    size_t below = static_cast<size_t>(position);
    size_t above = std::min(below + 1, samples.size() - 1);
    double weight = position - static_cast<double>(below);
    return samples[below] * (1 - weight) + samples[above] * weight;
}

void RunRounds(std::vector<Command>* commands, int rounds, int warmup, double maxSeconds) {
    size_t count = commands->size();
    double countingSince = 0;
    for (int round = 0; round < warmup + rounds; round++) {
        if (round == warmup) countingSince = NowMicros();
        if (maxSeconds > 0 && round >= warmup + 3 && NowMicros() - countingSince > maxSeconds * 1e6) break;
        for (size_t step = 0; step < count; step++) {
            Command& command = (*commands)[(static_cast<size_t>(round) + step) % count];
            RunOnce(&command, round >= warmup, round);
        }
    }
}

void PrintResults(const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        std::printf("time\t%s\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%zu\t%d\t%.0f\n", command.label.c_str(),
                    Quantile(command.wallMicros, 0.5), Quantile(command.wallMicros, 0.25),
                    Quantile(command.wallMicros, 0.75), Quantile(command.wallMicros, 0), Quantile(command.cpuMicros, 0.5),
                    command.wallMicros.size(), command.failures, Quantile(command.peakKilobytes, 0.5));
    }
    const Command& first = commands[0];
    for (size_t other = 1; other < commands.size(); other++) {
        std::vector<double> differences;
        for (size_t run = 0; run < first.wallMicros.size(); run++) {
            differences.push_back(first.wallMicros[run] - commands[other].wallMicros[run]);
        }
        std::printf("diff\t%s\t%.1f\n", commands[other].label.c_str(), Quantile(differences, 0.5));
    }
}

// One line per counted round: the commands' wall times in their order.
void WriteRawRounds(const std::vector<Command>& commands, const char* path) {
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) UsageError("cannot write ", path);
    for (size_t run = 0; run < commands[0].wallMicros.size(); run++) {
        for (size_t index = 0; index < commands.size(); index++) {
            std::fprintf(file, "%s%.1f", index > 0 ? "\t" : "", commands[index].wallMicros[run]);
        }
        std::fprintf(file, "\n");
    }
    std::fclose(file);
}

int PositiveCount(const char* text, int least) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > 1000000) UsageError("bad count ", text);
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 30;
    int warmup = 3;
    int maxSeconds = 0;
    const char* rawPath = nullptr;
    int at = 1;
    for (; at + 1 < argc && argv[at][0] == '-' && argv[at][1] == '-'; at += 2) {
        if (std::strcmp(argv[at], "--rounds") == 0) {
            rounds = PositiveCount(argv[at + 1], 1);
        } else if (std::strcmp(argv[at], "--warmup") == 0) {
            warmup = PositiveCount(argv[at + 1], 0);
        } else if (std::strcmp(argv[at], "--max-seconds") == 0) {
            maxSeconds = PositiveCount(argv[at + 1], 1);
        } else if (std::strcmp(argv[at], "--raw") == 0) {
            rawPath = argv[at + 1];
        } else {
            UsageError("unknown option ", argv[at]);
        }
    }
    if (at >= argc) UsageError("no command file", "");
    std::vector<Command> commands;
    for (; at < argc; at++) commands.push_back(ReadCommand(argv[at]));
    for (Command& command : commands) PrepareVector(&command);
    RunRounds(&commands, rounds, warmup, maxSeconds);
    PrintResults(commands);
    if (rawPath != nullptr) WriteRawRounds(commands, rawPath);
    for (const Command& command : commands) {
        if (command.failures > 0) return 1;
    }
    return 0;
}
