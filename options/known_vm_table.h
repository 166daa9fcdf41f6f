// The table of VM types that a runtime's jvm.cfg lists.
#pragma once

enum class VmKind { Known = 0, AliasedTo = 1, Warn = 2, Error = 3, Ignore = 4 };

struct KnownVm {
    char* name;   // as written, normally with its leading '-'
    VmKind kind;
    char* alias;  // only for AliasedTo: the name of the entry it stands for
};

struct KnownVmArray {
    KnownVm* entries;
    int count;
    int capacity;
};

/// Entry 0 is the default VM, whatever its kind.
extern KnownVmArray KnownVmTable;

/// Reads <jreHome>/lib/<arch>/jvm.cfg (or lib/jvm.cfg when that is absent)
/// into the table and returns the number of entries. Ends the process with
/// status 1 when the file cannot be opened.
int LoadKnownVmTable(const char* jreHome);

/// Index of the first entry named `name` ("-J" in front is passed over), or -1.
int FindKnownVm(const char* name);

/// Capacity 10, then doubled.
void GrowKnownVmTable();

/// Releases every entry and the array.
void ReleaseKnownVmTable();

/// The architecture directory below lib: "i386", "amd64" or "aarch64".
const char* TargetArch();
