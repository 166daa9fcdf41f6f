#include "platform/regedit4_reader.h"

#include <cstring>

#include "platform/platform.h"

// The file is read line by line. A line is a header, a blank line, a comment
// (";" first), a section "[key path]" or "[-key path]" that opens or deletes a
// key, or a value "name"=data or @=data of the key of the last section.
//
// Data forms and what they store, as a registry import does:
//   "text"          REG_SZ, the text with its escapes resolved and a zero byte
//   dword:1a2b      REG_DWORD, four bytes, least significant first
//   hex:01,02       REG_BINARY, the bytes as listed
//   hex(N):01,02    type N (hexadecimal), the bytes as listed: a hex(1) or
//                   hex(2) string is stored exactly so, with or without a zero
//   -               deletes the value
// A hex list may go on over several lines, each but the last ending in "\".
// Anything else in a value line makes that line unreadable and leaves the
// rest of the file as it is. Names of keys and values ignore letter case.

namespace {

constexpr const char* kHeaderVersion4 = "REGEDIT4";
constexpr const char* kHeaderVersion5 = "Windows Registry Editor Version 5.00";

/// The lines of the text, one after the other, without their line ends.
struct LineCursor {
    const char* text;
    size_t length;
    size_t position;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// The text without blanks and tabs at either end.
std::string TrimBlanks(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) first++;
    while (last > first && IsBlank(text[last - 1])) last--;
    return text.substr(first, last - first);
}

/// The next line, without its line feed and a carriage return before it.
bool NextLine(LineCursor* cursor, std::string* line) {
    if (cursor->position >= cursor->length) return false;
    const char* start = cursor->text + cursor->position;
    size_t rest = cursor->length - cursor->position;
    const void* feed = std::memchr(start, '\n', rest);
    size_t lineLength = feed ? static_cast<size_t>(static_cast<const char*>(feed) - start) : rest;
    cursor->position += lineLength + (feed ? 1 : 0);
    if (lineLength > 0 && start[lineLength - 1] == '\r') lineLength--;
    line->assign(start, lineLength);
    return true;
}

bool StartsWithIgnoringCase(const std::string& text, size_t at, const char* prefix) {
    size_t prefixLength = std::strlen(prefix);
    if (text.size() - at < prefixLength) return false;
    for (size_t i = 0; i < prefixLength; i++) {
        if (LowerAscii(text[at + i]) != LowerAscii(prefix[i])) return false;
    }
    return true;
}

/// True when `path` is `ancestor` itself or lies below it.
bool IsSameOrBelow(const std::string& path, const std::string& ancestor) {
    if (path.size() < ancestor.size()) return false;
    if (!RegistryNamesEqual(path.substr(0, ancestor.size()), ancestor)) return false;
    return path.size() == ancestor.size() || path[ancestor.size()] == '\\';
}

/// A key path of a section: trailing backslashes dropped; false for an empty
/// path or one with an empty component.
bool NormalizeKeyPath(std::string path, std::string* normalized) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    if (path.empty() || path.front() == '\\' || path.find("\\\\") != std::string::npos) return false;
    *normalized = path;
    return true;
}

int FindKeyIndex(const RegistryDocument& document, const std::string& path) {
    for (size_t i = 0; i < document.keys.size(); i++) {
        if (RegistryNamesEqual(document.keys[i].path, path)) return static_cast<int>(i);
    }
    return -1;
}

/// Creates the key and every key above it that is missing; returns its index.
int CreateKey(RegistryDocument* document, const std::string& path) {
    for (size_t cut = path.find('\\'); cut != std::string::npos; cut = path.find('\\', cut + 1)) {
        if (FindKeyIndex(*document, path.substr(0, cut)) < 0) {
            document->keys.push_back(RegistryKeyRecord{path.substr(0, cut), {}});
        }
    }
    int index = FindKeyIndex(*document, path);
    if (index >= 0) return index;
    document->keys.push_back(RegistryKeyRecord{path, {}});
    return static_cast<int>(document->keys.size() - 1);
}

/// Deletes the key and everything below it.
void DeleteKey(RegistryDocument* document, const std::string& path) {
    std::vector<RegistryKeyRecord> kept;
    for (RegistryKeyRecord& key : document->keys) {
        if (!IsSameOrBelow(key.path, path)) kept.push_back(key);
    }
    document->keys.swap(kept);
}

/// A section line "[path]" or "[-path]": the key that values go to from
/// now on, or -1 when the section deletes a key or is malformed.
int ApplySection(RegistryDocument* document, const std::string& line) {
    if (line.size() < 2 || line.back() != ']') return -1;
    std::string inner = line.substr(1, line.size() - 2);
    bool deletion = !inner.empty() && inner[0] == '-';
    std::string path;
    if (!NormalizeKeyPath(deletion ? inner.substr(1) : inner, &path)) return -1;
    if (deletion) {
        DeleteKey(document, path);
        return -1;
    }
    return CreateKey(document, path);
}

/// Reads a quoted text starting at the quote at `*at`, resolving escapes;
/// `*at` ends after the closing quote. False when the quote is not closed or
/// an escape cannot be stored.
bool ReadQuoted(const std::string& line, size_t* at, std::string* text) {
    text->clear();
    size_t i = *at + 1;
    while (i < line.size() && line[i] != '"') {
        char c = line[i++];
        if (c == '\\') {
            if (i >= line.size()) return false;
            char escaped = line[i++];
            // \0 would put a zero inside the text, which an import refuses.
            if (escaped == '0') return false;
            c = escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        }
        text->push_back(c);
    }
    if (i >= line.size()) return false;
    *at = i + 1;
    return true;
}

/// True when only blanks, tabs or a ";" comment follow `at`.
bool OnlyCommentFollows(const std::string& line, size_t at) {
    while (at < line.size() && IsBlank(line[at])) at++;
    return at == line.size() || line[at] == ';';
}

/// The data text of a line, cut before a ";" comment and without blanks at its ends.
std::string StripDataComment(const std::string& text) {
    size_t comment = text.find(';');
    return TrimBlanks(comment == std::string::npos ? text : text.substr(0, comment));
}

/// Gathers a hex list that may go on over the following lines: each line
/// ending in "\" continues on the next one (comment lines passed over).
std::string GatherHexList(const std::string& first, LineCursor* cursor) {
    std::string list = StripDataComment(first);
    std::string line;
    while (!list.empty() && list.back() == '\\') {
        list.pop_back();
        do {
            if (!NextLine(cursor, &line)) return list;
            line = TrimBlanks(line);
        } while (!line.empty() && line[0] == ';');
        list += StripDataComment(line);
    }
    return list;
}

/// "01,02,ff" into bytes; an empty list is no bytes, a trailing comma is allowed.
bool ParseHexBytes(const std::string& list, std::vector<unsigned char>* bytes) {
    bytes->clear();
    size_t i = 0;
    while (i < list.size()) {
        int high = HexDigitValue(list[i]);
        if (high < 0) return false;
        int value = high;
        i++;
        if (i < list.size() && HexDigitValue(list[i]) >= 0) value = value * 16 + HexDigitValue(list[i++]);
        bytes->push_back(static_cast<unsigned char>(value));
        if (i < list.size() && list[i++] != ',') return false;
    }
    return true;
}

/// "dword:" followed by one to eight hex digits.
bool ParseDword(const std::string& digits, std::vector<unsigned char>* bytes) {
    std::string text = StripDataComment(digits);
    if (text.empty() || text.size() > 8) return false;
    uint32_t value = 0;
    for (char c : text) {
        if (HexDigitValue(c) < 0) return false;
        value = value * 16 + static_cast<uint32_t>(HexDigitValue(c));
    }
    bytes->assign({static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                   static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)});
    return true;
}

/// "hex:" or "hex(N):" at `at`: the type and where the list starts.
bool ParseHexPrefix(const std::string& data, uint32_t* type, size_t* listStart) {
    if (StartsWithIgnoringCase(data, 0, "hex:")) {
        *type = kRegistryBinaryType;
        *listStart = 4;
        return true;
    }
    if (!StartsWithIgnoringCase(data, 0, "hex(")) return false;
    size_t close = data.find("):", 4);
    if (close == std::string::npos || close == 4 || close > 12) return false;
    uint32_t number = 0;
    for (size_t i = 4; i < close; i++) {
        if (HexDigitValue(data[i]) < 0) return false;
        number = number * 16 + static_cast<uint32_t>(HexDigitValue(data[i]));
    }
    *type = number;
    *listStart = close + 2;
    return true;
}

/// The data after "=": its type and bytes; false when it is malformed.
/// `deletion` is set for "-".
bool ParseData(const std::string& data, LineCursor* cursor, RegistryValueRecord* value, bool* deletion) {
    *deletion = false;
    if (!data.empty() && data[0] == '"') {
        size_t at = 0;
        std::string text;
        if (!ReadQuoted(data, &at, &text) || !OnlyCommentFollows(data, at)) return false;
        value->type = kRegistryStringType;
        value->data.assign(text.begin(), text.end());
        value->data.push_back(0);
        return true;
    }
    if (StripDataComment(data) == "-") {
        *deletion = true;
        return true;
    }
    if (StartsWithIgnoringCase(data, 0, "dword:")) {
        value->type = kRegistryDwordType;
        return ParseDword(data.substr(6), &value->data);
    }
    size_t listStart = 0;
    if (!ParseHexPrefix(data, &value->type, &listStart)) return false;
    return ParseHexBytes(GatherHexList(data.substr(listStart), cursor), &value->data);
}

/// Stores a value in the key, replacing one of the same name but keeping that name's spelling.
void StoreValue(RegistryKeyRecord* key, const RegistryValueRecord& value) {
    for (RegistryValueRecord& old : key->values) {
        if (RegistryNamesEqual(old.name, value.name)) {
            old.type = value.type;
            old.data = value.data;
            return;
        }
    }
    key->values.push_back(value);
}

void DeleteValue(RegistryKeyRecord* key, const std::string& name) {
    for (size_t i = 0; i < key->values.size(); i++) {
        if (RegistryNamesEqual(key->values[i].name, name)) {
            key->values.erase(key->values.begin() + static_cast<long>(i));
            return;
        }
    }
}

/// A value line, "name"=data or @=data, for the key `keyIndex` (-1: none).
void ApplyValue(RegistryDocument* document, int keyIndex, const std::string& line, LineCursor* cursor) {
    RegistryValueRecord value{"", kRegistryNoneType, {}};
    size_t at = 1;
    if (line[0] == '"') {
        at = 0;
        if (!ReadQuoted(line, &at, &value.name)) return;
    }
    while (at < line.size() && IsBlank(line[at])) at++;
    if (at >= line.size() || line[at] != '=') return;
    at++;
    while (at < line.size() && IsBlank(line[at])) at++;
    bool deletion = false;
    // The data is parsed even for no key, so that its continuation lines are passed over.
    if (!ParseData(line.substr(at), cursor, &value, &deletion) || keyIndex < 0) return;
    RegistryKeyRecord* key = &document->keys[static_cast<size_t>(keyIndex)];
    if (deletion) {
        DeleteValue(key, value.name);
    } else {
        StoreValue(key, value);
    }
}

bool IsHeader(std::string line) {
    // A UTF-8 byte order mark before the header is passed over.
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    line = TrimBlanks(line);
    return line == kHeaderVersion4 || line == kHeaderVersion5;
}

}  // namespace

bool RegistryNamesEqual(const std::string& left, const std::string& right) {
    if (left.size() != right.size()) return false;
    for (size_t i = 0; i < left.size(); i++) {
        if (LowerAscii(left[i]) != LowerAscii(right[i])) return false;
    }
    return true;
}

bool ParseRegedit4(const char* text, size_t length, RegistryDocument* document) {
    document->keys.clear();
    LineCursor cursor{text, length, 0};
    std::string line;
    if (!NextLine(&cursor, &line) || !IsHeader(line)) return false;
    int keyIndex = -1;
    while (NextLine(&cursor, &line)) {
        line = TrimBlanks(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            keyIndex = ApplySection(document, line);
        } else if (line[0] == '"' || line[0] == '@') {
            ApplyValue(document, keyIndex, line, &cursor);
        }
        // Any other line is not a registry line and is passed over.
    }
    return true;
}

const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const std::string& path) {
    int index = FindKeyIndex(document, path);
    return index < 0 ? nullptr : &document.keys[static_cast<size_t>(index)];
}

const RegistryValueRecord* FindRegistryValue(const RegistryKeyRecord& key, const char* name) {
    std::string wanted = name ? name : "";
    for (const RegistryValueRecord& value : key.values) {
        if (RegistryNamesEqual(value.name, wanted)) return &value;
    }
    return nullptr;
}
