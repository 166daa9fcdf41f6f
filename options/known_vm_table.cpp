#include "options/known_vm_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/bounded_text.h"
#include "launcher/diagnostics.h"
#include "platform/platform.h"

KnownVmArray KnownVmTable = {nullptr, 0, 0};

// The buffers of the path and of one line: a longer line comes in pieces.
constexpr size_t kCfgPathSize = 280;
constexpr size_t kCfgLineSize = 280;

static const char kFieldSeparators[] = " \t";

const char* TargetArch() { return kTargetArch; }

// A heap copy of `text`, owned by the table.
static char* CopyText(const char* text) {
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(AllocOrDie(size));
    std::memcpy(copy, text, size);
    return copy;
}

// Composes the path of jvm.cfg: lib/<arch>/jvm.cfg, or lib/jvm.cfg (runtimes
// since Java 9 keep it there) when the first does not exist but the second
// does. When neither exists the first is kept, so the error names it. False
// when the home is too long for any of them to fit.
static bool ComposeJvmCfgPath(TextBuffer path, const char* jreHome) {
    if (!path.format(kArchJvmCfgFormat, jreHome, TargetArch())) return false;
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
    {"KNOWN", VmKind::Known},   {"ALIASED_TO", VmKind::AliasedTo}, {"WARN", VmKind::Warn},
    {"ERROR", VmKind::Error},   {"IGNORE", VmKind::Ignore},        {"IF_SERVER_CLASS", VmKind::Known},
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
        std::fprintf(stderr, "Warning: missing VM type on line %d of `%s'\n", lineNumber, path);
        return false;
    }
    *nameEnd = '\0';
    if (!MatchKeyword(keywordField, kind)) {
        std::fprintf(stderr, "Warning: unknown VM type on line %d of `%s'\n", lineNumber, path);
        *kind = VmKind::Known;
        return true;
    }
    if (*kind != VmKind::AliasedTo) return true;
    *alias = FindAlias(keywordField);
    if (*alias == nullptr) {
        std::fprintf(stderr, "Warning: missing VM alias on line %d of `%s'\n", lineNumber, path);
        return false;
    }
    return true;
}

// Handles one piece of the file as a line of its own.
static void ReadCfgLine(char* line, int lineNumber, const char* path) {
    if (line[0] == '#') return;
    if (line[0] != '-') std::fprintf(stderr, "Warning: no leading - on line %d of `%s'\n", lineNumber, path);
    if (KnownVmTable.count >= KnownVmTable.capacity) GrowKnownVmTable();
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
    VmKind kind = VmKind::Known;
    const char* alias = nullptr;
    bool makesEntry = ReadEntryFields(line, lineNumber, path, &kind, &alias);
    if (traceEnabled) std::printf("jvm.cfg[%d] = ->%s<-\n", KnownVmTable.count, line);
    if (!makesEntry) return;
    KnownVm& entry = KnownVmTable.entries[KnownVmTable.count];
    entry.name = CopyText(line);
    entry.kind = kind;
    entry.alias = kind == VmKind::AliasedTo ? CopyText(alias) : nullptr;
    KnownVmTable.count++;
}

int LoadKnownVmTable(const char* jreHome) {
    int64_t start = traceEnabled ? ReadTimer() : 0;
    FixedText<kCfgPathSize> path;
    FILE* file = nullptr;
    if (ComposeJvmCfgPath(path, jreHome)) file = OpenTextFile(path.text());
    if (file == nullptr) {
        // A home too long for the path names itself: there is no file to name.
        ReportFormattedMessage("Error: could not open `%s'", path.empty() ? jreHome : path.text(), true);
        std::exit(1);
    }
    FixedText<kCfgLineSize> line;
    int lineNumber = 0;
    while (ReadTextLine(line, file)) {
        lineNumber++;
        ReadCfgLine(line.data(), lineNumber, path.text());
    }
    std::fclose(file);
    if (traceEnabled) PrintTimingLine("%ld micro seconds to parse jvm.cfg\n", start);
    return KnownVmTable.count;
}

int FindKnownVm(const char* name) {
    if (std::strncmp(name, "-J", 2) == 0) name += 2;
    for (int i = 0; i < KnownVmTable.count; i++) {
        if (std::strcmp(name, KnownVmTable.entries[i].name) == 0) return i;
    }
    return -1;
}

void GrowKnownVmTable() {
    int newCapacity = KnownVmTable.capacity == 0 ? 10 : KnownVmTable.capacity * 2;
    KnownVm* grown = static_cast<KnownVm*>(AllocOrDie(sizeof(KnownVm) * static_cast<size_t>(newCapacity)));
    if (KnownVmTable.entries != nullptr) {
        std::memcpy(grown, KnownVmTable.entries, sizeof(KnownVm) * static_cast<size_t>(KnownVmTable.count));
        std::free(KnownVmTable.entries);
    }
    KnownVmTable.entries = grown;
    KnownVmTable.capacity = newCapacity;
}

void ReleaseKnownVmTable() {
    for (int i = 0; i < KnownVmTable.count; i++) {
        std::free(KnownVmTable.entries[i].name);
        KnownVmTable.entries[i].name = nullptr;
        std::free(KnownVmTable.entries[i].alias);
        KnownVmTable.entries[i].alias = nullptr;
    }
    std::free(KnownVmTable.entries);
    KnownVmTable = {nullptr, 0, 0};
}
