#include "options/argument_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "options/argument_list.h"
#include "options/argument_text.h"
#include "options/launcher_options.h"
#include "options/long_option_parser.h"
#include "options/long_options.h"
#include "platform/platform.h"

static const char kEnvironmentName[] = "JDK_JAVA_OPTIONS";

namespace {

constexpr const char* kDisableArgumentFiles = "--disable-@files";

// Where the expansion stands as it walks the arguments.
struct Expansion {
    ArgumentList out;
    bool expectValue;    // the next argument is the value of the option before it
    bool valueEnds;      // that value is the module to run, which ends the options
    bool ended;          // the options are over: the rest is taken as it stands
    bool expanding;      // no --disable-@files yet
    const ArgumentList* pending;  // JDK_JAVA_OPTIONS' arguments, until they are placed
    bool pendingDisables;         // JDK_JAVA_OPTIONS held --disable-@files
    const char* refused;          // for JDK_JAVA_OPTIONS: the first argument it may not hold
};

bool IsArgumentFile(const char* argument) {
    return argument[0] == '@' && argument[1] != '@' && argument[1] != '\0';
}

void PlacePending(Expansion* expansion);

// Appends one argument, its "@@" already read, and follows what it does to
// the options: an option's value, the end of the options, or neither.
void FollowArgument(Expansion* expansion, const char* argument) {
    if (expansion->ended) {
        AppendArgument(&expansion->out, argument);
        return;
    }
    if (expansion->expectValue) {
        expansion->expectValue = false;
        expansion->ended = expansion->valueEnds;
        AppendArgument(&expansion->out, argument);
        return;
    }
    ArgumentRole role = RoleOfArgument(argument);
    bool endsHere = role == ArgumentRole::EndsOptions || role == ArgumentRole::RunsModule;
    if (expansion->refused == nullptr && (endsHere || std::strcmp(argument, "-jar") == 0)) {
        expansion->refused = argument;
    }
    if ((endsHere || role == ArgumentRole::EndsParsing) && expansion->pending != nullptr) {
        // JDK_JAVA_OPTIONS' arguments come first; they may end the options
        // themselves or leave an option waiting for this argument as its value.
        PlacePending(expansion);
        FollowArgument(expansion, argument);
        return;
    }
    switch (role) {
        case ArgumentRole::TakesValue:
            expansion->expectValue = true;
            expansion->valueEnds = false;
            break;
        case ArgumentRole::RunsModule:
            expansion->expectValue = true;
            expansion->valueEnds = true;
            break;
        case ArgumentRole::EndsOptions:
        case ArgumentRole::EndsParsing:
            expansion->ended = true;
            break;
        case ArgumentRole::DisablesArgumentFiles:
            expansion->expanding = false;
            return;
        case ArgumentRole::Option:
            break;
    }
    AppendArgument(&expansion->out, argument);
}

// JDK_JAVA_OPTIONS' arguments, expanded already, go in here.
void PlacePending(Expansion* expansion) {
    const ArgumentList* pending = expansion->pending;
    expansion->pending = nullptr;
    for (int i = 0; i < pending->count; i++) FollowArgument(expansion, pending->items[i]);
    if (expansion->pendingDisables) expansion->expanding = false;
}

// Takes one argument (from the vector or from a file) into the output.
void TakeArgument(Expansion* expansion, const char* argument) {
    if (!expansion->ended && expansion->expanding && argument[0] == '@' && argument[1] == '@') argument++;
    FollowArgument(expansion, argument);
}

// Takes one argument of the vector: an argument file's arguments, or itself.
StepOutcome ExpandArgument(Expansion* expansion, const char* argument) {
    if (expansion->ended || !expansion->expanding || !IsArgumentFile(argument)) {
        TakeArgument(expansion, argument);
        return Proceed();
    }
    const char* path = argument + 1;
    size_t length = 0;
    char* contents = ReadWholeFile(path, &length);
    if (contents == nullptr) {
        return EndWith(kExitFailure, FormatNewText("Error: could not read the argument file %s", path));
    }
    ArgumentList fileArguments = EmptyArgumentList();
    SplitArgumentText(contents, length, &fileArguments);  // a quote left open closes at the file's end
    std::free(contents);
    for (int i = 0; i < fileArguments.count; i++) TakeArgument(expansion, fileArguments.items[i]);
    std::free(fileArguments.items);
    return Proceed();
}

Expansion NewExpansion() {
    return Expansion{EmptyArgumentList(), false, false, false, true, nullptr, false, nullptr};
}

// The arguments of JDK_JAVA_OPTIONS, split and expanded, and whether they
// disable the argument files.
StepOutcome ReadEnvironmentOptions(const char* value, ArgumentList* arguments, bool* disables) {
    if (processTraceEnabled) std::printf("Picked up %s: %s\n", kEnvironmentName, value);
    ArgumentList split = EmptyArgumentList();
    if (!SplitArgumentText(value, std::strlen(value), &split)) {
        return EndWith(kExitFailure, "Error: JDK_JAVA_OPTIONS has a quote that is not closed");
    }
    Expansion expansion = NewExpansion();
    for (int i = 0; i < split.count; i++) {
        StepOutcome expanded = ExpandArgument(&expansion, split.items[i]);
        if (expanded.failed) return expanded;
    }
    std::free(split.items);
    if (expansion.refused != nullptr) {
        const char* format = "Error: JDK_JAVA_OPTIONS may hold options only, not a main class, -jar or a "
                             "module to run: %s";
        return EndWith(kExitFailure, FormatNewText(format, expansion.refused));
    }
    *arguments = expansion.out;
    *disables = !expansion.expanding;
    return Proceed();
}

// True when the expansion would give the vector back as it stands: no
// JDK_JAVA_OPTIONS, and no argument that names a file, escapes an "@" or
// disables the files. The vector is then kept, and nothing is copied.
bool NothingToExpand(int argumentCount, ArgumentVector argumentVector, const char* environmentOptions) {
    if (environmentOptions != nullptr) return false;
    for (int i = 1; i < argumentCount; i++) {
        const char* argument = argumentVector[i];
        if (argument[0] == '@' || std::strcmp(argument, kDisableArgumentFiles) == 0) return false;
    }
    return true;
}

}  // namespace

ArgumentRole RoleOfArgument(const char* argument) {
    if (argument[0] != '-') return ArgumentRole::EndsOptions;
    if (TakesClassPathOperand(argument)) return ArgumentRole::TakesValue;
    if (EndsClassicParsing(argument) || EndsLongParsing(argument)) return ArgumentRole::EndsParsing;
    if (std::strcmp(argument, kDisableArgumentFiles) == 0) return ArgumentRole::DisablesArgumentFiles;
    const char* inlineValue = nullptr;
    if (IsModuleOption(argument, &inlineValue)) {
        return inlineValue == nullptr ? ArgumentRole::RunsModule : ArgumentRole::EndsOptions;
    }
    if (FindValueOption(argument, &inlineValue) != nullptr && inlineValue == nullptr) {
        return ArgumentRole::TakesValue;
    }
    return ArgumentRole::Option;
}

StepOutcome ExpandArgumentFiles(int* argumentCount, ArgumentVector* argumentVector, int commandLineCount,
                                const char* environmentOptions) {
    if (NothingToExpand(*argumentCount, *argumentVector, environmentOptions)) return Proceed();
    ArgumentList environment = EmptyArgumentList();
    bool environmentDisables = false;
    if (environmentOptions != nullptr) {
        StepOutcome read = ReadEnvironmentOptions(environmentOptions, &environment, &environmentDisables);
        if (read.failed) return read;
    }
    Expansion expansion = NewExpansion();
    expansion.pending = environment.count > 0 || environmentDisables ? &environment : nullptr;
    expansion.pendingDisables = environmentDisables;
    ArgumentVector vector = *argumentVector;
    int commandLineStart = *argumentCount - commandLineCount;
    AppendArgument(&expansion.out, vector[0]);
    for (int i = 1; i < *argumentCount; i++) {
        if (i >= commandLineStart && expansion.pending != nullptr && !expansion.expectValue) {
            PlacePending(&expansion);
        }
        StepOutcome expanded = ExpandArgument(&expansion, vector[i]);
        if (expanded.failed) return expanded;
    }
    if (expansion.pending != nullptr) PlacePending(&expansion);
    *argumentCount = expansion.out.count;
    *argumentVector = AsArgumentVector(&expansion.out);
    return Proceed();
}
