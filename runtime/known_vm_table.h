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
    /// The first entry of each name, found by a hash of the name, so that
    /// looking a name up costs the same however long the table is:
    /// `bucketCount` chains (a power of two) start in `buckets` and go on
    /// through `nextInChain`, -1 ending them. LoadKnownVmTable builds it for
    /// the `indexedCount` entries the table then holds.
    int* buckets = nullptr;
    int* nextInChain = nullptr;
    int bucketCount = 0;
    int indexedCount = 0;
};

/// Reads <jreHome>/lib/<arch>/jvm.cfg (or lib/jvm.cfg when that is absent)
/// into `table`, adding to what it holds. Ends the launch with status 1 and
/// "Error: could not open `<path>'" when the file cannot be opened.
StepOutcome LoadKnownVmTable(const char* jreHome, KnownVmTable* table);

/// Index of the first entry named `name` ("-J" in front is passed over), or
/// -1. Through the table's index when it covers every entry, else (a table
/// filled by hand) by going through the entries.
int FindKnownVm(const KnownVmTable& table, const char* name);

/// Capacity 10, then doubled.
void GrowKnownVmTable(KnownVmTable* table);

/// Releases every entry and the array; the table is then empty.
void ReleaseKnownVmTable(KnownVmTable* table);

/// The VM type that a table name stands for: the name without its leading
/// '-' (an empty name stands for the empty type).
const char* VmTypeOfName(const char* name);
