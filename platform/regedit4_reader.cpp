#include "platform/regedit4_reader.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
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
//
// Lines and the parts of a line are spans of the file's text; only what is
// stored is copied, into blocks of its own.

namespace {

constexpr const char* kHeaderVersion4 = "REGEDIT4";
constexpr const char* kHeaderVersion5 = "Windows Registry Editor Version 5.00";

/// Part of a text: `length` bytes from `text`, not terminated.
struct TextSpan {
    const char* text;
    size_t length;
};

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

TextSpan SpanOf(const char* text) { return TextSpan{text, std::strlen(text)}; }

TextSpan Rest(TextSpan span, size_t from) {
    return from >= span.length ? TextSpan{span.text + span.length, 0} : TextSpan{span.text + from, span.length - from};
}

bool SpansEqual(TextSpan left, TextSpan right) {
    return left.length == right.length && std::memcmp(left.text, right.text, left.length) == 0;
}

bool NamesEqual(TextSpan left, TextSpan right) {
    return RegistryNamesEqual(left.text, left.length, right.text, right.length);
}

TextSpan SpanOfBytes(const RegistryBytes& bytes) { return TextSpan{bytes.bytes, bytes.length}; }

/// The span without blanks and tabs at either end.
TextSpan TrimBlanks(TextSpan span) {
    while (span.length > 0 && IsBlank(span.text[0])) span = Rest(span, 1);
    while (span.length > 0 && IsBlank(span.text[span.length - 1])) span.length--;
    return span;
}

/// Where `wanted` first occurs in `span` at or after `from`, or span.length.
size_t FindInSpan(TextSpan span, size_t from, const char* wanted) {
    size_t wantedLength = std::strlen(wanted);
    for (size_t at = from; at + wantedLength <= span.length; at++) {
        if (std::memcmp(span.text + at, wanted, wantedLength) == 0) return at;
    }
    return span.length;
}

/// The next line, without its line feed and a carriage return before it.
bool NextLine(LineCursor* cursor, TextSpan* line) {
    if (cursor->position >= cursor->length) return false;
    const char* start = cursor->text + cursor->position;
    size_t rest = cursor->length - cursor->position;
    const void* feed = std::memchr(start, '\n', rest);
    size_t lineLength = feed ? static_cast<size_t>(static_cast<const char*>(feed) - start) : rest;
    cursor->position += lineLength + (feed ? 1 : 0);
    if (lineLength > 0 && start[lineLength - 1] == '\r') lineLength--;
    *line = TextSpan{start, lineLength};
    return true;
}

bool StartsWithIgnoringCase(TextSpan text, const char* prefix) {
    size_t prefixLength = std::strlen(prefix);
    if (text.length < prefixLength) return false;
    for (size_t i = 0; i < prefixLength; i++) {
        if (LowerAscii(text.text[i]) != LowerAscii(prefix[i])) return false;
    }
    return true;
}

// ---- Heap blocks ---------------------------------------------------------

/// A block for `length` bytes and the zero behind them, the zero written.
RegistryBytes NewBytes(size_t length) {
    RegistryBytes bytes{static_cast<char*>(AllocOrDie(length + 1)), length};
    bytes.bytes[length] = '\0';
    return bytes;
}

RegistryBytes CopyOf(TextSpan span) {
    RegistryBytes bytes = NewBytes(span.length);
    if (span.length > 0) std::memcpy(bytes.bytes, span.text, span.length);
    return bytes;
}

/// Makes room for one more item behind the `count` of `*items`, doubling the block as needed.
template <typename Item>
void MakeRoomForOneMore(Item** items, size_t count, size_t* capacity) {
    if (count < *capacity) return;
    size_t grown = *capacity == 0 ? 4 : *capacity * 2;
    Item* block = static_cast<Item*>(AllocOrDie(grown * sizeof(Item)));
    if (count > 0) std::memcpy(block, *items, count * sizeof(Item));
    std::free(*items);
    *items = block;
    *capacity = grown;
}

void ReleaseValue(RegistryValueRecord* value) {
    std::free(value->name.bytes);
    std::free(value->data.bytes);
}

void ReleaseKey(RegistryKeyRecord* key) {
    for (size_t i = 0; i < key->valueCount; i++) ReleaseValue(&key->values[i]);
    std::free(key->values);
    std::free(key->path.bytes);
}

/// A text that grows piece by piece: the hex list of a value, gathered over its lines.
struct GrowingText {
    char* text;
    size_t length;
    size_t capacity;
};

void AppendSpan(GrowingText* growing, TextSpan piece) {
    for (size_t i = 0; i < piece.length; i++) {
        MakeRoomForOneMore(&growing->text, growing->length, &growing->capacity);
        growing->text[growing->length++] = piece.text[i];
    }
}

// ---- Keys ----------------------------------------------------------------

/// True when `path` is `ancestor` itself or lies below it.
bool IsSameOrBelow(TextSpan path, TextSpan ancestor) {
    if (path.length < ancestor.length) return false;
    if (!NamesEqual(TextSpan{path.text, ancestor.length}, ancestor)) return false;
    return path.length == ancestor.length || path.text[ancestor.length] == '\\';
}

/// A key path of a section: trailing backslashes dropped; false for an empty
/// path or one with an empty component.
bool NormalizeKeyPath(TextSpan path, TextSpan* normalized) {
    while (path.length > 0 && path.text[path.length - 1] == '\\') path.length--;
    if (path.length == 0 || path.text[0] == '\\' || FindInSpan(path, 0, "\\\\") != path.length) return false;
    *normalized = path;
    return true;
}

int FindKeyIndex(const RegistryDocument& document, TextSpan path) {
    for (size_t i = 0; i < document.keyCount; i++) {
        if (NamesEqual(SpanOfBytes(document.keys[i].path), path)) return static_cast<int>(i);
    }
    return -1;
}

void AppendKey(RegistryDocument* document, TextSpan path) {
    MakeRoomForOneMore(&document->keys, document->keyCount, &document->keyCapacity);
    document->keys[document->keyCount++] = RegistryKeyRecord{CopyOf(path), nullptr, 0, 0};
}

/// Creates the key and every key above it that is missing; returns its index.
int CreateKey(RegistryDocument* document, TextSpan path) {
    for (size_t cut = FindInSpan(path, 0, "\\"); cut != path.length; cut = FindInSpan(path, cut + 1, "\\")) {
        TextSpan above{path.text, cut};
        if (FindKeyIndex(*document, above) < 0) AppendKey(document, above);
    }
    int index = FindKeyIndex(*document, path);
    if (index >= 0) return index;
    AppendKey(document, path);
    return static_cast<int>(document->keyCount - 1);
}

/// Deletes the key and everything below it; the other keys keep their order.
void DeleteKey(RegistryDocument* document, TextSpan path) {
    size_t kept = 0;
    for (size_t i = 0; i < document->keyCount; i++) {
        if (IsSameOrBelow(SpanOfBytes(document->keys[i].path), path)) {
            ReleaseKey(&document->keys[i]);
        } else {
            document->keys[kept++] = document->keys[i];
        }
    }
    document->keyCount = kept;
}

/// A section line "[path]" or "[-path]": the key that values go to from
/// now on, or -1 when the section deletes a key or is malformed.
int ApplySection(RegistryDocument* document, TextSpan line) {
    if (line.length < 2 || line.text[line.length - 1] != ']') return -1;
    TextSpan inner{line.text + 1, line.length - 2};
    bool deletion = inner.length > 0 && inner.text[0] == '-';
    TextSpan path;
    if (!NormalizeKeyPath(deletion ? Rest(inner, 1) : inner, &path)) return -1;
    if (deletion) {
        DeleteKey(document, path);
        return -1;
    }
    return CreateKey(document, path);
}

// ---- Values --------------------------------------------------------------

/// Reads a quoted text starting at the quote at `*at`, resolving escapes;
/// `*at` ends after the closing quote. False (nothing stored) when the quote
/// is not closed or an escape cannot be stored.
bool ReadQuoted(TextSpan line, size_t* at, RegistryBytes* text) {
    // The resolved text is never longer than the line.
    RegistryBytes resolved = NewBytes(line.length);
    size_t length = 0;
    size_t i = *at + 1;
    while (i < line.length && line.text[i] != '"') {
        char c = line.text[i++];
        if (c == '\\') {
            if (i >= line.length) break;
            char escaped = line.text[i++];
            // \0 would put a zero inside the text, which an import refuses.
            if (escaped == '0') {
                i = line.length;
                break;
            }
            c = escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        }
        resolved.bytes[length++] = c;
    }
    if (i >= line.length) {
        std::free(resolved.bytes);
        return false;
    }
    resolved.bytes[length] = '\0';
    resolved.length = length;
    *text = resolved;
    *at = i + 1;
    return true;
}

/// True when only blanks, tabs or a ";" comment follow `at`.
bool OnlyCommentFollows(TextSpan line, size_t at) {
    while (at < line.length && IsBlank(line.text[at])) at++;
    return at == line.length || line.text[at] == ';';
}

/// The data text of a line, cut before a ";" comment and without blanks at its ends.
TextSpan StripDataComment(TextSpan text) {
    return TrimBlanks(TextSpan{text.text, FindInSpan(text, 0, ";")});
}

/// Gathers a hex list that may go on over the following lines: each line
/// ending in "\" continues on the next one (comment lines passed over).
void GatherHexList(TextSpan first, LineCursor* cursor, GrowingText* list) {
    AppendSpan(list, StripDataComment(first));
    TextSpan line;
    while (list->length > 0 && list->text[list->length - 1] == '\\') {
        list->length--;
        do {
            if (!NextLine(cursor, &line)) return;
            line = TrimBlanks(line);
        } while (line.length > 0 && line.text[0] == ';');
        AppendSpan(list, StripDataComment(line));
    }
}

/// "01,02,ff" into bytes; an empty list is no bytes, a trailing comma is allowed.
bool ParseHexBytes(TextSpan list, RegistryBytes* bytes) {
    // Every byte takes at least one digit of the list.
    RegistryBytes parsed = NewBytes(list.length);
    size_t count = 0;
    size_t i = 0;
    bool wellFormed = true;
    while (wellFormed && i < list.length) {
        int high = HexDigitValue(list.text[i]);
        if (high < 0) {
            wellFormed = false;
            break;
        }
        int value = high;
        i++;
        if (i < list.length && HexDigitValue(list.text[i]) >= 0) value = value * 16 + HexDigitValue(list.text[i++]);
        parsed.bytes[count++] = static_cast<char>(value);
        if (i < list.length && list.text[i++] != ',') wellFormed = false;
    }
    if (!wellFormed) {
        std::free(parsed.bytes);
        return false;
    }
    parsed.bytes[count] = '\0';
    parsed.length = count;
    *bytes = parsed;
    return true;
}

/// "dword:" followed by one to eight hex digits.
bool ParseDword(TextSpan digits, RegistryBytes* bytes) {
    TextSpan text = StripDataComment(digits);
    if (text.length == 0 || text.length > 8) return false;
    uint32_t value = 0;
    for (size_t i = 0; i < text.length; i++) {
        if (HexDigitValue(text.text[i]) < 0) return false;
        value = value * 16 + static_cast<uint32_t>(HexDigitValue(text.text[i]));
    }
    *bytes = NewBytes(4);
    for (int shift = 0; shift < 4; shift++) bytes->bytes[shift] = static_cast<char>(value >> (8 * shift));
    return true;
}

/// "hex:" or "hex(N):" at the start of `data`: the type and where the list starts.
bool ParseHexPrefix(TextSpan data, uint32_t* type, size_t* listStart) {
    if (StartsWithIgnoringCase(data, "hex:")) {
        *type = kRegistryBinaryType;
        *listStart = 4;
        return true;
    }
    if (!StartsWithIgnoringCase(data, "hex(")) return false;
    size_t close = FindInSpan(data, 4, "):");
    if (close == data.length || close == 4 || close > 12) return false;
    uint32_t number = 0;
    for (size_t i = 4; i < close; i++) {
        if (HexDigitValue(data.text[i]) < 0) return false;
        number = number * 16 + static_cast<uint32_t>(HexDigitValue(data.text[i]));
    }
    *type = number;
    *listStart = close + 2;
    return true;
}

/// The data after "=": its type and bytes (a block of its own); false, with
/// nothing stored, when it is malformed. `deletion` is set for "-".
bool ParseData(TextSpan data, LineCursor* cursor, RegistryValueRecord* value, bool* deletion) {
    *deletion = false;
    if (data.length > 0 && data.text[0] == '"') {
        size_t at = 0;
        RegistryBytes text;
        if (!ReadQuoted(data, &at, &text)) return false;
        if (!OnlyCommentFollows(data, at)) {
            std::free(text.bytes);
            return false;
        }
        // The text's own zero is stored with it; the block has room for
        // one more, uncounted, behind it (the quotes were longer).
        text.length++;
        text.bytes[text.length] = '\0';
        value->type = kRegistryStringType;
        value->data = text;
        return true;
    }
    if (SpansEqual(StripDataComment(data), SpanOf("-"))) {
        *deletion = true;
        return true;
    }
    if (StartsWithIgnoringCase(data, "dword:")) {
        value->type = kRegistryDwordType;
        return ParseDword(Rest(data, 6), &value->data);
    }
    size_t listStart = 0;
    if (!ParseHexPrefix(data, &value->type, &listStart)) return false;
    GrowingText list{nullptr, 0, 0};
    GatherHexList(Rest(data, listStart), cursor, &list);
    bool parsed = ParseHexBytes(TextSpan{list.text, list.length}, &value->data);
    std::free(list.text);
    return parsed;
}

/// Stores a value in the key, replacing one of the same name but keeping
/// that name's spelling; the key takes the value's blocks.
void StoreValue(RegistryKeyRecord* key, RegistryValueRecord value) {
    for (size_t i = 0; i < key->valueCount; i++) {
        RegistryValueRecord* old = &key->values[i];
        if (NamesEqual(SpanOfBytes(old->name), SpanOfBytes(value.name))) {
            std::free(old->data.bytes);
            std::free(value.name.bytes);
            old->type = value.type;
            old->data = value.data;
            return;
        }
    }
    MakeRoomForOneMore(&key->values, key->valueCount, &key->valueCapacity);
    key->values[key->valueCount++] = value;
}

/// Deletes the value of that name; the other values keep their order.
void DeleteValue(RegistryKeyRecord* key, TextSpan name) {
    for (size_t i = 0; i < key->valueCount; i++) {
        if (NamesEqual(SpanOfBytes(key->values[i].name), name)) {
            ReleaseValue(&key->values[i]);
            std::memmove(&key->values[i], &key->values[i + 1], (key->valueCount - i - 1) * sizeof(RegistryValueRecord));
            key->valueCount--;
            return;
        }
    }
}

/// A value line, "name"=data or @=data, for the key `keyIndex` (-1: none).
void ApplyValue(RegistryDocument* document, int keyIndex, TextSpan line, LineCursor* cursor) {
    RegistryValueRecord value{RegistryBytes{nullptr, 0}, kRegistryNoneType, RegistryBytes{nullptr, 0}};
    size_t at = 1;
    if (line.text[0] == '"') {
        at = 0;
        if (!ReadQuoted(line, &at, &value.name)) return;
    } else {
        value.name = NewBytes(0);
    }
    while (at < line.length && IsBlank(line.text[at])) at++;
    bool deletion = false;
    bool parsed = false;
    if (at < line.length && line.text[at] == '=') {
        at++;
        while (at < line.length && IsBlank(line.text[at])) at++;
        // The data is parsed even for no key, so that its continuation lines are passed over.
        parsed = ParseData(Rest(line, at), cursor, &value, &deletion);
    }
    if (!parsed || keyIndex < 0 || deletion) {
        if (parsed && keyIndex >= 0) DeleteValue(&document->keys[keyIndex], SpanOfBytes(value.name));
        ReleaseValue(&value);
        return;
    }
    StoreValue(&document->keys[keyIndex], value);
}

bool IsHeader(TextSpan line) {
    // A UTF-8 byte order mark before the header is passed over.
    if (line.length >= 3 && std::memcmp(line.text, "\xEF\xBB\xBF", 3) == 0) line = Rest(line, 3);
    line = TrimBlanks(line);
    return SpansEqual(line, SpanOf(kHeaderVersion4)) || SpansEqual(line, SpanOf(kHeaderVersion5));
}

}  // namespace

bool RegistryNamesEqual(const char* left, size_t leftLength, const char* right, size_t rightLength) {
    if (leftLength != rightLength) return false;
    for (size_t i = 0; i < leftLength; i++) {
        if (LowerAscii(left[i]) != LowerAscii(right[i])) return false;
    }
    return true;
}

void ReleaseRegistryDocument(RegistryDocument* document) {
    for (size_t i = 0; i < document->keyCount; i++) ReleaseKey(&document->keys[i]);
    std::free(document->keys);
    *document = RegistryDocument{nullptr, 0, 0};
}

bool ParseRegedit4(const char* text, size_t length, RegistryDocument* document) {
    ReleaseRegistryDocument(document);
    LineCursor cursor{text, length, 0};
    TextSpan line;
    if (!NextLine(&cursor, &line) || !IsHeader(line)) return false;
    int keyIndex = -1;
    while (NextLine(&cursor, &line)) {
        line = TrimBlanks(line);
        if (line.length == 0 || line.text[0] == ';') continue;
        if (line.text[0] == '[') {
            keyIndex = ApplySection(document, line);
        } else if (line.text[0] == '"' || line.text[0] == '@') {
            ApplyValue(document, keyIndex, line, &cursor);
        }
        // Any other line is not a registry line and is passed over.
    }
    return true;
}

const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const char* path, size_t length) {
    int index = FindKeyIndex(document, TextSpan{path, length});
    return index < 0 ? nullptr : &document.keys[index];
}

const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const char* path) {
    return FindRegistryKey(document, path, std::strlen(path));
}

const RegistryValueRecord* FindRegistryValue(const RegistryKeyRecord& key, const char* name) {
    TextSpan wanted = SpanOf(name ? name : "");
    for (size_t i = 0; i < key.valueCount; i++) {
        if (NamesEqual(SpanOfBytes(key.values[i].name), wanted)) return &key.values[i];
    }
    return nullptr;
}
