#include "options/long_option_parser.h"

#include <cstring>

#include "options/long_options.h"

namespace {

// The two long options after which nothing more is read.
constexpr const char* kVersionOption = "--version";
constexpr const char* kHelpOption = "--help";

// The value of an option: after "=", else the next argument, whatever it
// begins with; null when there is none.
const char* TakeValue(const char* inlineValue, Arguments* rest) {
    if (inlineValue != nullptr) return inlineValue;
    if (rest->count <= 0) return nullptr;
    const char* value = rest->vector[0];
    rest->vector++;
    rest->count--;
    return value;
}

// Ends the parse for an option without its value.
LongOptionEffect MissingValue(const char* option, ParsedCommandLine* parsed) {
    parsed->request = LauncherRequest::MissingValue;
    parsed->optionLackingValue = option;
    return LongOptionEffect::EndsLaunch;
}

void NoteModuleOption(const char* option, ParsedCommandLine* parsed) {
    if (parsed->firstModuleOption == nullptr) parsed->firstModuleOption = option;
}

// The options with a value: the class path, the module options, --source.
LongOptionEffect TakeValueOption(const ValueOption& known, const char* option, const char* inlineValue,
                                 Arguments* rest, ParsedCommandLine* parsed, VmOptionList* vmOptions) {
    if (std::strcmp(known.name, kSourceOption) == 0) {
        parsed->request = LauncherRequest::SourceFileMode;
        return LongOptionEffect::EndsLaunch;
    }
    const char* value = TakeValue(inlineValue, rest);
    if (std::strcmp(known.name, kClassPathOption) == 0) {
        // Without its value, --class-path ends with the classic class path message.
        bool taken = TakeClassPathValue(option, value, parsed, vmOptions);
        return taken ? LongOptionEffect::GoOn : LongOptionEffect::EndsLaunch;
    }
    if (value == nullptr) return MissingValue(option, parsed);
    NoteModuleOption(option, parsed);
    AppendVmOption(vmOptions, ComposeVmValueOption(known, value), nullptr);
    return LongOptionEffect::GoOn;
}

// --version, --show-version, --help and --dry-run; NotLongOption for any other.
LongOptionEffect TakeLongSwitch(const char* option, ParsedCommandLine* parsed) {
    if (std::strcmp(option, kVersionOption) == 0) {
        parsed->versionRequested = true;
        parsed->versionToStandardOutput = true;
        return LongOptionEffect::StopsParsing;
    }
    if (std::strcmp(option, "--show-version") == 0) {
        parsed->showVersionRequested = true;
        parsed->versionToStandardOutput = true;
    } else if (std::strcmp(option, "--dry-run") == 0) {
        parsed->dryRun = true;
    } else if (std::strcmp(option, kHelpOption) == 0) {
        parsed->request = LauncherRequest::LongUsage;
        return LongOptionEffect::EndsLaunch;
    } else {
        return LongOptionEffect::NotLongOption;
    }
    return LongOptionEffect::GoOn;
}

}  // namespace

bool EndsLongParsing(const char* option) {
    return std::strcmp(option, kVersionOption) == 0 || std::strcmp(option, kHelpOption) == 0;
}

LongOptionEffect TakeLongOption(const char* option, Arguments* rest, ParsedCommandLine* parsed,
                                VmOptionList* vmOptions) {
    const char* inlineValue = nullptr;
    if (const ValueOption* known = FindValueOption(option, &inlineValue)) {
        return TakeValueOption(*known, option, inlineValue, rest, parsed, vmOptions);
    }
    if (IsModuleOption(option, &inlineValue)) {
        parsed->moduleOperand = TakeValue(inlineValue, rest);
        if (parsed->moduleOperand == nullptr) return MissingValue(option, parsed);
        NoteModuleOption(option, parsed);
        return LongOptionEffect::EndsOptions;
    }
    return TakeLongSwitch(option, parsed);
}
