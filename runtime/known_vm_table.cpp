#include "runtime/known_vm_table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "base/growing_array.h"
#include "base/texts.h"
#include "platform/platform.h"
#include "platform/trace_timer.h"
#include "runtime/runtime_layout.h"

// The buffers of the path and of one line: a longer line comes in pieces.
constexpr size_t kCfgPathSize = 280;
constexpr size_t kCfgLineSize = 280;

static const char kFieldSeparators[] = " \t";

const char* VmTypeOfName(const char* name) { return name[0] != '\0' ? name + 1 : name; }

// Composes the path of jvm.cfg: lib/<arch>/jvm.cfg, or lib/jvm.cfg (runtimes
// since Java 9 keep it there) when the first does not exist but the second
// does. When neither exists the first is kept, so the error names it. False
// when the home is too long for any of them to fit.
static bool ComposeJvmCfgPath(TextBuffer path, const char* jreHome) {
    if (!path.format(kArchJvmCfgFormat, jreHome, kTargetArch)) return false;
    if (PathExists(path.text())) return true;
    FixedText<kCfgPathSize> flat;
    if (flat.format(kFlatJvmCfgFormat, jreHome) && PathExists(flat.text())) path.assign(flat.text());
    return true;
}

// The keywords of the second field, in the order they are tried; each matches
// any field that begins with it. IGNORE and IF_SERVER_CLASS come from newer
// runtimes: IGNORE marks an option that is taken away and has no effect, and
// IF_SERVER_CLASS (a machine-class switch that this launcher does not make)
// reads as an ordinary known type.
struct KeywordKind {
    const char* keyword;
    VmKind kind;
};
static const KeywordKind kKeywords[] = {
    {"KNOWN", VmKind::Known}, {"ALIASED_TO", VmKind::AliasedTo}, {"WARN", VmKind::Warn},
    {"ERROR", VmKind::Error}, {"IGNORE", VmKind::Ignore},        {"IF_SERVER_CLASS", VmKind::Known},
};

// The kind that a keyword field starts with; false when none matches.
static bool MatchKeyword(const char* field, VmKind* kind) {
    for (const KeywordKind& entry : kKeywords) {
        if (std::strncmp(field, entry.keyword, std::strlen(entry.keyword)) == 0) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

// The alias of an ALIASED_TO line: after the rest of the keyword field and
// the blanks that follow it, up to the next blank or the end. Null when only
// blanks follow the keyword field. Cuts the text after the alias.
static char* FindAlias(char* keywordField) {
    char* after = keywordField + std::strcspn(keywordField, kFieldSeparators);
    after += std::strspn(after, kFieldSeparators);
    if (*after == '\0') return nullptr;
    after[std::strcspn(after, kFieldSeparators)] = '\0';
    return after;
}

// One line that is not a comment, already cut into the name and the rest:
// decides its entry, if any, printing the warnings for line `lineNumber`.
static bool ReadEntryFields(char* line, int lineNumber, const char* path, VmKind* kind, const char** alias) {
    char* nameEnd = line + std::strcspn(line, kFieldSeparators);
    char* keywordField = nameEnd + std::strspn(nameEnd, kFieldSeparators);
    if (*nameEnd == '\0' || *keywordField == '\0') {
        *nameEnd = '\0';
        WriteWarningText("Warning: missing VM type on line %d of `%s'\n", lineNumber, path);
        return false;
    }
    *nameEnd = '\0';
    if (!MatchKeyword(keywordField, kind)) {
        WriteWarningText("Warning: unknown VM type on line %d of `%s'\n", lineNumber, path);
        *kind = VmKind::Known;
        return true;
    }
    if (*kind != VmKind::AliasedTo) return true;
    *alias = FindAlias(keywordField);
    if (*alias == nullptr) {
        WriteWarningText("Warning: missing VM alias on line %d of `%s'\n", lineNumber, path);
        return false;
    }
    return true;
}

// Handles one piece of the file as a line of its own.
static void ReadCfgLine(char* line, int lineNumber, const char* path, KnownVmTable* table) {
    if (line[0] == '#') return;
    if (line[0] != '-') WriteWarningText("Warning: no leading - on line %d of `%s'\n", lineNumber, path);
    if (table->count >= table->capacity) GrowKnownVmTable(table);
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
    VmKind kind = VmKind::Known;
    const char* alias = nullptr;
    bool makesEntry = ReadEntryFields(line, lineNumber, path, &kind, &alias);
    if (processTraceEnabled) std::printf("jvm.cfg[%d] = ->%s<-\n", table->count, line);
    if (!makesEntry) return;
    KnownVm& entry = table->entries[table->count];
    entry.name = CopyText(line);
    entry.kind = kind;
    entry.alias = kind == VmKind::AliasedTo ? CopyText(alias) : nullptr;
    table->count++;
}

// FNV-1a over the bytes of a name, cut to the table's chains.
static int ChainOfName(const KnownVmTable& table, const char* name) {
    uint32_t hash = 2166136261u;
    for (const char* at = name; *at != '\0'; at++) {
        hash ^= static_cast<unsigned char>(*at);
        hash *= 16777619u;
    }
    return static_cast<int>(hash & static_cast<uint32_t>(table.bucketCount - 1));
}

// The indexed entry named `name`, or -1.
static int FindIndexedVm(const KnownVmTable& table, const char* name) {
    for (int i = table.buckets[ChainOfName(table, name)]; i >= 0; i = table.nextInChain[i]) {
        if (std::strcmp(name, table.entries[i].name) == 0) return i;
    }
    return -1;
}

static void ReleaseKnownVmIndex(KnownVmTable* table) {
    std::free(table->buckets);
    std::free(table->nextInChain);
    table->buckets = nullptr;
    table->nextInChain = nullptr;
    table->bucketCount = 0;
    table->indexedCount = 0;
}

// Builds the index of the table's entries anew, once the file is read: the
// first entry of each name goes in; a later entry of the same name could
// never be found, and stays out so that no chain grows with repeats.
static void IndexKnownVms(KnownVmTable* table) {
    ReleaseKnownVmIndex(table);
    int chains = 16;
    while (chains < 2 * table->count) chains *= 2;
    table->buckets = static_cast<int*>(AllocOrDie(sizeof(int) * static_cast<size_t>(chains)));
    table->nextInChain = static_cast<int*>(AllocOrDie(sizeof(int) * static_cast<size_t>(table->count + 1)));
    table->bucketCount = chains;
    for (int chain = 0; chain < chains; chain++) table->buckets[chain] = -1;
    for (int i = 0; i < table->count; i++) {
        table->nextInChain[i] = -1;
        if (FindIndexedVm(*table, table->entries[i].name) >= 0) continue;
        int chain = ChainOfName(*table, table->entries[i].name);
        table->nextInChain[i] = table->buckets[chain];
        table->buckets[chain] = i;
    }
    table->indexedCount = table->count;
}

StepOutcome LoadKnownVmTable(const char* jreHome, KnownVmTable* table) {
    int64_t start = processTraceEnabled ? ReadTimer() : 0;
    FixedText<kCfgPathSize> path;
    FILE* file = nullptr;
    if (ComposeJvmCfgPath(path, jreHome)) file = OpenTextFile(path.text());
    if (file == nullptr) {
        // A home too long for the path names itself: there is no file to name.
        return EndWith(kExitFailure,
                       FormatNewText("Error: could not open `%s'", path.empty() ? jreHome : path.text()));
    }
    FixedText<kCfgLineSize> line;
    int lineNumber = 0;
    while (ReadTextLine(line, file)) {
        lineNumber++;
        ReadCfgLine(line.data(), lineNumber, path.text(), table);
    }
    std::fclose(file);
    IndexKnownVms(table);
    if (processTraceEnabled) PrintTimingLine("%ld micro seconds to parse jvm.cfg\n", start);
    return Proceed();
}

int FindKnownVm(const KnownVmTable& table, const char* name) {
    if (StartsWith(name, "-J")) name += 2;
    if (table.bucketCount > 0 && table.indexedCount == table.count) return FindIndexedVm(table, name);
    for (int i = 0; i < table.count; i++) {
        if (std::strcmp(name, table.entries[i].name) == 0) return i;
    }
    return -1;
}

void GrowKnownVmTable(KnownVmTable* table) {
    ReserveItems(&table->entries, table->count, &table->capacity, table->capacity + 1, 10);
}

void ReleaseKnownVmTable(KnownVmTable* table) {
    for (int i = 0; i < table->count; i++) {
        std::free(table->entries[i].name);
        std::free(table->entries[i].alias);
    }
    std::free(table->entries);
    ReleaseKnownVmIndex(table);
    *table = KnownVmTable();
}
