#include "packaging/descriptor_tokens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "base/texts.h"

namespace {

constexpr const char* kVariableOpening = "${";

// Where the expanded row goes: with `out` null only its length is counted,
// so that one walk over the row sizes the text and a second one fills it.
struct ExpandedText {
    char* out;
    size_t length;
};

void Emit(ExpandedText* text, const char* piece, size_t length) {
    if (text->out != nullptr) std::memcpy(text->out + text->length, piece, length);
    text->length += length;
}

// One walk over the row. False, with the variable's name in *unset, at the
// first variable that is not set.
bool WalkRow(const char* row, const char* appFolder, EnvironmentLookup lookup, ExpandedText* text,
             char** unset) {
    const char* at = row;
    while (*at != '\0') {
        if (StartsWith(at, kAppFolderToken)) {
            Emit(text, appFolder, std::strlen(appFolder));
            at += std::strlen(kAppFolderToken);
            continue;
        }
        const char* nameStart = at + std::strlen(kVariableOpening);
        const char* closing = StartsWith(at, kVariableOpening) ? std::strchr(nameStart, '}') : nullptr;
        if (closing != nullptr && closing != nameStart) {
            char* name = CopyText(nameStart, static_cast<size_t>(closing - nameStart));
            const char* value = lookup(name);
            if (value == nullptr) {
                *unset = name;
                return false;
            }
            std::free(name);
            Emit(text, value, std::strlen(value));
            at = closing + 1;
            continue;
        }
        Emit(text, at, 1);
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
    ExpandedText measured = {nullptr, 0};
    char* unset = nullptr;
    if (!WalkRow(row, appFolder, lookup, &measured, &unset)) return {nullptr, unset};
    // Nothing changes between the walks, so the second one finds every variable again.
    ExpandedText filled = {static_cast<char*>(AllocOrDie(measured.length + 1)), 0};
    WalkRow(row, appFolder, lookup, &filled, &unset);
    filled.out[filled.length] = '\0';
    return {filled.out, nullptr};
}

const char* ProcessEnvironmentValue(const char* name) { return std::getenv(name); }

char* NewUnsetVariableMessage(const char* variable, const char* descriptorName, int rowNumber,
                              const char* row) {
    const char* format = "Error: environment variable %s is not set (%s, row %d: %s)";
    int length = std::snprintf(nullptr, 0, format, variable, descriptorName, rowNumber, row);
    size_t size = static_cast<size_t>(length > 0 ? length : 0) + 1;
    TextBuffer message(static_cast<char*>(AllocOrDie(size)), size);
    message.format(format, variable, descriptorName, rowNumber, row);
    return message.data();
}
