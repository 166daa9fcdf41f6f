#include "options/argument_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "options/argument_list.h"
#include "options/argument_text.h"
#include "options/option_table.h"
#include "platform/path_rules.h"
#include "platform/platform.h"

static const char kEnvironmentName[] = "JDK_JAVA_OPTIONS";

namespace {

constexpr const char* kDisableArgumentFiles = "--disable-@files";

// The arguments of JDK_JAVA_OPTIONS, read and expanded on their own before
// the rest, until they are placed among the others. Each is read once:
// they are options complete in themselves, so their place needs no second
// reading, only what they did as a whole.
struct EnvironmentOptions {
    ArgumentList arguments;
    bool disables;      // they hold --disable-@files
    bool stopsReading;  // they hold an option after which nothing is read
    bool lacksValue;    // their last option lacks its value: nothing after them counts
};

// Where the expansion stands as it walks the arguments.
struct Expansion {
    ArgumentList out;
    bool expectValue;    // the next argument is the value of the option before it
    bool valueEnds;      // that value is the module to run, which ends the options
    bool ended;          // the options are over: the rest is taken as it stands
    bool expanding;      // no --disable-@files yet
    bool cut;            // an option of JDK_JAVA_OPTIONS lacks its value: the rest is dropped
    bool ofEnvironment;  // these are JDK_JAVA_OPTIONS' arguments: what it may not hold is noted
    const char* refused;      // for JDK_JAVA_OPTIONS: the first argument it may not hold
    OptionScope refusedScope;  // and why: what runs, or an option of the launcher's own
    const EnvironmentOptions* pending;  // JDK_JAVA_OPTIONS' arguments, until they are placed
};

bool IsArgumentFile(const char* argument) {
    return argument[0] == '@' && argument[1] != '@' && argument[1] != '\0';
}

// JDK_JAVA_OPTIONS' arguments, expanded already, go in here as they are.
void PlacePending(Expansion* expansion) {
    const EnvironmentOptions* pending = expansion->pending;
    expansion->pending = nullptr;
    for (int i = 0; i < pending->arguments.count; i++) AppendArgument(&expansion->out, pending->arguments.items[i]);
    if (pending->disables) expansion->expanding = false;
    if (pending->stopsReading) expansion->ended = true;
    if (pending->lacksValue) expansion->cut = true;
}

// Notes the first argument of JDK_JAVA_OPTIONS that it may not hold: the
// class, the JAR, the module to run, or an option of the launcher's own.
void NoteRefused(Expansion* expansion, const char* argument, const OptionReading& reading) {
    if (!expansion->ofEnvironment || expansion->refused != nullptr) return;
    OptionScope scope = reading.row != nullptr ? reading.row->scope : OptionScope::Anywhere;
    if (reading.endsOptions && reading.row == nullptr) scope = OptionScope::NamesWhatRuns;
    if (scope == OptionScope::Anywhere || scope == OptionScope::JavaSetting) return;
    expansion->refused = argument;
    expansion->refusedScope = scope;
}

// Appends one argument, its "@@" already read, and follows what it does to
// the options: an option's value, the end of the options, or neither.
void FollowArgument(Expansion* expansion, const char* argument) {
    if (expansion->cut) return;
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
    OptionReading reading = ReadOption(argument);
    const OptionRow* row = reading.row;
    bool endsAfterValue = row != nullptr && row->end == OptionEnd::AfterValue;
    bool stopsReading = row != nullptr && row->end == OptionEnd::StopsReading;
    NoteRefused(expansion, argument, reading);
    if ((reading.endsOptions || endsAfterValue || stopsReading) && expansion->pending != nullptr) {
        // JDK_JAVA_OPTIONS' arguments come before the end of the options.
        PlacePending(expansion);
        if (expansion->cut) return;
        if (expansion->ended) {
            AppendArgument(&expansion->out, argument);
            return;
        }
    }
    if (row != nullptr && row->action == OptionAction::DisablesArgumentFiles) {
        expansion->expanding = false;
        return;
    }
    if (reading.valueFollows) {
        expansion->expectValue = true;
        expansion->valueEnds = endsAfterValue;
    } else if (reading.endsOptions || stopsReading) {
        expansion->ended = true;
    }
    AppendArgument(&expansion->out, argument);
}

// Takes one argument (from the vector or from a file) into the output.
void TakeArgument(Expansion* expansion, const char* argument) {
    if (!expansion->ended && expansion->expanding && argument[0] == '@' && argument[1] == '@') argument++;
    FollowArgument(expansion, argument);
}

// Takes one argument of the vector: an argument file's arguments, or itself.
// A relative file name is found below `relativeTo` when that is given (the
// launcher's folder, for the rows), else from the current directory.
StepOutcome ExpandArgument(Expansion* expansion, const char* argument, const char* relativeTo) {
    if (expansion->cut) return Proceed();
    if (expansion->ended || !expansion->expanding || !IsArgumentFile(argument)) {
        TakeArgument(expansion, argument);
        return Proceed();
    }
    const char* path = argument + 1;
    if (relativeTo != nullptr && !IsAbsolutePath(path, kNativePathStyle)) {
        path = NewJoinedPath(relativeTo, path, kNativePathStyle);
    }
    size_t length = 0;
    char* contents = ReadWholeFile(path, &length);
    if (contents == nullptr) {
        return EndWith(kExitFailure, FormatNewText("Error: could not read the argument file %s", path));
    }
    // A NUL byte ends the argument that holds it, as it ends a descriptor row.
    if (std::memchr(contents, '\0', length) != nullptr) {
        WriteWarningText("Warning: NUL byte in the argument file `%s'; the argument ends there\n", path);
    }
    ArgumentList fileArguments = EmptyArgumentList();
    SplitArgumentText(contents, length, &fileArguments);  // a quote left open closes at the file's end
    std::free(contents);
    for (int i = 0; i < fileArguments.count; i++) TakeArgument(expansion, fileArguments.items[i]);
    std::free(fileArguments.items);
    return Proceed();
}

Expansion NewExpansion() {
    return Expansion{EmptyArgumentList(), false, false, false, true, false, false,
                     nullptr,             OptionScope::Anywhere, nullptr};
}

// The message for an argument that JDK_JAVA_OPTIONS may not hold.
const char* RefusalMessage(const char* argument, OptionScope scope) {
    if (scope == OptionScope::LauncherOwn) {
        return FormatNewText("Error: JDK_JAVA_OPTIONS may not hold the launcher's own options: %s", argument);
    }
    const char* format = "Error: JDK_JAVA_OPTIONS may hold options only, not a main class, -jar or a "
                         "module to run: %s";
    return FormatNewText(format, argument);
}

// The arguments of JDK_JAVA_OPTIONS, split and expanded, read once.
StepOutcome ReadEnvironmentOptions(const char* value, EnvironmentOptions* options) {
    if (processTraceEnabled) std::printf("Picked up %s: %s\n", kEnvironmentName, value);
    ArgumentList split = EmptyArgumentList();
    if (!SplitArgumentText(value, std::strlen(value), &split)) {
        return EndWith(kExitFailure, "Error: JDK_JAVA_OPTIONS has a quote that is not closed");
    }
    Expansion expansion = NewExpansion();
    expansion.ofEnvironment = true;
    for (int i = 0; i < split.count; i++) {
        StepOutcome expanded = ExpandArgument(&expansion, split.items[i], nullptr);
        if (expanded.failed) return expanded;
    }
    std::free(split.items);
    if (expansion.refused != nullptr) {
        return EndWith(kExitFailure, RefusalMessage(expansion.refused, expansion.refusedScope));
    }
    *options = EnvironmentOptions{expansion.out, !expansion.expanding, expansion.ended, expansion.expectValue};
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

StepOutcome ExpandArgumentFiles(int* argumentCount, ArgumentVector* argumentVector, int commandLineCount,
                                const char* environmentOptions, const char* launcherFolder) {
    if (NothingToExpand(*argumentCount, *argumentVector, environmentOptions)) return Proceed();
    EnvironmentOptions environment = {EmptyArgumentList(), false, false, false};
    if (environmentOptions != nullptr) {
        StepOutcome read = ReadEnvironmentOptions(environmentOptions, &environment);
        if (read.failed) return read;
    }
    Expansion expansion = NewExpansion();
    bool placeEnvironment = environment.arguments.count > 0 || environment.disables;
    expansion.pending = placeEnvironment ? &environment : nullptr;
    ArgumentVector vector = *argumentVector;
    int commandLineStart = *argumentCount - commandLineCount;
    AppendArgument(&expansion.out, vector[0]);
    for (int i = 1; i < *argumentCount; i++) {
        if (i >= commandLineStart && expansion.pending != nullptr && !expansion.expectValue) {
            PlacePending(&expansion);
        }
        if (expansion.cut) break;
        // The rows' files are the application's, beside the launcher: one of
        // the same name in the current directory is never read for them.
        const char* relativeTo = i < commandLineStart ? (launcherFolder != nullptr ? launcherFolder : "") : nullptr;
        StepOutcome expanded = ExpandArgument(&expansion, vector[i], relativeTo);
        if (expanded.failed) return expanded;
    }
    if (expansion.pending != nullptr) PlacePending(&expansion);
    *argumentCount = expansion.out.count;
    *argumentVector = AsArgumentVector(&expansion.out);
    return Proceed();
}
