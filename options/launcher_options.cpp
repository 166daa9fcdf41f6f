#include "options/launcher_options.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "options/class_path_wildcards.h"
#include "options/long_option_parser.h"

// Where the parse stands: the arguments not yet taken, the -jar flag, what
// has been read so far, and where the VM options go.
struct ParseState {
    int count;
    ArgumentVector vector;
    bool jarMode;
    ParsedCommandLine* parsed;
    VmOptionList* vmOptions;
};

// What one option does to the parse.
enum class OptionEffect { GoOn, EndLaunch, EndOptions, EndsWithModule };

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
        return FormatNewText("-Xrunhprof:cpu=old,file=%s", "java.prof");
    }
    if (StartsWith(option, "-prof")) return FormatNewText("-Xrunhprof:cpu=old,file=%s", option + 6);
    if (StartsWith(option, "-ss") || StartsWith(option, "-oss") || StartsWith(option, "-ms") ||
        StartsWith(option, "-mx")) {
        return FormatNewText("-X%s", option + 1);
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
    const char* value = state->count > 0 ? state->vector[0] : nullptr;
    if (!TakeClassPathValue(option, value, state->parsed, state->vmOptions)) return OptionEffect::EndLaunch;
    state->vector++;
    state->count--;
    return OptionEffect::GoOn;
}

// The help and version options, which end the launch: the request they make,
// or Launch for any other option.
static LauncherRequest HelpRequestOf(const char* option) {
    if (std::strcmp(option, "-help") == 0 || std::strcmp(option, "-h") == 0 || std::strcmp(option, "-?") == 0) {
        return LauncherRequest::Usage;
    }
    if (std::strcmp(option, "-X") == 0) return LauncherRequest::ExtendedHelp;
    if (std::strcmp(option, "-jpifhelp") == 0) return LauncherRequest::DescriptorHelp;
    if (std::strcmp(option, "-exejarhelp") == 0) return LauncherRequest::AppendedJarHelp;
    if (std::strcmp(option, "-fullversion") == 0) return LauncherRequest::FullVersion;
    return LauncherRequest::Launch;
}

// The options that reach the VM: translated, dropped with a warning, or as written.
static void TakeVmOption(const char* option, VmOptionList* vmOptions) {
    const char* translated = FixedTranslation(option);
    if (translated == nullptr) translated = ComposedTranslation(option);
    if (translated != nullptr) {
        AppendVmOption(vmOptions, translated, nullptr);
    } else if (IsRetiredOption(option)) {
        WriteWarningText("Warning: %s option is no longer supported.\n", option);
    } else if (!IsIgnoredPlatformOption(option)) {
        AppendVmOption(vmOptions, option, nullptr);
    }
}

// Today's options, which the classic launcher passed to the VM as they
// stood, or else the classic VM options.
static OptionEffect TakeTodaysOrVmOption(const char* option, ParseState* state) {
    Arguments rest = {state->count, state->vector};
    LongOptionEffect effect = TakeLongOption(option, &rest, state->parsed, state->vmOptions);
    state->count = rest.count;
    state->vector = rest.vector;
    switch (effect) {
        case LongOptionEffect::NotLongOption:
            TakeVmOption(option, state->vmOptions);
            return OptionEffect::GoOn;
        case LongOptionEffect::GoOn: return OptionEffect::GoOn;
        case LongOptionEffect::EndsOptions: return OptionEffect::EndsWithModule;
        case LongOptionEffect::StopsParsing: return OptionEffect::EndOptions;
        case LongOptionEffect::EndsLaunch: return OptionEffect::EndLaunch;
    }
    return OptionEffect::GoOn;
}

// Acts on one option, already taken from the arguments; the tests run in a
// fixed order, and the first that matches decides.
static OptionEffect TakeOption(const char* option, ParseState* state) {
    if (TakesClassPathOperand(option)) return TakeClassPath(option, state);
    if (std::strcmp(option, "-jar") == 0) {
        state->jarMode = true;
    } else if (std::strcmp(option, "-version") == 0) {
        state->parsed->versionRequested = true;
        return OptionEffect::EndOptions;
    } else if (std::strcmp(option, "-showversion") == 0) {
        state->parsed->showVersionRequested = true;
    } else if (LauncherRequest request = HelpRequestOf(option); request != LauncherRequest::Launch) {
        state->parsed->request = request;
        return OptionEffect::EndLaunch;
    } else {
        return TakeTodaysOrVmOption(option, state);
    }
    return OptionEffect::GoOn;
}

ParsedCommandLine ParseLauncherOptions(Arguments arguments, VmOptionList* vmOptions) {
    ParsedCommandLine parsed;
    parsed.applicationArguments = arguments;
    ParseState state = {arguments.count, arguments.vector, false, &parsed, vmOptions};
    while (state.count > 0 && state.vector[0] != nullptr && state.vector[0][0] == '-') {
        const char* option = state.vector[0];
        state.vector++;
        state.count--;
        OptionEffect effect = TakeOption(option, &state);
        if (effect == OptionEffect::EndsWithModule) {
            // -m: what follows its value is the application's.
            parsed.applicationArguments = {state.count, state.vector};
            return parsed;
        }
        if (effect != OptionEffect::GoOn) return parsed;
    }
    // The options are over. With nothing left, the arguments stay as they were given.
    if (state.count <= 0) return parsed;
    parsed.jarFile = state.jarMode ? state.vector[0] : nullptr;
    parsed.mainClassName = state.jarMode ? nullptr : state.vector[0];
    parsed.applicationArguments = {state.count - 1, state.vector + 1};
    return parsed;
}

bool TakesClassPathOperand(const char* option) {
    return std::strcmp(option, "-classpath") == 0 || std::strcmp(option, "-cp") == 0;
}

bool TakeClassPathValue(const char* option, const char* value, ParsedCommandLine* parsed, VmOptionList* vmOptions) {
    if (value == nullptr) {
        parsed->request = LauncherRequest::MissingClassPath;
        parsed->optionLackingValue = option;
        return false;
    }
    SetClassPathOption(vmOptions, ExpandClassPathWildcards(value));
    return true;
}

bool EndsClassicParsing(const char* option) {
    return std::strcmp(option, "-version") == 0 || HelpRequestOf(option) != LauncherRequest::Launch;
}

bool IsIgnoredPlatformOption(const char*) { return false; }
