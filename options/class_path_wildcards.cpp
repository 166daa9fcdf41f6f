#include "options/class_path_wildcards.h"

#include <cstdlib>
#include <cstring>

#include "base/growing_text.h"
#include "base/texts.h"
#include "options/argument_list.h"
#include "packaging/jar_discovery.h"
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

// The expanded class path, written entry by entry.
struct ExpandedPath {
    GrowingText text;
    int entries;
};

// Starts the next entry with the `length` bytes at `start`: after a
// separator unless it is the first.
void StartEntry(ExpandedPath* expanded, const char* start, size_t length) {
    if (expanded->entries++ > 0) AppendCharacter(&expanded->text, kPathListSeparator);
    AppendBytes(&expanded->text, start, length);
}

// The JARs of the wildcard entry [start, end), whose last character is the "*".
void AddJarsOf(ExpandedPath* expanded, const char* start, const char* end) {
    size_t prefixLength = static_cast<size_t>(end - start) - 1;  // the entry less its "*"
    // The directory to list: the prefix, or "." for a lone "*".
    GrowingText pattern = NewText();
    if (prefixLength == 0) {
        AppendCharacter(&pattern, '.');
        AppendCharacter(&pattern, kDirSeparator);
    } else {
        AppendBytes(&pattern, start, prefixLength);
    }
    AppendText(&pattern, "*.jar");
    ArgumentList names = EmptyArgumentList();
    ForEachDirectoryMatch(pattern.data, CollectJarName, &names);
    std::free(pattern.data);
    if (names.count > 1) std::qsort(names.items, static_cast<size_t>(names.count), sizeof(const char*), CompareNames);
    for (int i = 0; i < names.count; i++) {
        if (LeavesJarOut(start, prefixLength, names.items[i])) continue;
        StartEntry(expanded, start, prefixLength);
        AppendText(&expanded->text, names.items[i]);
    }
}

}  // namespace

const char* ExpandClassPathWildcards(const char* classPath) {
    if (!HasWildcardEntry(classPath)) return classPath;
    ExpandedPath expanded = {NewText(), 0};
    const char* start = classPath;
    for (const char* at = classPath;; at++) {
        if (*at != '\0' && !IsSeparatorOfEntries(*at)) continue;
        if (IsWildcardEntry(start, at)) {
            AddJarsOf(&expanded, start, at);
        } else {
            StartEntry(&expanded, start, static_cast<size_t>(at - start));
        }
        if (*at == '\0') break;
        start = at + 1;
    }
    return expanded.text.data;
}
