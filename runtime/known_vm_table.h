// The table of VM types that a runtime's jvm.cfg lists.
#pragma once

#include "base/launch_types.h"

enum class VmKind { Known = 0, AliasedTo = 1, Warn = 2, Error = 3, Ignore = 4 };

struct KnownVm {
    char* name;   // as written, normally with its leading '-'
    VmKind kind;
    char* alias;  // only for AliasedTo: the name of the entry it stands for
};

/// The entries in file order; entry 0 is the default VM, whatever its kind.
struct KnownVmTable {
    KnownVm* entries = nullptr;
    int count = 0;
    int capacity = 0;
};

/// Reads <jreHome>/lib/<arch>/jvm.cfg (or lib/jvm.cfg when that is absent)
/// into `table`, adding to what it holds. Ends the launch with status 1 and
/// "Error: could not open `<path>'" when the file cannot be opened.
StepOutcome LoadKnownVmTable(const char* jreHome, KnownVmTable* table);

/// Index of the first entry named `name` ("-J" in front is passed over), or -1.
int FindKnownVm(const KnownVmTable& table, const char* name);

/// Capacity 10, then doubled.
void GrowKnownVmTable(KnownVmTable* table);

/// Releases every entry and the array; the table is then empty.
void ReleaseKnownVmTable(KnownVmTable* table);

/// The VM type that a table name stands for: the name without its leading
/// '-' (an empty name stands for the empty type).
const char* VmTypeOfName(const char* name);
