#include "options/vm_type_selection.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/texts.h"
#include "options/option_table.h"

// The type of entry 0, the default VM, whatever its kind.
static const char* DefaultVmType(const KnownVmTable& table) { return VmTypeOfName(table.entries[0].name); }

// What the scan of the arguments found: the candidate type and the table
// entry it came from (-1 when it came from JDK_ALTERNATE_VM or -XXaltjvm=).
struct VmChoice {
    const char* candidate;
    int selected;
};

// Takes one option that may select the VM. True when it does and so leaves
// the vector. An option whose entry is marked IGNORE is taken away but
// changes nothing: the choice stays what the options before it made (or the
// environment, or the default), and a later option still overrides it, just
// as if the ignored option had never been written.
static bool TakeVmOption(const KnownVmTable& table, const char* option, const OptionReading& reading,
                         VmChoice* choice) {
    int found = FindKnownVm(table, option);
    if (found >= 0) {
        if (table.entries[found].kind != VmKind::Ignore) {
            choice->selected = found;
            choice->candidate = VmTypeOfName(table.entries[found].name);
        }
        return true;
    }
    if (reading.row != nullptr && reading.row->action == OptionAction::SelectsVm) {
        choice->candidate = reading.value;
        choice->selected = -1;
        return true;
    }
    return false;
}

// Copies the vector without the VM-selecting options, reading the options
// as the parser will: an option's value is never looked at, and the scan
// ends where the options end (the class, the JAR, the module to run).
static void ScanArguments(const KnownVmTable& table, Arguments* arguments, VmChoice* choice) {
    int oldCount = arguments->count;
    ArgumentVector oldVector = arguments->vector;
    ArgumentVector newVector =
        static_cast<ArgumentVector>(AllocOrDie(sizeof(const char*) * static_cast<size_t>(oldCount + 1)));
    int newCount = 0;
    newVector[newCount++] = oldVector[0];
    int i = 1;
    while (i < oldCount) {
        const char* argument = oldVector[i++];
        OptionReading reading = ReadOption(argument);
        bool ends = reading.endsOptions;
        if (reading.valueFollows) {
            newVector[newCount++] = argument;
            if (i < oldCount) newVector[newCount++] = oldVector[i++];
            ends = reading.row->end == OptionEnd::AfterValue;
        } else if (ends || !TakeVmOption(table, argument, reading, choice)) {
            newVector[newCount++] = argument;
        }
        if (ends) {
            while (i < oldCount) newVector[newCount++] = oldVector[i++];
            break;
        }
    }
    newVector[newCount] = nullptr;
    *arguments = {newCount, newVector};
}

// Follows the aliases from the selected entry. A chain that comes back on
// itself (two entries naming each other, say) would never end; once more
// steps have been taken than the table has entries, some entry has been
// passed twice, and the alias in hand is reported as one that cannot be
// resolved, with the same message and status.
static StepOutcome FollowAliases(const KnownVmTable& table, VmChoice* choice) {
    int steps = 0;
    while (table.entries[choice->selected].kind == VmKind::AliasedTo) {
        const char* alias = table.entries[choice->selected].alias;
        int found = FindKnownVm(table, alias);
        if (found < 0 || ++steps > table.count) {
            return EndWith(kExitFailure, FormatNewText("Error: Unable to resolve VM alias %s", alias));
        }
        choice->selected = found;
        choice->candidate = VmTypeOfName(table.entries[found].name);
    }
    return Proceed();
}

// The type that a selected entry gives, after its aliases, into *vmType.
static StepOutcome ResolveSelectedEntry(const KnownVmTable& table, VmChoice* choice, const char* environmentType,
                                        const char** vmType) {
    StepOutcome followed = FollowAliases(table, choice);
    if (followed.failed) return followed;
    switch (table.entries[choice->selected].kind) {
        case VmKind::Warn:
            *vmType = DefaultVmType(table);
            WriteWarningText("Warning: %s VM not supported; %s VM will be used\n", choice->candidate, *vmType);
            return Proceed();
        case VmKind::Error:
            return EndWith(kExitFailure, FormatNewText("Error: %s VM not supported", choice->candidate));
        case VmKind::Ignore:
            // Reached through an alias: as if no VM had been chosen at all.
            *vmType = environmentType != nullptr ? environmentType : DefaultVmType(table);
            return Proceed();
        default:
            *vmType = choice->candidate;
            return Proceed();
    }
}

// The type chosen, pointing into the table, the arguments or the environment.
static StepOutcome ChooseVmType(const KnownVmTable& table, Arguments* arguments, const char** vmType) {
    // An empty value names no VM type: it counts as unset.
    const char* environmentType = std::getenv("JDK_ALTERNATE_VM");
    if (environmentType != nullptr && environmentType[0] == '\0') environmentType = nullptr;
    VmChoice choice = {environmentType, -1};
    ScanArguments(table, arguments, &choice);
    if (choice.candidate == nullptr) {
        *vmType = DefaultVmType(table);
        return Proceed();
    }
    if (choice.selected < 0) {
        *vmType = choice.candidate;
        return Proceed();
    }
    return ResolveSelectedEntry(table, &choice, environmentType, vmType);
}

StepOutcome SelectVmType(const KnownVmTable& table, Arguments* arguments, const char** vmType) {
    const char* chosen = nullptr;
    StepOutcome outcome = ChooseVmType(table, arguments, &chosen);
    if (outcome.failed) return outcome;
    // A copy, so that the type outlives the table, which is released before
    // the launch ends.
    *vmType = CopyText(chosen);
    return Proceed();
}
