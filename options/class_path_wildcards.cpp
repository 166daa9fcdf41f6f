#include "options/class_path_wildcards.h"

#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "base/texts.h"
#include "options/argument_list.h"
#include "platform/platform.h"

namespace {

bool IsSeparatorOfEntries(char c) { return c == kPathListSeparator; }

// True when the entry [start, end) is "*" or ends in a directory separator and "*".
// Windows takes "/" as a directory separator as well as "\".
bool IsWildcardEntry(const char* start, const char* end) {
    size_t length = static_cast<size_t>(end - start);
    if (length == 0 || end[-1] != '*') return false;
    if (length == 1) return true;
    char before = end[-2];
    return before == kDirSeparator || before == '/';
}

bool HasWildcardEntry(const char* classPath) {
    const char* start = classPath;
    for (const char* at = classPath;; at++) {
        if (*at == '\0' || IsSeparatorOfEntries(*at)) {
            if (IsWildcardEntry(start, at)) return true;
            if (*at == '\0') return false;
            start = at + 1;
        }
    }
}

bool EndsWith(const char* name, const char* suffix) {
    size_t nameLength = std::strlen(name);
    size_t suffixLength = std::strlen(suffix);
    return nameLength >= suffixLength && std::strcmp(name + nameLength - suffixLength, suffix) == 0;
}

void CollectJarName(const char* name, void* context) {
    if (!EndsWith(name, ".jar") && !EndsWith(name, ".JAR")) return;
    AppendArgument(static_cast<ArgumentList*>(context), CopyText(name));
}

int CompareNames(const void* left, const void* right) {
    return std::strcmp(*static_cast<const char* const*>(left), *static_cast<const char* const*>(right));
}

// The entries of the expanded class path, in order, each a heap text.
struct ExpandedEntries {
    ArgumentList entries;
    size_t totalLength;
};

void AddEntry(ExpandedEntries* expanded, const char* entry) {
    AppendArgument(&expanded->entries, entry);
    expanded->totalLength += std::strlen(entry) + 1;
}

// The JARs of the wildcard entry [start, end), whose last character is the "*".
void AddJarsOf(ExpandedEntries* expanded, const char* start, const char* end) {
    size_t prefixLength = static_cast<size_t>(end - start) - 1;  // the entry less its "*"
    const char* prefix = CopyText(start, prefixLength);
    // The directory to list: the prefix, or "." for a lone "*".
    const char* directory = prefixLength == 0 ? "." : prefix;
    size_t patternSize = std::strlen(directory) + 8;
    char* pattern = static_cast<char*>(AllocOrDie(patternSize));
    TextBuffer patternText(pattern, patternSize);
    if (prefixLength == 0) {
        patternText.format(".%c*.jar", kDirSeparator);
    } else {
        patternText.format("%s*.jar", prefix);
    }
    ArgumentList names = EmptyArgumentList();
    ForEachDirectoryMatch(pattern, CollectJarName, &names);
    std::free(pattern);
    if (names.count > 1) std::qsort(names.items, static_cast<size_t>(names.count), sizeof(const char*), CompareNames);
    for (int i = 0; i < names.count; i++) {
        size_t size = prefixLength + std::strlen(names.items[i]) + 1;
        char* path = static_cast<char*>(AllocOrDie(size));
        TextBuffer pathText(path, size);
        pathText.format("%s%s", prefix, names.items[i]);
        AddEntry(expanded, path);
    }
}

}  // namespace

const char* ExpandClassPathWildcards(const char* classPath) {
    if (!HasWildcardEntry(classPath)) return classPath;
    ExpandedEntries expanded = {EmptyArgumentList(), 1};
    const char* start = classPath;
    for (const char* at = classPath;; at++) {
        if (*at != '\0' && !IsSeparatorOfEntries(*at)) continue;
        if (IsWildcardEntry(start, at)) {
            AddJarsOf(&expanded, start, at);
        } else {
            AddEntry(&expanded, CopyText(start, static_cast<size_t>(at - start)));
        }
        if (*at == '\0') break;
        start = at + 1;
    }
    char* text = static_cast<char*>(AllocOrDie(expanded.totalLength));
    text[0] = '\0';
    TextAppender joined(TextBuffer(text, expanded.totalLength));
    const char separator[2] = {kPathListSeparator, '\0'};
    for (int i = 0; i < expanded.entries.count; i++) {
        if (i > 0) joined.append(separator);
        joined.append(expanded.entries.items[i]);
    }
    return text;
}
