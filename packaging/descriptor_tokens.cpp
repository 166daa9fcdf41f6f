/*
 * Expands the tokens of one descriptor row and words the error for an unset variable.
 * ExpandRowTokens returns a row without tokens as it is; otherwise ExpandInto copies it piece by
 * piece into a growing heap text and stops at the first variable that the lookup does not find.
 */
#include "packaging/descriptor_tokens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "base/growing_text.h"
#include "base/texts.h"

namespace {

constexpr const char* kVariableOpening = "${";

// Appends the row, its tokens replaced, to `text`. False, with the
// variable's name in *unset, at the first variable that is not set.
bool ExpandInto(GrowingText* text, const char* row, const char* appFolder, EnvironmentLookup lookup,
                char** unset) {
    const char* at = row;
    while (*at != '\0') {
        if (StartsWith(at, kAppFolderToken)) {
            AppendText(text, appFolder);
            at += std::strlen(kAppFolderToken);
            continue;
        }
        const char* nameStart = at + std::strlen(kVariableOpening);
        const char* closing = StartsWith(at, kVariableOpening) ? std::strchr(nameStart, '}') : nullptr;
        // "${}" has its '}' right at nameStart, so it falls through and is copied character by
        // character, as an unclosed "${" is.
        if (closing != nullptr && closing != nameStart) {
            // The lookup needs a NUL-terminated name, which the row cannot supply. If the lookup
            // fails, the copy passes to the caller through *unset.
            char* name = CopyText(nameStart, static_cast<size_t>(closing - nameStart));
            const char* value = lookup(name);
            if (value == nullptr) {
                *unset = name;
                return false;
            }
            std::free(name);
            AppendText(text, value);
            // Scanning resumes in the row behind the '}', so tokens inside the value are not
            // expanded.
            at = closing + 1;
            continue;
        }
        AppendCharacter(text, *at);
        ++at;
    }
    return true;
}

}  // namespace

bool HoldsRowTokens(const char* row) {
    return std::strstr(row, kAppFolderToken) != nullptr || std::strstr(row, kVariableOpening) != nullptr;
}

RowExpansion ExpandRowTokens(const char* row, const char* appFolder, EnvironmentLookup lookup) {
    if (!HoldsRowTokens(row)) return {row, nullptr};
    GrowingText expanded = NewText();
    char* unset = nullptr;
    if (ExpandInto(&expanded, row, appFolder, lookup, &unset)) return {expanded.data, nullptr};
    // The half-expanded text is dropped; only the variable's name, which the caller must free,
    // goes out.
    std::free(expanded.data);
    return {nullptr, unset};
}

const char* ProcessEnvironmentValue(const char* name) { return std::getenv(name); }

char* NewUnsetVariableMessage(const char* variable, const char* descriptorName, int rowNumber,
                              const char* row) {
    const char* format = "Error: environment variable %s is not set (%s, row %d: %s)";
    return FormatNewText(format, variable, descriptorName, rowNumber, row);
}
