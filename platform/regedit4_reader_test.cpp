/*
 * Checks the registry text parser by feeding it small files built in memory and comparing the
 * resulting keys and values with expected ones. Texts for value tests mostly pass through
 * FileWithBody, which adds the header and one section; Parsed then parses them and owns the
 * document, and ValueIn or the Find functions look results up. Tables of cases cover single value
 * forms, bad lines, headers and key paths, while the later tests check order, merging, deletion
 * and growth on whole documents. Record pointers obtained from a document point into it, so they
 * are used only while its Parsed object is in scope.
 */
#include "platform/regedit4_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Backslashes are doubled for C++ only; the path has three components, so a section of it also
// makes the two keys above it.
constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Test";

// Copies by iterator range, so a zero inside the text or at its end is kept and counted.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

/// A registry file: the header, the section of kKey, then `body`.
std::string FileWithBody(const std::string& body) {
    // The body starts on the line right after the section, so its value lines belong to kKey until
    // it opens a section of its own. Nothing is added after it, which lets a case test a last line
    // without a line feed.
    return std::string("REGEDIT4\n\n[") + kKey + "]\n" + body;
}

/// The document of a registry file that must parse, released at the end of its scope.
class Parsed {
public:
    // The size is passed along with the pointer, so raw zero bytes in the text reach the parser.
    // EXPECT is used because a fatal ASSERT returns from its function and cannot stand in a
    // constructor; after a failed parse the document holds no keys and the lookups that follow
    // give null. Callers pass temporary strings, so the document must not refer back to the text.
    explicit Parsed(const std::string& text) {
        EXPECT_TRUE(ParseRegedit4(text.data(), text.size(), &document_)) << text;
    }
    // Runs also when an ASSERT leaves a test early, since that is an ordinary return.
    ~Parsed() { ReleaseRegistryDocument(&document_); }
    // A copy would hold the same heap pointers, and both destructors would release them.
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    // Lets a Parsed object be passed wherever a document is taken. Member access does not use this
    // conversion, so tests that read keyCount or keys first bind a `const RegistryDocument&`.
    operator const RegistryDocument&() const { return document_; }

private:
    // The zero initialisation is required: ParseRegedit4 takes a document without keys or an
    // earlier parse to release, never uninitialised memory.
    RegistryDocument document_ = {};
};

// Takes exactly `length` bytes, so the uncounted zero behind them is left out; a zero in the
// result was part of the stored data.
Bytes BytesOf(const RegistryBytes& bytes) { return Bytes(bytes.bytes, bytes.bytes + bytes.length); }

// The explicit length keeps zeros inside the bytes, where building from the pointer alone would
// stop at the first one.
std::string TextOf(const RegistryBytes& bytes) { return std::string(bytes.bytes, bytes.length); }

// Measures with strlen, so it suits names without a zero inside; for others RegistryNamesEqual is
// called directly with lengths.
bool NamesEqual(const char* left, const char* right) {
    return RegistryNamesEqual(left, std::strlen(left), right, std::strlen(right));
}

/// The value `name` of kKey in the parsed text, or null.
const RegistryValueRecord* ValueIn(const RegistryDocument& document, const char* name) {
    // Null means that either the key or the value is missing; a test that must tell these apart
    // looks up the key itself.
    const RegistryKeyRecord* key = FindRegistryKey(document, kKey);
    return key ? FindRegistryValue(*key, name) : nullptr;
}

// One row of kReadableValues; `what` is printed with a failed check, because the loop gives no
// other hint of which row failed.
struct ValueCase {
    const char* what;
    std::string body;  // lines after the section of kKey
    const char* name;
    // The number in hex(...) is itself hexadecimal, so hex(b) gives 11 and hex(100) gives 256. A
    // quoted string gives 1.
    uint32_t type;
    // The zero that ends a quoted string counts as data: "x" is stored as two bytes. Hex data is
    // stored as listed, so hex(1):61,62 stays two bytes with no zero added.
    Bytes data;
};

// Each body yields the value `name` with that type and exactly those bytes;
// the size a query reports is the byte count.
const std::vector<ValueCase> kReadableValues = {
    {"string with its zero", "\"Home\"=\"C:\\\\jre\"\n", "Home", 1, BytesOf(std::string("C:\\jre") + '\0')},
    {"empty string", "\"Home\"=\"\"\n", "Home", 1, Bytes{0}},
    {"escaped quote and backslash", "\"Home\"=\"a\\\"b\\\\\"\n", "Home", 1, BytesOf(std::string("a\"b\\") + '\0')},
    {"line feed and carriage return escapes", "\"Home\"=\"a\\nb\\rc\"\n", "Home", 1,
     BytesOf(std::string("a\nb\rc") + '\0')},
    {"unknown escape keeps its character", "\"Home\"=\"a\\qb\"\n", "Home", 1, BytesOf(std::string("aqb") + '\0')},
    {"escapes in the value name", "\"Na\\\"me\"=\"x\"\n", "Na\"me", 1, Bytes{'x', 0}},
    {"default value", "@=\"def\"\n", "", 1, Bytes{'d', 'e', 'f', 0}},
    {"blanks around the equals sign", "\"Home\" =\t\"x\"\n", "Home", 1, Bytes{'x', 0}},
    {"comment after a string", "\"Home\"=\"x\" ; note\n", "Home", 1, Bytes{'x', 0}},
    {"value name in another letter case", "\"Home\"=\"x\"\n", "hOME", 1, Bytes{'x', 0}},
    {"expandable string as stored", "\"Home\"=hex(2):25,41,25,00\n", "Home", 2, Bytes{'%', 'A', '%', 0}},
    {"string stored without its zero", "\"Home\"=hex(1):61,62\n", "Home", 1, Bytes{'a', 'b'}},
    {"string with a zero inside", "\"Home\"=hex(1):61,00,62,00\n", "Home", 1, Bytes{'a', 0, 'b', 0}},
    {"binary", "\"Bin\"=hex:01,ff,7F\n", "Bin", 3, Bytes{0x01, 0xff, 0x7f}},
    {"empty binary", "\"Bin\"=hex:\n", "Bin", 3, Bytes{}},
    {"binary with a trailing comma", "\"Bin\"=hex:01,02,\n", "Bin", 3, Bytes{1, 2}},
    {"one-digit byte", "\"Bin\"=hex:1,02\n", "Bin", 3, Bytes{1, 2}},
    {"upper-case HEX prefix", "\"Bin\"=HEX:0a\n", "Bin", 3, Bytes{10}},
    {"comment after hex", "\"Bin\"=hex:01,02 ; note\n", "Bin", 3, Bytes{1, 2}},
    {"continued hex list", "\"Bin\"=hex:01,02,\\\n  03,04\n", "Bin", 3, Bytes{1, 2, 3, 4}},
    {"continued over three lines with CRLF", "\"Bin\"=hex:01,\\\r\n  02,\\\r\n  03\r\n", "Bin", 3, Bytes{1, 2, 3}},
    {"comment line inside a continuation", "\"Bin\"=hex(2):61,62,\\\n  ; note\n  63,00\n", "Bin", 2,
     Bytes{'a', 'b', 'c', 0}},
    {"multi-string type", "\"Multi\"=hex(7):61,00,00\n", "Multi", 7, Bytes{'a', 0, 0}},
    {"quad word type", "\"Q\"=hex(b):01,00,00,00,00,00,00,00\n", "Q", 0xb, Bytes{1, 0, 0, 0, 0, 0, 0, 0}},
    {"type number beyond the known ones", "\"T\"=hex(100):61\n", "T", 0x100, Bytes{'a'}},
    {"dword", "\"D\"=dword:0000000a\n", "D", 4, Bytes{10, 0, 0, 0}},
    {"dword, all bytes, least significant first", "\"D\"=dword:12345678\n", "D", 4, Bytes{0x78, 0x56, 0x34, 0x12}},
    {"dword of one digit", "\"D\"=dword:a\n", "D", 4, Bytes{10, 0, 0, 0}},
    {"dword after a blank", "\"D\"=dword: 0000000B\n", "D", 4, Bytes{11, 0, 0, 0}},
    {"later value replaces an earlier one", "\"Home\"=\"one\"\n\"HOME\"=\"two\"\n", "Home", 1, Bytes{'t', 'w', 'o', 0}},
    {"malformed line leaves the earlier value", "\"Home\"=\"one\"\n\"Home\"=\"two\n", "Home", 1,
     Bytes{'o', 'n', 'e', 0}},
    {"indented value line", "   \"Home\"=\"x\"\n", "Home", 1, Bytes{'x', 0}},
    {"last line without a line feed", "\"Home\"=\"x\"", "Home", 1, Bytes{'x', 0}},
};

// Name, type and bytes are checked together, so a value that is found but decoded wrongly fails as
// well.
TEST(Regedit4Reader, ReadsEachValueForm) {
    for (const ValueCase& testCase : kReadableValues) {
        // A new document for each row, so that no value from one row can satisfy the next.
        Parsed document(FileWithBody(testCase.body));
        const RegistryValueRecord* value = ValueIn(document, testCase.name);
        // Fatal, because the next lines dereference the pointer; it ends the whole test, and later
        // rows are then not tried.
        ASSERT_NE(value, nullptr) << testCase.what;
        EXPECT_EQ(value->type, testCase.type) << testCase.what;
        EXPECT_EQ(BytesOf(value->data), testCase.data) << testCase.what;
    }
}

// Has no type or data, since the only expectation is that the lookup gives null.
struct MissingCase {
    const char* what;
    std::string body;
    const char* name;
};

// Each body leaves the value `name` unreadable, and the line after it, the
// value "After", readable: a bad line spoils nothing else.
const std::vector<MissingCase> kUnreadableValues = {
    {"string without its closing quote", "\"Home\"=\"abc\n", "Home"},
    {"text after the closing quote", "\"Home\"=\"x\"junk\n", "Home"},
    {"name without its closing quote", "\"Home=\"x\"\n", "Home"},
    {"no equals sign", "\"Home\" \"x\"\n", "Home"},
    {"zero escape", "\"Home\"=\"a\\0b\"\n", "Home"},
    {"unquoted data", "\"Home\"=C:\\jre\n", "Home"},
    {"bad hex digit", "\"Bin\"=hex:0g\n", "Bin"},
    {"three hex digits", "\"Bin\"=hex:fff\n", "Bin"},
    {"blank inside a hex list", "\"Bin\"=hex:01, 02\n", "Bin"},
    {"bad type number", "\"Bin\"=hex(zz):01\n", "Bin"},
    {"empty type number", "\"Bin\"=hex():01\n", "Bin"},
    {"dword of nine digits", "\"D\"=dword:123456789\n", "D"},
    {"dword with a bad digit", "\"D\"=dword:0000000x\n", "D"},
    {"empty dword", "\"D\"=dword:\n", "D"},
    {"unknown data form", "\"D\"=qword:1\n", "D"},
    {"deleted value", "\"Home\"=\"x\"\n\"HOME\"=-\n", "Home"},
    {"value line of a malformed section", "[HKEY_LOCAL_MACHINE\\Software\\Test\n\"Home\"=\"x\"\n", "Home"},
};

TEST(Regedit4Reader, MalformedOrDeletedValuesCannotBeRead) {
    for (const MissingCase& testCase : kUnreadableValues) {
        // The section of kKey is opened again before "After" because one body ends in a malformed
        // section line, after which values belong to no key. For the other bodies the second
        // section merges with the first, so "After" joins the same key.
        Parsed document(FileWithBody(testCase.body + "[" + kKey + "]\n\"After\"=\"ok\"\n"));
        EXPECT_EQ(ValueIn(document, testCase.name), nullptr) << testCase.what;
        const RegistryValueRecord* after = ValueIn(document, "After");
        ASSERT_NE(after, nullptr) << testCase.what;
        // The parentheses around the braced list keep the macro from splitting it into several
        // arguments at its commas.
        EXPECT_EQ(BytesOf(after->data), (Bytes{'o', 'k', 0})) << testCase.what;
    }
}

TEST(Regedit4Reader, ContinuationOfAMalformedValueIsNotReadAsLines) {
    // The second line belongs to the hex list; it must not become a value.
    Parsed document(FileWithBody("\"Bin\"=hex:01,zz,\\\n  \"Home\"=\"x\"\n\"After\"=\"ok\"\n"));
    // The byte zz spoils the whole list: the 01 before it is not kept as a shorter value.
    EXPECT_EQ(ValueIn(document, "Bin"), nullptr);
    EXPECT_EQ(ValueIn(document, "Home"), nullptr);
    EXPECT_NE(ValueIn(document, "After"), nullptr);
}

// One row of kHeaders; the text is a whole file here, because the header itself is what varies.
struct HeaderCase {
    const char* what;
    std::string text;
    bool accepted;
};

// Every text holds the same section, so finding its key depends on the header alone. "\x7f" and
// "ELF" are separate literals because E is a hex digit and would otherwise be read as part of the
// escape; the two zeros are added as a std::string because a C literal would end at the first.
const std::vector<HeaderCase> kHeaders = {
    {"version 4", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n", true},
    {"version 4 with CRLF", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n", true},
    {"version 5", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n", true},
    {"byte order mark first", "\xEF\xBB\xBFREGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n", true},
    {"no header", "[HKEY_LOCAL_MACHINE\\A]\n", false},
    {"header not on the first line", "\nREGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n", false},
    {"misspelt header", "REGEDIT5\n[HKEY_LOCAL_MACHINE\\A]\n", false},
    {"empty file", "", false},
    {"binary garbage", std::string("\x7f" "ELF") + std::string(2, '\0') + "\n[HKEY_LOCAL_MACHINE\\A]\n", false},
};

TEST(Regedit4Reader, AcceptsOnlyARegistryHeader) {
    for (const HeaderCase& testCase : kHeaders) {
        // Parsed is not used here, as its constructor expects success and half of what this test
        // covers is refusal.
        RegistryDocument document = {};
        bool parsed = ParseRegedit4(testCase.text.data(), testCase.text.size(), &document);
        EXPECT_EQ(parsed, testCase.accepted) << testCase.what;
        // For a refused text this also shows that a lookup in a document without keys gives null,
        // even though the section line itself is well formed.
        EXPECT_EQ(FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\A") != nullptr, testCase.accepted) << testCase.what;
        // Runs after refused parses too, so releasing a document without keys must work.
        ReleaseRegistryDocument(&document);
    }
}

// One row of kKeys; `path` is looked up after the whole text is read, so `exists` describes the
// state after any deletions.
struct KeyCase {
    const char* what;
    std::string sections;  // lines after the header
    const char* path;
    bool exists;
};

// The empty-component row looks up A rather than the full path, showing that a refused section
// does not leave its upper keys behind. AB against A, and BC against B, guard against matching a
// path by its prefix. In the last row the deletion comes before the key exists and must not hinder
// the section that follows.
const std::vector<KeyCase> kKeys = {
    {"section itself", "[HKEY_LOCAL_MACHINE\\A\\B]\n", "HKEY_LOCAL_MACHINE\\A\\B", true},
    {"key above a section", "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n", "HKEY_LOCAL_MACHINE\\A\\B", true},
    {"root of a section", "[HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE", true},
    {"letter case ignored", "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft]\n", "hkey_local_machine\\SOFTWARE\\javasoft", true},
    {"key below a section", "[HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE\\A\\B", false},
    {"prefix of a key name", "[HKEY_LOCAL_MACHINE\\AB]\n", "HKEY_LOCAL_MACHINE\\A", false},
    {"blank inside a key name", "[HKEY_LOCAL_MACHINE\\Java Runtime Environment]\n",
     "HKEY_LOCAL_MACHINE\\Java Runtime Environment", true},
    {"trailing backslash dropped", "[HKEY_LOCAL_MACHINE\\A\\]\n", "HKEY_LOCAL_MACHINE\\A", true},
    {"empty component refused", "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", "HKEY_LOCAL_MACHINE\\A", false},
    {"section without its bracket", "[HKEY_LOCAL_MACHINE\\A\n", "HKEY_LOCAL_MACHINE\\A", false},
    {"deleted key", "[HKEY_LOCAL_MACHINE\\A\\B]\n[-HKEY_LOCAL_MACHINE\\A\\B]\n", "HKEY_LOCAL_MACHINE\\A\\B", false},
    {"parent of a deleted key stays", "[HKEY_LOCAL_MACHINE\\A\\B]\n[-HKEY_LOCAL_MACHINE\\A\\B]\n",
     "HKEY_LOCAL_MACHINE\\A", true},
    {"subkey of a deleted key goes", "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n[-hkey_local_machine\\a\\b]\n",
     "HKEY_LOCAL_MACHINE\\A\\B\\C", false},
    {"sibling with a longer name stays", "[HKEY_LOCAL_MACHINE\\A\\BC]\n[-HKEY_LOCAL_MACHINE\\A\\B]\n",
     "HKEY_LOCAL_MACHINE\\A\\BC", true},
    {"key made again after deletion", "[-HKEY_LOCAL_MACHINE\\A]\n[HKEY_LOCAL_MACHINE\\A]\n", "HKEY_LOCAL_MACHINE\\A",
     true},
};

TEST(Regedit4Reader, KeysFromSections) {
    for (const KeyCase& testCase : kKeys) {
        Parsed document("REGEDIT4\n" + testCase.sections);
        EXPECT_EQ(FindRegistryKey(document, testCase.path) != nullptr, testCase.exists) << testCase.what;
    }
}

// A is opened twice in different letter case with B between, so "One" and "Two" must meet in one
// key while "Other" stays in B. Gone is filled, deleted and opened again, with "Stray" placed
// right after the deletion.
TEST(Regedit4Reader, SectionsOfOneKeyMergeAndDeletionDropsValues) {
    Parsed document(
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"One\"=\"1\"\n[HKEY_LOCAL_MACHINE\\B]\n\"Other\"=\"x\"\n"
        "[hkey_local_machine\\a]\n\"Two\"=\"2\"\n"
        "[HKEY_LOCAL_MACHINE\\Gone]\n\"Lost\"=\"x\"\n[-HKEY_LOCAL_MACHINE\\Gone]\n\"Stray\"=\"x\"\n"
        "[HKEY_LOCAL_MACHINE\\Gone]\n");
    const RegistryKeyRecord* merged = FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\A");
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(FindRegistryValue(*merged, "One"), nullptr);
    EXPECT_NE(FindRegistryValue(*merged, "Two"), nullptr);
    EXPECT_EQ(FindRegistryValue(*merged, "Other"), nullptr);
    // A key deleted and made again starts empty; the value after the
    // deletion belonged to no key.
    const RegistryKeyRecord* again = FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\Gone");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->valueCount, 0u);
}

// Goes further than finding the key: the value under such a section must be reachable by the path
// without the backslash.
TEST(Regedit4Reader, SectionWithATrailingBackslashIsTheKeyItself) {
    Parsed document("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Test\\]\n\"Home\"=\"x\"\n");
    EXPECT_NE(ValueIn(document, "Home"), nullptr);
}

TEST(Regedit4Reader, ValuesBeforeAnySectionBelongToNoKey) {
    Parsed document("REGEDIT4\n\"Home\"=\"x\"\n[HKEY_LOCAL_MACHINE\\A]\n");
    const RegistryKeyRecord* key = FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\A");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->valueCount, 0u);
    // The result is used without a null check because A was found above, and a key exists only
    // together with the keys above it.
    EXPECT_EQ(FindRegistryKey(document, "HKEY_LOCAL_MACHINE")->valueCount, 0u);
}

// The line ="x" has neither a quoted name nor @, so it must not be taken for the default value;
// the count of one below would reveal it.
TEST(Regedit4Reader, OtherLinesArePassedOver) {
    Parsed document(
        FileWithBody("; a comment\n\njunk line\n=\"x\"\n\"Home\"=\"x\"\n"));
    const RegistryKeyRecord* key = FindRegistryKey(document, kKey);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->valueCount, 1u);
    EXPECT_EQ(TextOf(key->values[0].name), "Home");
}

// The deletion spells the name "two" to match "Two", and "Five" is added after it. Four values
// less one plus one leaves four, and the new one must go to the end rather than into the gap.
TEST(Regedit4Reader, DeletingAValueKeepsTheOthersAndTheirOrder) {
    Parsed document(FileWithBody("\"One\"=\"1\"\n\"Two\"=hex:02\n\"Three\"=dword:3\n\"Four\"=\"4\"\n\"two\"=-\n"
                                 "\"Five\"=\"5\"\n"));
    const RegistryKeyRecord* key = FindRegistryKey(document, kKey);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->valueCount, 4u);
    const char* names[] = {"One", "Three", "Four", "Five"};
    const Bytes data[] = {{'1', 0}, {3, 0, 0, 0}, {'4', 0}, {'5', 0}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(TextOf(key->values[i].name), names[i]);
        EXPECT_EQ(BytesOf(key->values[i].data), data[i]) << names[i];
    }
}

// Five keys are made: the root, A, B, C and D. Deleting B takes C with it and leaves three.
TEST(Regedit4Reader, DeletingAKeyKeepsTheOtherKeysWithTheirValues) {
    Parsed document("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"V\"=\"a\"\n[HKEY_LOCAL_MACHINE\\B\\C]\n\"V\"=\"c\"\n"
                    "[HKEY_LOCAL_MACHINE\\D]\n\"V\"=\"d\"\n[-HKEY_LOCAL_MACHINE\\B]\n");
    const RegistryDocument& keys = document;
    ASSERT_EQ(keys.keyCount, 3u);  // HKEY_LOCAL_MACHINE, A and D
    const struct {
        const char* path;
        Bytes data;
    } kept[] = {{"HKEY_LOCAL_MACHINE\\A", {'a', 0}}, {"HKEY_LOCAL_MACHINE\\D", {'d', 0}}};
    // D was made fifth but now lies among three keys, so finding it shows that the index follows
    // the keys when they move.
    for (const auto& expected : kept) {
        const RegistryKeyRecord* key = FindRegistryKey(document, expected.path);
        ASSERT_NE(key, nullptr) << expected.path;
        const RegistryValueRecord* value = FindRegistryValue(*key, "V");
        ASSERT_NE(value, nullptr) << expected.path;
        EXPECT_EQ(BytesOf(value->data), expected.data) << expected.path;
    }
}

// The name is joined from pieces because a std::string built from one literal would end at the
// zero.
TEST(Regedit4Reader, ARawZeroByteIsPartOfAName) {
    std::string body = std::string("\"Ho") + '\0' + "me\"=\"x\"\n";
    Parsed document(FileWithBody(body));
    const RegistryKeyRecord* key = FindRegistryKey(document, kKey);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->valueCount, 1u);
    EXPECT_EQ(TextOf(key->values[0].name), std::string("Ho") + '\0' + "me");
    // Asked for by a C text, the name ends at its zero, so it is not found.
    EXPECT_EQ(FindRegistryValue(*key, "Ho"), nullptr);
}

// "Home" holds seven counted bytes, its own ending zero included, and one more zero at index 7.
// "Bin" holds 41 and 42 with a zero at index 2 that the file never listed.
TEST(Regedit4Reader, StoredTextsEndInAnUncountedZero) {
    Parsed document(FileWithBody("\"Home\"=\"C:\\\\jre\"\n\"Bin\"=hex:41,42\n"));
    const RegistryKeyRecord* key = FindRegistryKey(document, kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key->name.bytes, "Test");
    for (const RegistryValueRecord* value : {FindRegistryValue(*key, "Home"), FindRegistryValue(*key, "Bin")}) {
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->name.bytes[value->name.length], '\0');
        EXPECT_EQ(value->data.bytes[value->data.length], '\0');
    }
}

/// The full path of a key, as the document composes it.
std::string PathOf(const RegistryDocument& document, const RegistryKeyRecord* key) {
    // The index is the distance from the start of the array, so `key` must be a non-null pointer
    // into this same document.
    RegistryBytes path = ComposeRegistryKeyPath(document, static_cast<size_t>(key - document.keys));
    std::string text(path.bytes, path.length);
    // The composed path is a block of its own that the caller must free; the text was copied out
    // first.
    std::free(path.bytes);
    return text;
}

// The second section makes only Other, because its first two components match existing keys
// despite their letter case. That gives six keys, with JavaSoft and Other both under index 1, and
// X under the second root at index 4.
TEST(Regedit4Reader, KeysHoldTheirOwnNameAndTheKeyAboveThem) {
    Parsed parsed("REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\JavaSoft]\n[hkey_local_machine\\SOFTWARE\\Other]\n"
                  "[HKEY_CURRENT_USER\\X]\n");
    const RegistryDocument& document = parsed;
    ASSERT_EQ(document.keyCount, 6u);
    const char* names[] = {"HKEY_LOCAL_MACHINE", "Software", "JavaSoft", "Other", "HKEY_CURRENT_USER", "X"};
    const size_t parents[] = {kNoRegistryItem, 0, 1, 1, kNoRegistryItem, 4};
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(TextOf(document.keys[i].name), names[i]);
        EXPECT_EQ(document.keys[i].parent, parents[i]) << names[i];
    }
    // The spelling of a path is that of the section that made each key.
    EXPECT_EQ(PathOf(document, FindRegistryKey(document, "hkey_local_machine\\software\\other")),
              "HKEY_LOCAL_MACHINE\\Software\\Other");
    // Lookups are stricter than section lines: a trailing backslash is dropped in a section but
    // makes a lookup fail.
    EXPECT_EQ(FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\\\Software"), nullptr);
    EXPECT_EQ(FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\Software\\"), nullptr);
    EXPECT_EQ(FindRegistryKey(document, ""), nullptr);
}

// Many keys and values, many of them deleted and made again: the indexes
// grow and close up, and every key and value stays where a lookup finds it.
TEST(Regedit4Reader, ManyKeysAndValuesWithDeletionsAllStayFound) {
    std::string text = "REGEDIT4\n";
    constexpr int kCount = 3000;
    for (int i = 0; i < kCount; i++) {
        // Each section makes two keys, K<i> and Below, and puts the value in the lower one, so
        // that deleting K<i> has to reach it.
        text += "[HKEY_LOCAL_MACHINE\\Keys\\K" + std::to_string(i) + "\\Below]\n\"V\"=\"" + std::to_string(i) + "\"\n";
    }
    // Removes K0, K3, K6 and so on, 1000 keys with their subkeys, spelled in lower case so that
    // matching must fold letters.
    for (int i = 0; i < kCount; i += 3) text += "[-hkey_local_machine\\keys\\k" + std::to_string(i) + "]\n";
    text += "[HKEY_LOCAL_MACHINE\\Values]\n";
    for (int i = 0; i < kCount; i++) text += "\"N" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
    // Deletes the even numbers and leaves 1500 values, N1, N3, N5 and so on.
    for (int i = 0; i < kCount; i += 2) text += "\"n" + std::to_string(i) + "\"=-\n";
    // K3 is already gone, as 3 is a multiple of 3, so this deletion finds no key; the section then
    // makes K3 afresh without Below.
    text += "[-HKEY_LOCAL_MACHINE\\Keys\\K3]\n[HKEY_LOCAL_MACHINE\\Keys\\K3]\n\"Again\"=\"yes\"\n";
    Parsed parsed(text);
    const RegistryDocument& document = parsed;

    for (int i = 0; i < kCount; i++) {
        std::string key = "HKEY_LOCAL_MACHINE\\Keys\\K" + std::to_string(i);
        const RegistryKeyRecord* below = FindRegistryKey(document, (key + "\\Below").c_str());
        bool kept = i % 3 != 0;
        ASSERT_EQ(below != nullptr, kept) << key;
        if (kept) {
            const RegistryValueRecord* value = FindRegistryValue(*below, "v");
            ASSERT_NE(value, nullptr) << key;
            // The stored string counts its zero: for i = 17 the data is three bytes, '1', '7' and
            // 0.
            EXPECT_EQ(TextOf(value->data), std::to_string(i) + std::string(1, '\0')) << key;
            // Composing the path follows the parent links, which must still be right after
            // deletions have shifted the keys.
            EXPECT_EQ(PathOf(document, below), key + "\\Below");
        }
    }
    const RegistryKeyRecord* again = FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\Keys\\K3");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->valueCount, 1u);
    EXPECT_EQ(FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\Keys\\K3\\Below"), nullptr);
    // Every key comes after the key above it.
    for (size_t i = 0; i < document.keyCount; i++) {
        // Root keys hold kNoRegistryItem, the largest size_t, which could never be less than i.
        if (document.keys[i].parent != kNoRegistryItem) {
            EXPECT_LT(document.keys[i].parent, i);
        }
    }

    const RegistryKeyRecord* values = FindRegistryKey(document, "HKEY_LOCAL_MACHINE\\Values");
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->valueCount, static_cast<size_t>(kCount / 2));
    for (int i = 0; i < kCount; i++) {
        std::string name = "N" + std::to_string(i);
        const RegistryValueRecord* value = FindRegistryValue(*values, name.c_str());
        ASSERT_EQ(value != nullptr, i % 2 == 1) << name;
        // The values left keep their order.
        if (value != nullptr) {
            // The deletions leave no gaps: N5 comes after N1 and N3, so it stands at 2, which is 5
            // / 2 in whole numbers.
            EXPECT_EQ(value - values->values, i / 2) << name;
        }
    }
}

TEST(Regedit4Reader, NamesCompareWithoutLetterCase) {
    EXPECT_TRUE(NamesEqual("JavaHome", "JAVAHOME"));
    EXPECT_TRUE(NamesEqual("", ""));
    EXPECT_FALSE(NamesEqual("JavaHome", "JavaHom"));
    EXPECT_FALSE(NamesEqual("1.4", "1.4 "));
    // These two differ by the same single bit as a capital and its small letter, so folding by
    // that bit without checking for letters would make them equal.
    EXPECT_FALSE(NamesEqual("[", "{"));  // only letters fold
    // Called with lengths because strlen would give 1 for both and hide the difference in the
    // third byte.
    EXPECT_FALSE(RegistryNamesEqual("a\0b", 3, "a\0c", 3));  // the whole length counts
}

}  // namespace
