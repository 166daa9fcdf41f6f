/*
 * Builds small ZIP archives byte by byte in memory and checks what the JAR reader and the manifest
 * parser make of them. `MakeZip` turns a list of `TestEntry` into one string, which the tests then
 * prefix, extend, cut or damage before handing it to `Read`. `Read` folds success and failure into
 * a single string, so one comparison covers both. One test goes through a real file instead. The
 * manifest tests keep their text in a local string for as long as the attributes are used, because
 * the parser makes names and values inside that text.
 */
#include "packaging/jar_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

// Low byte first, as ZIP stores its numbers; bits above the sixteenth are dropped. `Put32` and
// `Put64` build on this, so 0x04034b50 comes out as the bytes 50 4B 03 04, which read "PK\3\4".
void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put64(std::string& out, uint64_t value) {
    Put32(out, static_cast<uint32_t>(value));
    Put32(out, static_cast<uint32_t>(value >> 32));
}

std::string RawDeflate(const std::string& data) {
    z_stream stream = {};
    // Negative window bits make zlib write a bare deflate stream, without its own header and
    // checksum, which is the form ZIP entries hold.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // `deflateBound` gives room for the worst case, so the single `Z_FINISH` call below can
    // complete; the string is then cut to the bytes really produced.
    std::string out(deflateBound(&stream, data.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The fields are filled by position from brace lists. `deflated` decides how the data is written,
// while `method` changes only the number in the headers: {"bzip2", "other", false, 0, 12} holds
// plain bytes labelled as method 12.
struct TestEntry {
    std::string name;
    std::string data;
    bool deflated = true;
    uint16_t flags = 0;
    uint16_t method = 0xFFFF;   // other than stored or deflated, when set
};

// Makes a ZIP as JAR tools do: local headers with the data, the central
// directory, the end record; in ZIP64 form (every 32-bit field at its
// maximum, the values in ZIP64 records) when asked.
std::string MakeZip(const std::vector<TestEntry>& entries, bool zip64 = false, const std::string& comment = "") {
    std::string zip;
    // Collected apart from the local headers, because each directory record needs its entry's
    // offset and the whole directory follows the last entry's data.
    std::string directory;
    for (const TestEntry& entry : entries) {
        std::string stored = entry.deflated ? RawDeflate(entry.data) : entry.data;
        // Taken over the uncompressed data, as ZIP requires, whichever way the entry is stored.
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        uint16_t method = entry.method != 0xFFFF ? entry.method : entry.deflated ? 8 : 0;
        // Counted from the ZIP's own start and taken before the local header is added. Tests that
        // put bytes in front leave these offsets as they are, which is how an appended JAR looks.
        uint64_t offset = zip.size();
        Put32(zip, 0x04034b50);
        Put16(zip, 20);
        Put16(zip, entry.flags);
        Put16(zip, method);
        Put32(zip, 0);
        Put32(zip, crc);
        Put32(zip, static_cast<uint32_t>(stored.size()));
        Put32(zip, static_cast<uint32_t>(entry.data.size()));
        Put16(zip, static_cast<unsigned>(entry.name.size()));
        // Three extra bytes, "abc", stand in the local header only. The directory record gives a
        // different extra length (0, or 28 in ZIP64 form), so a reader must use the local header's
        // lengths to find the data: at 30 + name length + 3 from the header.
        Put16(zip, 3);
        zip += entry.name + "abc" + stored;

        std::string extra;
        if (zip64) {
            // The ZIP64 extra field: its id, 24 bytes of content, then three 64-bit values. The
            // uncompressed size comes first here, while the 32-bit fields of the record put the
            // compressed size first.
            Put16(extra, 1);
            Put16(extra, 24);
            Put64(extra, entry.data.size());
            Put64(extra, stored.size());
            Put64(extra, offset);
        }
        Put32(directory, 0x02014b50);
        Put16(directory, 45);
        Put16(directory, 45);
        Put16(directory, entry.flags);
        Put16(directory, method);
        Put32(directory, 0);
        Put32(directory, crc);
        Put32(directory, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(stored.size()));
        Put32(directory, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(entry.data.size()));
        Put16(directory, static_cast<unsigned>(entry.name.size()));
        Put16(directory, static_cast<unsigned>(extra.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offset));
        directory += entry.name + extra;
    }
    uint64_t directoryOffset = zip.size();
    zip += directory;
    if (zip64) {
        uint64_t recordOffset = zip.size();
        Put32(zip, 0x06064b50);
        // The record's length without its signature and this field: 2 + 2 + 4 + 4 and four 8-byte
        // values make 44.
        Put64(zip, 44);
        Put16(zip, 45);
        Put16(zip, 45);
        Put32(zip, 0);
        Put32(zip, 0);
        Put64(zip, entries.size());
        Put64(zip, entries.size());
        Put64(zip, directory.size());
        Put64(zip, directoryOffset);
        // The locator stands directly before the end record and leads to the ZIP64 record; its
        // offset too counts from the ZIP's own start.
        Put32(zip, 0x07064b50);
        Put32(zip, 0);
        Put64(zip, recordOffset);
        Put32(zip, 1);
    }
    // The end record is 22 bytes before its comment, with the two entry counts at offset 8. Other
    // tests cut or patch the archive by these numbers.
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, zip64 ? 0xFFFF : static_cast<unsigned>(entries.size()));
    Put16(zip, zip64 ? 0xFFFF : static_cast<unsigned>(entries.size()));
    Put32(zip, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(directory.size()));
    Put32(zip, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(directoryOffset));
    Put16(zip, static_cast<unsigned>(comment.size()));
    zip += comment;
    return zip;
}

const std::string kManifest = "Manifest-Version: 1.0\r\nMain-Class: app.Main\r\nAdd-Opens: java.base/java.lang\r\n\r\n";

// A folder entry without data, two deflated entries and one stored, so that both ways of reading
// and the empty case are covered. Each call builds the same list, so a test can compare an archive
// with a fresh one.
std::vector<TestEntry> JarEntries() {
    return {{"META-INF/", ""}, {"META-INF/MANIFEST.MF", kManifest}, {"app/Main.class", std::string(5000, 'c')},
            {"splash.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x01'), false}};
}

// The entry's bytes, or the failure's reason after "failed: ".
std::string Read(const std::string& zip, const char* name, size_t limit = 1u << 20, JarReadResult* result = nullptr) {
    // Left unset, so its fields are looked at only after the result is known to be `Read`.
    JarEntryBytes entry;
    JarReadOutcome outcome = ReadArchiveEntryInMemory(reinterpret_cast<const unsigned char*>(zip.data()), zip.size(),
                                                      name, limit, &entry);
    // Set before the early return, so that a caller gets the result of a failure as well.
    if (result != nullptr) *result = outcome.result;
    if (outcome.result != JarReadResult::Read) return std::string("failed: ") + JarReadResultText(outcome.result);
    EXPECT_EQ(entry.bytes[entry.length], 0) << "the bytes are terminated";
    // Built with the length, not up to the first zero byte, so zeros within an entry would be
    // compared too.
    std::string bytes(reinterpret_cast<const char*>(entry.bytes), entry.length);
    std::free(entry.bytes);
    return bytes;
}

// Each entry reads back, from a plain JAR, one after other bytes (a JAR
// appended to the launcher), one followed by a comment or by bytes after
// its end (a certificate table), and the same in ZIP64 form.
TEST(JarArchive, ReadsEntriesOfEveryLayout) {
    // The sizes are chosen for the search limit. A comment of 65,535 bytes puts the end record's
    // start exactly 22 + 65,535 = 65,557 bytes from the end, the farthest place searched. The
    // 4,096 trailing zeros are not counted in the comment length, so there the record does not end
    // the file.
    const struct {
        const char* layout;
        std::string zip;
    } layouts[] = {
        {"plain", MakeZip(JarEntries())},
        {"appended to a launcher", std::string(70000, 'L') + MakeZip(JarEntries())},
        {"with a comment", MakeZip(JarEntries(), false, std::string(65535, '#'))},
        {"followed by a certificate table", MakeZip(JarEntries()) + std::string(4096, '\0')},
        {"zip64", MakeZip(JarEntries(), true)},
        {"zip64 appended to a launcher", std::string(1000, 'L') + MakeZip(JarEntries(), true)},
    };
    for (const auto& layout : layouts) {
        // The folder entry must come back as an empty string, which differs from the "failed: "
        // text, so an empty entry is told apart from an absent one.
        for (const TestEntry& entry : JarEntries()) {
            EXPECT_EQ(Read(layout.zip, entry.name.c_str()), entry.data) << layout.layout << ": " << entry.name;
        }
        JarReadResult result;
        // Differs from a present name only in letter case: entry names match exactly, unlike
        // manifest attribute names.
        EXPECT_EQ(Read(layout.zip, "META-INF/manifest.mf", 1u << 20, &result), "failed: no such entry")
            << layout.layout;
        EXPECT_EQ(result, JarReadResult::NoSuchEntry);
    }
}

// The directory is read to its end, not to the count of the end record: a
// ZIP64 JAR appended by the pack command keeps only its count modulo 65,536
// there, 0 for 65,536 entries.
TEST(JarArchive, ReadsEveryEntryWhateverCountTheEndRecordGives) {
    std::string zip = MakeZip(JarEntries());
    // The archive has no comment, so the end record is its last 22 bytes. The four bytes at offset
    // 8 are both counts, on this disk and in total, and are zeroed together while four entries
    // remain.
    const size_t countsAt = zip.size() - 22 + 8;
    zip.replace(countsAt, 4, std::string(4, '\0'));
    for (const TestEntry& entry : JarEntries()) {
        EXPECT_EQ(Read(zip, entry.name.c_str()), entry.data) << entry.name;
    }
}

// Each failure is told by its result and its reason.
TEST(JarArchive, TellsWhyAnEntryCannotBeRead) {
    // The last two entries hold plain bytes; only the flag bit 1 and the method number 12 in their
    // headers call for the refusal.
    std::vector<TestEntry> entries = {{"deflated", std::string(100, 'd')},
                                      {"stored", "stored bytes", false},
                                      {"encrypted", "secret", false, 1},
                                      {"bzip2", "other", false, 0, 12}};
    std::string zip = MakeZip(entries);
    // With no entries the archive is the end record alone, a valid empty ZIP: any name gives
    // `NoSuchEntry`, not damage.
    std::string record = MakeZip({});
    // Both sides of each limit are tried. An entry of 100 bytes is read at limit 100 and refused
    // at 99. With 65,536 bytes after it, the end record starts 65,558 bytes from the end, one more
    // than the search covers.
    const struct {
        std::string zip;
        const char* name;
        size_t limit;
        JarReadResult result;
        std::string text;
    } cases[] = {
        {zip, "deflated", 100, JarReadResult::Read, std::string(100, 'd')},
        {zip, "deflated", 99, JarReadResult::TooLarge, "failed: entry too large"},
        {zip, "stored", 12, JarReadResult::Read, "stored bytes"},
        {zip, "encrypted", 100, JarReadResult::Unsupported, "failed: unsupported entry"},
        {zip, "bzip2", 100, JarReadResult::Unsupported, "failed: unsupported entry"},
        {"", "any", 100, JarReadResult::NotZip, "failed: not a ZIP file"},
        {"PK\x03\x04 and then nothing", "any", 100, JarReadResult::NotZip,
         "failed: not a ZIP file"},
        // The end record beyond the longest comment's reach is not found.
        {zip + std::string(65536, '\0'), "stored", 100, JarReadResult::NotZip,
         "failed: not a ZIP file"},
        // The central directory cut short: the end record claims more than there is.
        {zip.substr(zip.size() - 22), "stored", 100, JarReadResult::Damaged,
         "failed: damaged ZIP file"},
        {record, "any", 100, JarReadResult::NoSuchEntry, "failed: no such entry"},
    };
    for (const auto& c : cases) {
        JarReadResult result;
        EXPECT_EQ(Read(c.zip, c.name, c.limit, &result), c.text) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// A local header moved away, the data cut short, a directory entry whose
// name runs past the directory: each is damage, not a crash.
TEST(JarArchive, RefusesDamagedRecords) {
    std::string zip = MakeZip({{"a", std::string(1000, 'a')}, {"b", "bee", false}});
    std::string noLocal = zip;
    // Breaks the signature of the first local header, while the directory still points to it.
    noLocal[0] = 'X';
    JarReadResult result;
    EXPECT_EQ(Read(noLocal, "a", 1u << 20, &result), "failed: damaged ZIP file");
    std::string badDirectory = zip;
    size_t directory = badDirectory.find("PK\x01\x02");
    // The field's low byte becomes 127, so the first record would take 46 + 127 = 173 bytes of a
    // directory that has only 2 * 47 = 94. Asking for "b" shows that damage in a record before the
    // wanted one is reported, not skipped.
    badDirectory[directory + 28] = '\x7f';  // the first name's length
    EXPECT_EQ(Read(badDirectory, "b", 1u << 20, &result), "failed: damaged ZIP file");
    EXPECT_EQ(result, JarReadResult::Damaged);
    std::string badData = zip;
    // The data of "a" starts at 34: 30 bytes of header, 1 of name, 3 of extra field. With no
    // CRC-32 check, the damage has to show in the inflating itself.
    badData[34 + 2] ^= 0x5a;  // inside the deflated data of "a"
    std::string text = Read(badData, "a", 1u << 20, &result);
    EXPECT_EQ(result, JarReadResult::Damaged) << text;
}

// From a file: the entries, and the system's reason for a file that cannot be opened.
TEST(JarArchive, ReadsFromFiles) {
    std::filesystem::path folder = MakeTestTempDirectory("jar-archive");
    std::string jar = (folder / "app.jar").string();
    WriteTestFile(jar, std::string(3000, 'L') + MakeZip(JarEntries()));
    JarEntryBytes entry;
    // The limit equals the entry's size, the largest that must still be read, and the 3,000
    // leading bytes check the offsets through a file as well.
    JarReadOutcome outcome = ReadJarEntry(jar.c_str(), "app/Main.class", 5000, &entry);
    // Ends the test on failure, since the bytes below would otherwise be read and freed without
    // having been set.
    ASSERT_EQ(outcome.result, JarReadResult::Read) << JarReadResultText(outcome.result);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(entry.bytes), entry.length), std::string(5000, 'c'));
    std::free(entry.bytes);

    outcome = ReadJarEntry((folder / "missing.jar").string().c_str(), "any", 10, &entry);
    EXPECT_EQ(outcome.result, JarReadResult::CannotOpen);
    EXPECT_STREQ(outcome.reason, "No such file or directory");
    // A folder exists but is no regular file, so it takes another way to `CannotOpen`, with a
    // reason of its own.
    outcome = ReadJarEntry(folder.string().c_str(), "any", 10, &entry);
    EXPECT_EQ(outcome.result, JarReadResult::CannotOpen);
    EXPECT_STREQ(outcome.reason, "not a regular file");

    ManifestAttributes attributes;
    outcome = ReadJarManifest(jar.c_str(), &attributes);
    ASSERT_EQ(outcome.result, JarReadResult::Read);
    EXPECT_STREQ(FindManifestAttribute(attributes, "add-opens"), "java.base/java.lang");
    std::filesystem::remove_all(folder);
}

// The main section's attributes, joined and split as the JAR format says.
TEST(JarManifest, ParsesTheMainSection) {
    // In the continuation case exactly one leading space is dropped and nothing is put in its
    // place: "java.base/java" and ".util" join into one word, while the line with two spaces keeps
    // the second as the separator before "java.desktop/sun.awt".
    const struct {
        const char* what;
        std::string text;
        std::vector<std::pair<std::string, std::string>> attributes;
    } cases[] = {
        {"CR LF", "Manifest-Version: 1.0\r\nMain-Class: a.B\r\n", {{"Manifest-Version", "1.0"}, {"Main-Class", "a.B"}}},
        {"LF, no final line end", "Manifest-Version: 1.0\nMain-Class: a.B", {{"Manifest-Version", "1.0"}, {"Main-Class", "a.B"}}},
        {"CR", "A: 1\rB: 2\r", {{"A", "1"}, {"B", "2"}}},
        {"continuations", "Add-Opens: java.base/java.lang java.base/java\r\n .util\r\n  java.desktop/sun.awt\r\nB: 2\r\n",
         {{"Add-Opens", "java.base/java.lang java.base/java.util java.desktop/sun.awt"}, {"B", "2"}}},
        {"the first empty line ends the main section", "A: 1\n\nName: x\nA: 2\n", {{"A", "1"}}},
        {"an empty value", "A: \nB: 2\n", {{"A", ""}, {"B", "2"}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        ManifestAttributes attributes;
        // A writable copy, because the parser changes the text in place and the cases are const.
        // For the empty case `&text[0]` is the terminator, still a valid address.
        std::string text = c.text;
        ASSERT_TRUE(ParseManifestMainSection(&text[0], text.size(), &attributes)) << c.what;
        std::vector<std::pair<std::string, std::string>> found;
        for (int i = 0; i < attributes.count; i++) found.push_back({attributes.items[i].name, attributes.items[i].value});
        EXPECT_EQ(found, c.attributes) << c.what;
    }
    // In order: a continuation with nothing before it, no colon, no space after the colon, an
    // empty name, and a text that ends at the colon. "A:" fails where "A: " above is an attribute
    // with an empty value.
    for (std::string malformed : {" continued first\n", "NoColon\n", "A:no space\n", ": no name\n", "A:"}) {
        ManifestAttributes attributes;
        std::string text = malformed;
        EXPECT_FALSE(ParseManifestMainSection(&text[0], text.size(), &attributes)) << malformed;
        // A refused text must leave the count at 0, so that a loop over the attributes does
        // nothing.
        EXPECT_EQ(attributes.count, 0);
    }
}

// Lookups in upper and lower case find the same attributes, but the whole name has to match:
// "Main-Clas", one letter short, finds nothing.
TEST(JarManifest, FindsNamesIgnoringLetterCase) {
    std::string text = "Main-Class: a.B\nLauncher-Agent-Class: a.Agent\n";
    ManifestAttributes attributes;
    ASSERT_TRUE(ParseManifestMainSection(&text[0], text.size(), &attributes));
    EXPECT_STREQ(FindManifestAttribute(attributes, "MAIN-CLASS"), "a.B");
    EXPECT_STREQ(FindManifestAttribute(attributes, "launcher-agent-class"), "a.Agent");
    EXPECT_EQ(FindManifestAttribute(attributes, "Main-Clas"), nullptr);
}

// A name given twice has the value written last, as the runtime's own
// reading of the manifest (java.util.jar.Manifest) has it.
TEST(JarManifest, AnAttributeGivenTwiceHasItsLastValue) {
    // The two spellings differ in letter case and still count as one name, so the third line's
    // value wins over the first. `Main-Class` between them keeps its own value.
    std::string text = "Add-Opens: java.base/java.util\nMain-Class: a.B\nadd-opens: java.base/java.lang\n";
    ManifestAttributes attributes;
    ASSERT_TRUE(ParseManifestMainSection(&text[0], text.size(), &attributes));
    EXPECT_STREQ(FindManifestAttribute(attributes, "Add-Opens"), "java.base/java.lang");
    EXPECT_STREQ(FindManifestAttribute(attributes, "Main-Class"), "a.B");
}

}  // namespace
