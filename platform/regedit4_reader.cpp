#include "platform/regedit4_reader.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "base/growing_array.h"
#include "base/growing_text.h"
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

// The keys, the values of a key and the keys waiting to be deleted start with room for four.
constexpr size_t kFirstCapacity = 4;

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

/// Frees the value's blocks; the value is then a gap (no name) until the
/// key's values close up.
void ReleaseValue(RegistryValueRecord* value) {
    std::free(value->name.bytes);
    std::free(value->data.bytes);
    value->name = RegistryBytes{nullptr, 0};
    value->data = RegistryBytes{nullptr, 0};
}

bool IsGap(const RegistryValueRecord& value) { return value.name.bytes == nullptr; }

void ReleaseIndex(RegistryIndex* index) {
    std::free(index->buckets);
    std::free(index->next);
    *index = RegistryIndex{nullptr, 0, nullptr, 0};
}

/// Frees the key's values and its name.
void ReleaseKey(RegistryKeyRecord* key) {
    for (size_t i = 0; i < key->valueCount; i++) ReleaseValue(&key->values[i]);
    std::free(key->values);
    key->values = nullptr;
    key->valueCount = 0;
    key->valueCapacity = 0;
    ReleaseIndex(&key->valueIndex);
    std::free(key->name.bytes);
    key->name = RegistryBytes{nullptr, 0};
}

// ---- Hash indexes ----------------------------------------------------------

/// FNV-1a over the name's bytes, letters in lower case, from `seed`.
size_t HashName(size_t seed, TextSpan name) {
    uint64_t hash = 14695981039346656037ull ^ static_cast<uint64_t>(seed);
    for (size_t i = 0; i < name.length; i++) {
        hash ^= static_cast<unsigned char>(LowerAscii(name.text[i]));
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash ^ (hash >> 32));
}

void FillWithEnds(size_t* entries, size_t count) {
    for (size_t i = 0; i < count; i++) entries[i] = kNoRegistryItem;
}

/// Puts `item` at the head of its chain.
void IndexInsert(RegistryIndex* index, size_t item, size_t hash) {
    ReserveItems(&index->next, index->nextCapacity, &index->nextCapacity, item + 1, size_t{8});
    size_t* head = &index->buckets[hash & (index->bucketCount - 1)];
    index->next[item] = *head;
    *head = item;
}

/// Takes `item` out of its chain.
void IndexRemove(RegistryIndex* index, size_t item, size_t hash) {
    size_t* link = &index->buckets[hash & (index->bucketCount - 1)];
    while (*link != kNoRegistryItem && *link != item) link = &index->next[*link];
    if (*link == item) *link = index->next[item];
}

/// The first item of the chain of `hash` for which `matches(item)` holds, or kNoRegistryItem.
template <typename Matches>
size_t IndexFind(const RegistryIndex& index, size_t hash, Matches matches) {
    if (index.bucketCount == 0) return kNoRegistryItem;
    for (size_t item = index.buckets[hash & (index.bucketCount - 1)]; item != kNoRegistryItem;
         item = index.next[item]) {
        if (matches(item)) return item;
    }
    return kNoRegistryItem;
}

/// Empties the index and gives it room for `itemCount` items.
void IndexReset(RegistryIndex* index, size_t itemCount) {
    size_t count = 8;
    while (count <= itemCount) count *= 2;
    std::free(index->buckets);
    index->buckets = static_cast<size_t*>(AllocOrDie(count * sizeof(size_t)));
    index->bucketCount = count;
    FillWithEnds(index->buckets, count);
}

/// Makes the index ready for item number `itemCount`: with more items than
/// chains it doubles the chains and puts every item back, which keeps the
/// chains short. `hashOf(item, &hash)` is false for an item that is no
/// longer there.
template <typename HashOf>
void IndexMakeRoom(RegistryIndex* index, size_t itemCount, HashOf hashOf) {
    if (itemCount < index->bucketCount) return;
    IndexReset(index, itemCount * 2);
    size_t hash = 0;
    for (size_t item = 0; item < itemCount; item++) {
        if (hashOf(item, &hash)) IndexInsert(index, item, hash);
    }
}

// ---- Keys ----------------------------------------------------------------

/// A key path of a section: trailing backslashes dropped; false for an empty
/// path or one with an empty component.
bool NormalizeKeyPath(TextSpan path, TextSpan* normalized) {
    while (path.length > 0 && path.text[path.length - 1] == '\\') path.length--;
    if (path.length == 0 || path.text[0] == '\\' || FindInSpan(path, 0, "\\\\") != path.length) return false;
    *normalized = path;
    return true;
}

/// A key's place in the key index: the key above it and its name.
size_t HashOfKey(size_t parent, TextSpan name) { return HashName(parent, name); }

/// The key named `name` right below `parent` (kNoRegistryItem: a root key), or kNoRegistryItem.
size_t FindSubkey(const RegistryDocument& document, size_t parent, TextSpan name) {
    return IndexFind(document.keyIndex, HashOfKey(parent, name), [&](size_t key) {
        return document.keys[key].parent == parent && NamesEqual(SpanOfBytes(document.keys[key].name), name);
    });
}

/// Appends a key of that name below `parent`; returns its index.
size_t AppendKey(RegistryDocument* document, size_t parent, TextSpan name) {
    IndexMakeRoom(&document->keyIndex, document->keyCount, [document](size_t key, size_t* hash) {
        const RegistryKeyRecord& record = document->keys[key];
        if (record.deleted) return false;
        *hash = HashOfKey(record.parent, SpanOfBytes(record.name));
        return true;
    });
    ReserveItems(&document->keys, document->keyCount, &document->keyCapacity, document->keyCount + 1,
                 kFirstCapacity);
    size_t index = document->keyCount++;
    RegistryKeyRecord* key = &document->keys[index];
    *key = RegistryKeyRecord{CopyOf(name), parent, nullptr, 0, 0, RegistryIndex{nullptr, 0, nullptr, 0},
                             kNoRegistryItem, kNoRegistryItem, false};
    if (parent != kNoRegistryItem) {
        key->nextSibling = document->keys[parent].firstSubkey;
        document->keys[parent].firstSubkey = index;
    }
    IndexInsert(&document->keyIndex, index, HashOfKey(parent, name));
    return index;
}

/// Where the component of a key path that starts at `start` ends: at the
/// next "\" or at the end of the path.
size_t ComponentEnd(TextSpan path, size_t start) { return FindInSpan(path, start, "\\"); }

/// The key of a full path, walked from its root key one name at a time; with
/// `create`, every missing key on the way is made. kNoRegistryItem when
/// absent (or the path has an empty name).
size_t WalkKeyPath(RegistryDocument* document, TextSpan path, bool create) {
    size_t key = kNoRegistryItem;
    size_t start = 0;
    while (true) {
        size_t end = ComponentEnd(path, start);
        TextSpan name{path.text + start, end - start};
        if (name.length == 0) return kNoRegistryItem;
        size_t found = FindSubkey(*document, key, name);
        if (found == kNoRegistryItem) {
            if (!create) return kNoRegistryItem;
            found = AppendKey(document, key, name);
        }
        key = found;
        if (end == path.length) return key;
        start = end + 1;
    }
}

/// Creates the key and every key above it that is missing; returns its index.
int CreateKey(RegistryDocument* document, TextSpan path) {
    return static_cast<int>(WalkKeyPath(document, path, true));
}

/// Deletes the key and every key below it. A deleted key leaves a gap that
/// the end of the reading closes; every key is deleted at most once, so all
/// deletions together cost as much as the keys they delete.
void DeleteKey(RegistryDocument* document, TextSpan path) {
    size_t top = WalkKeyPath(document, path, false);
    if (top == kNoRegistryItem) return;
    size_t* pending = nullptr;
    size_t pendingCount = 0;
    size_t pendingCapacity = 0;
    ReserveItems(&pending, pendingCount, &pendingCapacity, pendingCount + 1, kFirstCapacity);
    pending[pendingCount++] = top;
    while (pendingCount > 0) {
        size_t index = pending[--pendingCount];
        RegistryKeyRecord* key = &document->keys[index];
        if (key->deleted) continue;
        IndexRemove(&document->keyIndex, index, HashOfKey(key->parent, SpanOfBytes(key->name)));
        for (size_t below = key->firstSubkey; below != kNoRegistryItem; below = document->keys[below].nextSibling) {
            ReserveItems(&pending, pendingCount, &pendingCapacity, pendingCount + 1, kFirstCapacity);
            pending[pendingCount++] = below;
        }
        ReleaseKey(key);
        key->deleted = true;
    }
    std::free(pending);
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
    TextSpan line = first;
    for (;;) {
        TextSpan piece = StripDataComment(line);
        AppendBytes(list, piece.text, piece.length);
        if (list->length == 0 || list->data[list->length - 1] != '\\') return;
        list->data[--list->length] = '\0';
        do {
            if (!NextLine(cursor, &line)) return;
            line = TrimBlanks(line);
        } while (line.length > 0 && line.text[0] == ';');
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
    GrowingText list = NewText();
    GatherHexList(Rest(data, listStart), cursor, &list);
    bool parsed = ParseHexBytes(TextSpan{list.data, list.length}, &value->data);
    std::free(list.data);
    return parsed;
}

/// The value of that name in the key, or kNoRegistryItem.
size_t FindValueIndex(const RegistryKeyRecord& key, TextSpan name) {
    return IndexFind(key.valueIndex, HashName(0, name),
                     [&](size_t value) { return NamesEqual(SpanOfBytes(key.values[value].name), name); });
}

/// Stores a value in the key, replacing one of the same name but keeping
/// that name's spelling; the key takes the value's blocks.
void StoreValue(RegistryKeyRecord* key, RegistryValueRecord value) {
    size_t found = FindValueIndex(*key, SpanOfBytes(value.name));
    if (found != kNoRegistryItem) {
        RegistryValueRecord* old = &key->values[found];
        std::free(old->data.bytes);
        std::free(value.name.bytes);
        old->type = value.type;
        old->data = value.data;
        return;
    }
    IndexMakeRoom(&key->valueIndex, key->valueCount, [key](size_t item, size_t* hash) {
        if (IsGap(key->values[item])) return false;
        *hash = HashName(0, SpanOfBytes(key->values[item].name));
        return true;
    });
    ReserveItems(&key->values, key->valueCount, &key->valueCapacity, key->valueCount + 1, kFirstCapacity);
    key->values[key->valueCount] = value;
    IndexInsert(&key->valueIndex, key->valueCount, HashName(0, SpanOfBytes(value.name)));
    key->valueCount++;
}

/// Deletes the value of that name; it leaves a gap that the end of the
/// reading closes, so the other values keep their order.
void DeleteValue(RegistryKeyRecord* key, TextSpan name) {
    size_t found = FindValueIndex(*key, name);
    if (found == kNoRegistryItem) return;
    IndexRemove(&key->valueIndex, found, HashName(0, name));
    ReleaseValue(&key->values[found]);
}

/// Closes the gaps that deleted values left, and indexes the values anew.
void CloseValueGaps(RegistryKeyRecord* key) {
    size_t kept = 0;
    for (size_t i = 0; i < key->valueCount; i++) {
        if (!IsGap(key->values[i])) key->values[kept++] = key->values[i];
    }
    if (kept == key->valueCount) return;
    key->valueCount = kept;
    IndexReset(&key->valueIndex, kept);
    for (size_t i = 0; i < kept; i++) IndexInsert(&key->valueIndex, i, HashName(0, SpanOfBytes(key->values[i].name)));
}

/// Closes the gaps that deleted keys left, keeping the order of the others,
/// and indexes the keys anew; the links for deleting are no longer needed.
void CloseKeyGaps(RegistryDocument* document) {
    size_t* moved = static_cast<size_t*>(AllocOrDie((document->keyCount + 1) * sizeof(size_t)));
    size_t kept = 0;
    for (size_t i = 0; i < document->keyCount; i++) {
        RegistryKeyRecord key = document->keys[i];
        moved[i] = key.deleted ? kNoRegistryItem : kept;
        if (key.deleted) continue;
        // The key above comes first, and is kept whenever this one is.
        key.parent = key.parent == kNoRegistryItem ? kNoRegistryItem : moved[key.parent];
        key.firstSubkey = kNoRegistryItem;
        key.nextSibling = kNoRegistryItem;
        document->keys[kept++] = key;
        CloseValueGaps(&document->keys[kept - 1]);
    }
    std::free(moved);
    document->keyCount = kept;
    IndexReset(&document->keyIndex, kept);
    for (size_t i = 0; i < kept; i++) {
        const RegistryKeyRecord& key = document->keys[i];
        IndexInsert(&document->keyIndex, i, HashOfKey(key.parent, SpanOfBytes(key.name)));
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
    ReleaseIndex(&document->keyIndex);
    *document = RegistryDocument{nullptr, 0, 0, RegistryIndex{nullptr, 0, nullptr, 0}};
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
    CloseKeyGaps(document);
    return true;
}

const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const char* path, size_t length) {
    // Walking without making keys leaves the document as it is.
    size_t index = WalkKeyPath(const_cast<RegistryDocument*>(&document), TextSpan{path, length}, false);
    return index == kNoRegistryItem ? nullptr : &document.keys[index];
}

const RegistryKeyRecord* FindRegistryKey(const RegistryDocument& document, const char* path) {
    return FindRegistryKey(document, path, std::strlen(path));
}

RegistryBytes ComposeRegistryKeyPath(const RegistryDocument& document, size_t index) {
    size_t length = 0;
    for (size_t key = index; key != kNoRegistryItem; key = document.keys[key].parent) {
        length += document.keys[key].name.length + (key == index ? 0 : 1);
    }
    RegistryBytes path = NewBytes(length);
    size_t end = length;
    for (size_t key = index; key != kNoRegistryItem; key = document.keys[key].parent) {
        if (key != index) path.bytes[--end] = '\\';
        const RegistryBytes& name = document.keys[key].name;
        end -= name.length;
        if (name.length > 0) std::memcpy(path.bytes + end, name.bytes, name.length);
    }
    return path;
}

const RegistryValueRecord* FindRegistryValue(const RegistryKeyRecord& key, const char* name) {
    size_t found = FindValueIndex(key, SpanOf(name ? name : ""));
    return found == kNoRegistryItem ? nullptr : &key.values[found];
}
