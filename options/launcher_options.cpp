#include "options/launcher_options.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "options/class_path_wildcards.h"

namespace {

// Where the parse stands: the arguments not yet taken, the -jar flag, what
// has been read so far, and where the VM options go.
struct ParseState {
    Arguments rest;
    bool jarMode;
    ParsedCommandLine* parsed;
    VmOptionList* vmOptions;
};

// One option as the parse takes it: the argument, its row and its value
// (null when the row takes none, or when it lacks the one it takes).
struct TakenOption {
    const char* argument;
    const OptionRow& row;
    const char* value;
};

// Ends the parse for an option without its value: the class path options
// with the classic message, the others with today's.
void RecordMissingValue(const TakenOption& option, ParsedCommandLine* parsed) {
    bool classPath = option.row.action == OptionAction::ClassPath;
    parsed->request = classPath ? LauncherRequest::MissingClassPath : LauncherRequest::MissingValue;
    parsed->optionLackingValue = option.argument;
}

void NoteModuleOption(const char* option, ParsedCommandLine* parsed) {
    if (parsed->firstModuleOption == nullptr) parsed->firstModuleOption = option;
}

// The composed VM option of -prof and of the old memory-size options. -prof
// takes its file name from the seventh character on, passing over the sixth
// (normally ':'); -ss, -oss, -ms and -mx become their -X forms.
const char* ComposedTranslation(const TakenOption& option) {
    if (option.row.action == OptionAction::OldMemorySize) return FormatNewText("-X%s", option.argument + 1);
    const char* file = option.value[0] == '\0' ? "java.prof" : option.value + 1;
    return FormatNewText("-Xrunhprof:cpu=old,file=%s", file);
}

// The value options: the class path, the module options and the module to run.
void TakeValue(const TakenOption& option, ParseState* state) {
    if (option.value == nullptr) {
        RecordMissingValue(option, state->parsed);
        return;
    }
    switch (option.row.action) {
        case OptionAction::ClassPath:
            SetClassPathOption(state->vmOptions, ExpandClassPathWildcards(option.value));
            return;
        case OptionAction::RunModule:
            state->parsed->moduleOperand = option.value;
            break;
        default:
            AppendVmOption(state->vmOptions, FormatNewText("%s=%s", option.row.text, option.value), nullptr);
            break;
    }
    NoteModuleOption(option.argument, state->parsed);
}

// Carries out the row's action for one option, already taken from the
// arguments with its value.
void TakeOption(const TakenOption& option, ParseState* state) {
    ParsedCommandLine* parsed = state->parsed;
    switch (option.row.action) {
        case OptionAction::ClassPath:
        case OptionAction::ModuleValue:
        case OptionAction::RunModule:
            TakeValue(option, state);
            break;
        case OptionAction::JarFlag:
            state->jarMode = true;
            break;
        case OptionAction::LongVersion:
            parsed->versionToStandardOutput = true;
            parsed->versionRequested = true;
            break;
        case OptionAction::Version:
            parsed->versionRequested = true;
            break;
        case OptionAction::LongShowVersion:
            parsed->versionToStandardOutput = true;
            parsed->showVersionRequested = true;
            break;
        case OptionAction::ShowVersion:
            parsed->showVersionRequested = true;
            break;
        case OptionAction::DryRun:
            parsed->dryRun = true;
            break;
        case OptionAction::ListModules:
            parsed->listModules = true;
            NoteModuleOption(option.argument, parsed);
            break;
        case OptionAction::Request:
            parsed->request = option.row.request;
            break;
        case OptionAction::VmTranslation:
            AppendVmOption(state->vmOptions, option.row.text, nullptr);
            break;
        case OptionAction::Profiling:
        case OptionAction::OldMemorySize:
            AppendVmOption(state->vmOptions, ComposedTranslation(option), nullptr);
            break;
        case OptionAction::Retired:
            WriteWarningText("Warning: %s option is no longer supported.\n", option.argument);
            break;
        case OptionAction::DisablesArgumentFiles:
            break;  // the expansion of argument files has taken it away
        case OptionAction::SelectsVm:
            // The choice of the VM type has taken it away; read alone, it is the VM's.
            AppendVmOption(state->vmOptions, option.argument, nullptr);
            break;
        default:
            break;  // the launcher's own options, which ParseLauncherOptions passes over
    }
}

// The next argument, taken from the front of *rest; null when none is left.
const char* TakeArgument(Arguments* rest) {
    if (rest->count <= 0) return nullptr;
    const char* argument = rest->vector[0];
    rest->vector++;
    rest->count--;
    return argument;
}

}  // namespace

ParsedCommandLine ParseLauncherOptions(Arguments arguments, VmOptionList* vmOptions) {
    ParsedCommandLine parsed;
    parsed.applicationArguments = arguments;
    ParseState state = {arguments, false, &parsed, vmOptions};
    Arguments& rest = state.rest;
    while (rest.count > 0 && rest.vector[0] != nullptr && rest.vector[0][0] == '-') {
        const char* argument = TakeArgument(&rest);
        OptionReading reading = ReadOption(argument);
        if (reading.row == nullptr) {
            AppendVmOption(vmOptions, argument, nullptr);  // an option of no row is the VM's, as written
            continue;
        }
        const char* value = reading.valueFollows ? TakeArgument(&rest) : reading.value;
        TakenOption option = {argument, *reading.row, value};
        if (!IsLauncherSetting(reading.row->scope)) {
            TakeOption(option, &state);
        } else if (reading.valueFollows && value == nullptr) {
            // TakeLauncherSettings has taken the launcher's own options but one that lacks its value.
            RecordMissingValue(option, &parsed);
        }
        if (parsed.request != LauncherRequest::Launch || reading.row->end == OptionEnd::StopsReading) return parsed;
        if (reading.row->end == OptionEnd::AfterValue) {
            // -m: what follows its value is the application's.
            parsed.applicationArguments = rest;
            return parsed;
        }
    }
    // The options are over. With nothing left, the arguments stay as they were given.
    if (rest.count <= 0) return parsed;
    parsed.jarFile = state.jarMode ? rest.vector[0] : nullptr;
    parsed.mainClassName = state.jarMode ? nullptr : rest.vector[0];
    parsed.applicationArguments = {rest.count - 1, rest.vector + 1};
    return parsed;
}
