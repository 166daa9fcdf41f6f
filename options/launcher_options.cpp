#include "options/launcher_options.h"

#include <cstdio>
#include <cstring>

#include "help/help_texts.h"
#include "launcher/bounded_text.h"
#include "launcher/diagnostics.h"
#include "options/class_path_wildcards.h"
#include "options/vm_option_list.h"

// The version that -fullversion reports.
static const char kFullVersion[] = "1.4";

// Where the parse stands: the arguments not yet taken and the -jar flag.
struct ParseState {
    int count;
    ArgumentVector vector;
    bool jarMode;
    int* exitStatus;
};

// What one option does to the parse.
enum class OptionEffect { GoOn, EndLaunch, EndOptions };

static bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A new text of `extra` bytes more than the option, holding `format` filled with `value`.
static const char* ComposeOptionText(const char* option, size_t extra, const char* format, const char* value) {
    size_t size = std::strlen(option) + extra;
    char* text = static_cast<char*>(AllocOrDie(size));
    TextBuffer composed(text, size);
    composed.format(format, value);
    return text;
}

// The fixed VM option that a legacy launcher option stands for, or null.
static const char* FixedTranslation(const char* option) {
    static const char* const kTranslations[][2] = {
        {"-verbosegc", "-verbose:gc"},      {"-t", "-Xt"},
        {"-tm", "-Xtm"},                    {"-debug", "-Xdebug"},
        {"-noclassgc", "-Xnoclassgc"},      {"-Xfuture", "-Xverify:all"},
        {"-verify", "-Xverify:all"},        {"-verifyremote", "-Xverify:remote"},
        {"-noverify", "-Xverify:none"},
    };
    for (const auto& translation : kTranslations) {
        if (std::strcmp(option, translation[0]) == 0) return translation[1];
    }
    return nullptr;
}

// The composed VM option for -prof and the old memory-size options, or null.
// -prof takes its file name from the seventh character on, passing over the
// sixth (normally ':'); -ss, -oss, -ms and -mx become their -X forms.
static const char* ComposedTranslation(const char* option) {
    if (std::strcmp(option, "-prof") == 0) {
        return ComposeOptionText(option, 50, "-Xrunhprof:cpu=old,file=%s", "java.prof");
    }
    if (StartsWith(option, "-prof")) return ComposeOptionText(option, 50, "-Xrunhprof:cpu=old,file=%s", option + 6);
    if (StartsWith(option, "-ss") || StartsWith(option, "-oss") || StartsWith(option, "-ms") ||
        StartsWith(option, "-mx")) {
        return ComposeOptionText(option, 6, "-X%s", option + 1);
    }
    return nullptr;
}

static bool IsRetiredOption(const char* option) {
    return std::strcmp(option, "-checksource") == 0 || std::strcmp(option, "-cs") == 0 ||
           std::strcmp(option, "-noasyncgc") == 0;
}

// -classpath and -cp: the next argument, whatever it looks like, is the
// path; its wildcard entries stand for the JARs of their directories.
static OptionEffect TakeClassPath(const char* option, ParseState* state) {
    if (state->count <= 0) {
        ReportFormattedMessage("%s requires class path specification", option, true);
        PrintUsageText();
        return OptionEffect::EndLaunch;
    }
    SetClassPathOption(ExpandClassPathWildcards(state->vector[0]));
    state->vector++;
    state->count--;
    return OptionEffect::GoOn;
}

// The help and version options, which end the launch; false for any other.
static bool TakeHelpOption(const char* option, int* exitStatus) {
    if (std::strcmp(option, "-help") == 0 || std::strcmp(option, "-h") == 0 || std::strcmp(option, "-?") == 0) {
        PrintUsageText();
        *exitStatus = 0;
    } else if (std::strcmp(option, "-X") == 0) {
        *exitStatus = PrintExtendedOptionHelp();
    } else if (std::strcmp(option, "-jpifhelp") == 0) {
        PrintDescriptorHelp();
        *exitStatus = 0;
    } else if (std::strcmp(option, "-exejarhelp") == 0) {
        PrintAppendedJarHelp();
        *exitStatus = 0;
    } else if (std::strcmp(option, "-fullversion") == 0) {
        std::fprintf(stderr, "%s full version \"%s\"\n", programName, kFullVersion);
        *exitStatus = 0;
    } else {
        return false;
    }
    return true;
}

// The options that reach the VM: translated, dropped with a warning, or as written.
static void TakeVmOption(const char* option) {
    const char* translated = FixedTranslation(option);
    if (translated == nullptr) translated = ComposedTranslation(option);
    if (translated != nullptr) {
        AppendVmOption(translated, nullptr);
    } else if (IsRetiredOption(option)) {
        std::fprintf(stderr, "Warning: %s option is no longer supported.\n", option);
    } else if (!IsIgnoredPlatformOption(option)) {
        AppendVmOption(option, nullptr);
    }
}

// Acts on one option, already taken from the arguments; the tests run in a
// fixed order, and the first that matches decides.
static OptionEffect TakeOption(const char* option, ParseState* state) {
    if (std::strcmp(option, "-classpath") == 0 || std::strcmp(option, "-cp") == 0) {
        return TakeClassPath(option, state);
    }
    if (std::strcmp(option, "-jar") == 0) {
        state->jarMode = true;
    } else if (std::strcmp(option, "-version") == 0) {
        versionRequested = true;
        return OptionEffect::EndOptions;
    } else if (std::strcmp(option, "-showversion") == 0) {
        showVersionRequested = true;
    } else if (TakeHelpOption(option, state->exitStatus)) {
        return OptionEffect::EndLaunch;
    } else {
        TakeVmOption(option);
    }
    return OptionEffect::GoOn;
}

bool ParseLauncherOptions(int* argumentCount, ArgumentVector* argumentVector, const char** jarFile,
                          const char** mainClassName, int* exitStatus) {
    *exitStatus = 1;
    ParseState state = {*argumentCount, *argumentVector, false, exitStatus};
    while (state.count > 0 && state.vector[0] != nullptr && state.vector[0][0] == '-') {
        const char* option = state.vector[0];
        state.vector++;
        state.count--;
        OptionEffect effect = TakeOption(option, &state);
        if (effect == OptionEffect::EndLaunch) return false;
        if (effect == OptionEffect::EndOptions) return true;
    }
    // The options are over. With nothing left, the caller's vector stays as it was.
    if (state.count <= 0) return true;
    *jarFile = state.jarMode ? state.vector[0] : nullptr;
    *mainClassName = state.jarMode ? nullptr : state.vector[0];
    *argumentVector = state.vector + 1;
    *argumentCount = state.count - 1;
    return true;
}

bool IsIgnoredPlatformOption(const char*) { return false; }
