#include "options/vm_type_selection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/diagnostics.h"
#include "options/known_vm_table.h"

// The VM type that a table name stands for: the name without its leading
// '-' (an empty name stands for the empty type).
static const char* TypeOfName(const char* name) { return name[0] != '\0' ? name + 1 : name; }

// The type of entry 0, the default VM, whatever its kind.
static const char* DefaultVmType() { return TypeOfName(KnownVmTable.entries[0].name); }

static bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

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
static bool TakeVmOption(const char* option, VmChoice* choice) {
    int found = FindKnownVm(option);
    if (found >= 0) {
        if (KnownVmTable.entries[found].kind != VmKind::Ignore) {
            choice->selected = found;
            choice->candidate = TypeOfName(KnownVmTable.entries[found].name);
        }
        return true;
    }
    if (StartsWith(option, "-XXaltjvm=") || StartsWith(option, "-J-XXaltjvm=")) {
        choice->candidate = std::strchr(option, '=') + 1;
        choice->selected = -1;
        return true;
    }
    return false;
}

// Copies the vector without the VM-selecting options. The scan stops at the
// first argument that is not an option; a class path operand is never looked at.
static void ScanArguments(int* argumentCount, ArgumentVector* argumentVector, VmChoice* choice) {
    int oldCount = *argumentCount;
    ArgumentVector oldVector = *argumentVector;
    ArgumentVector newVector =
        static_cast<ArgumentVector>(AllocOrDie(sizeof(const char*) * static_cast<size_t>(oldCount + 1)));
    int newCount = 0;
    newVector[newCount++] = oldVector[0];
    int i = 1;
    while (i < oldCount) {
        const char* argument = oldVector[i++];
        if (std::strcmp(argument, "-classpath") == 0 || std::strcmp(argument, "-cp") == 0) {
            newVector[newCount++] = argument;
            if (i < oldCount) newVector[newCount++] = oldVector[i++];
            continue;
        }
        if (argument[0] != '-') {
            newVector[newCount++] = argument;
            while (i < oldCount) newVector[newCount++] = oldVector[i++];
            break;
        }
        if (!TakeVmOption(argument, choice)) newVector[newCount++] = argument;
    }
    newVector[newCount] = nullptr;
    *argumentCount = newCount;
    *argumentVector = newVector;
}

// Follows the aliases from the selected entry. A chain that comes back on
// itself (two entries naming each other, say) would never end; once more
// steps have been taken than the table has entries, some entry has been
// passed twice, and the alias in hand is reported as one that cannot be
// resolved, with the same message and status.
static void FollowAliases(VmChoice* choice) {
    int steps = 0;
    while (KnownVmTable.entries[choice->selected].kind == VmKind::AliasedTo) {
        const char* alias = KnownVmTable.entries[choice->selected].alias;
        int found = FindKnownVm(alias);
        if (found < 0 || ++steps > KnownVmTable.count) {
            ReportFormattedMessage("Error: Unable to resolve VM alias %s", alias, true);
            std::exit(1);
        }
        choice->selected = found;
        choice->candidate = TypeOfName(KnownVmTable.entries[found].name);
    }
}

// The type that a selected entry gives, after its aliases.
static const char* ResolveSelectedEntry(VmChoice* choice, const char* environmentType) {
    FollowAliases(choice);
    switch (KnownVmTable.entries[choice->selected].kind) {
        case VmKind::Warn: {
            const char* defaultType = DefaultVmType();
            std::fprintf(stderr, "Warning: %s VM not supported; %s VM will be used\n", choice->candidate,
                         defaultType);
            return defaultType;
        }
        case VmKind::Error:
            ReportFormattedMessage("Error: %s VM not supported", choice->candidate, true);
            std::exit(1);
        case VmKind::Ignore:
            // Reached through an alias: as if no VM had been chosen at all.
            return environmentType != nullptr ? environmentType : DefaultVmType();
        default:
            return choice->candidate;
    }
}

// The type chosen, pointing into the table, the arguments or the environment.
static const char* ChooseVmType(int* argumentCount, ArgumentVector* argumentVector) {
    const char* environmentType = std::getenv("JDK_ALTERNATE_VM");
    VmChoice choice = {environmentType, -1};
    ScanArguments(argumentCount, argumentVector, &choice);
    if (choice.candidate == nullptr) return DefaultVmType();
    if (choice.selected < 0) return choice.candidate;
    return ResolveSelectedEntry(&choice, environmentType);
}

const char* SelectVmType(int* argumentCount, ArgumentVector* argumentVector) {
    // A copy, so that the type outlives the table, which is released before
    // the launch ends.
    return FormatNewText("%s", ChooseVmType(argumentCount, argumentVector));
}
