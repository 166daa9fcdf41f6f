// Fuzzes the jvm.cfg reader: the input is <home>/lib/<arch>/jvm.cfg of a
// JRE home in the scratch folder, read by LoadKnownVmTable, looked up with
// FindKnownVm, listed by the usage text, and released.
//
// Properties checked for every input, besides the sanitizers' own:
//   - the count returned is the table's, within its capacity (0, or 10
//     doubled some times);
//   - every name holds no blank, tab or line feed; an alias exists exactly
//     for ALIASED_TO entries, is not empty and holds no blank, tab or line feed;
//   - FindKnownVm finds every name, and "-J" in front of it, at the first
//     entry of that name;
//   - the release leaves the table empty.
// An odd-sized input runs with trace output on.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "help/help_texts.h"
#include "base/diagnostics.h"
#include "runtime/runtime_layout.h"
#include "runtime/known_vm_table.h"

namespace {

std::string jreHome;
std::string jvmCfgPath;

bool HoldsSeparator(const char* text) { return std::strpbrk(text, " \t\n") != nullptr; }

bool ValidCapacity(int capacity) {
    if (capacity == 0) return true;
    if (capacity < 10 || capacity % 10 != 0) return false;
    int multiple = capacity / 10;
    return (multiple & (multiple - 1)) == 0;
}

// "-J" followed by a name always finds the first entry of exactly that name;
// the name alone finds the same entry unless it begins with "-J" itself.
void CheckLookup(const KnownVmTable& table, int index) {
    const char* name = table.entries[index].name;
    std::string prefixed = std::string("-J") + name;
    int found = FindKnownVm(table, prefixed.c_str());
    FuzzCheck(found >= 0 && found <= index, "-J<name> finds an entry at or before the name's");
    FuzzCheck(std::strcmp(table.entries[found].name, name) == 0, "-J<name> finds that name");
    if (std::strncmp(name, "-J", 2) != 0) {
        FuzzCheck(FindKnownVm(table, name) == found, "<name> finds what -J<name> finds");
    }
}

void CheckTable(const KnownVmTable& table) {
    int count = table.count;
    FuzzCheck(count >= 0 && count <= table.capacity, "the count is within the capacity");
    FuzzCheck(ValidCapacity(table.capacity), "the capacity runs 10, 20, 40...");
    for (int i = 0; i < count; i++) {
        const KnownVm& entry = table.entries[i];
        FuzzCheck(entry.name != nullptr && !HoldsSeparator(entry.name), "a name is one field");
        int kind = static_cast<int>(entry.kind);
        FuzzCheck(kind >= 0 && kind <= static_cast<int>(VmKind::Ignore), "a kind is one of the known ones");
        if (entry.kind == VmKind::AliasedTo) {
            FuzzCheck(entry.alias != nullptr && entry.alias[0] != '\0' && !HoldsSeparator(entry.alias),
                      "an alias is one non-empty field");
        } else {
            FuzzCheck(entry.alias == nullptr, "only ALIASED_TO entries have an alias");
        }
        CheckLookup(table, i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceLauncherOutput();
    jreHome = FuzzScratchDirectory() + "/jre";
    jvmCfgPath = jreHome + "/lib/" + kTargetArch + "/jvm.cfg";
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    processTraceEnabled = (size & 1) != 0;
    WriteFuzzFile(jvmCfgPath, data, size);
    KnownVmTable table;
    StepOutcome loaded = LoadKnownVmTable(jreHome.c_str(), &table);
    FuzzCheck(!loaded.failed, "a jvm.cfg that exists is read");
    CheckTable(table);
    if (table.count > 0) PrintUsageText("app", table);
    ReleaseKnownVmTable(&table);
    FuzzCheck(table.count == 0 && table.entries == nullptr, "the release empties the table");
    ReleaseLauncherBlocks();
    return 0;
}
