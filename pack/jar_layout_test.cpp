/*
 * Builds small ZIPs byte by byte and checks what JarToAppend returns or refuses. Zip writes local
 * headers, the central directory, optional ZIP64 records and the end record in file order, so a
 * test can reach a field by counting back from the end. The refusal cases patch one such field, or
 * add a byte, and compare the whole message through MessageOf.
 */
#include "pack/jar_layout.h"

#include <gtest/gtest.h>

#include "pack/pack_test_support.h"

namespace {

// A ZIP of `count` stored, empty entries with the comment given, and, with
// `zip64`, the ZIP64 end record and locator that writers add past 65,535
// entries (the end record then counts 0xFFFF).
Bytes Zip(uint32_t count, bool zip64, const std::string& comment = "") {
    Bytes zip;
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < count; i++) {
        offsets.push_back(static_cast<uint32_t>(zip.size()));
        Append32(&zip, 0x04034b50);
        // Leaves the fields up to the name length at zero. With the two lengths and the one-letter
        // name an entry takes 31 bytes here and 47 in the central directory.
        zip.resize(zip.size() + 22, 0);
        Append16(&zip, 1);
        Append16(&zip, 0);
        zip.push_back('a');
    }
    uint32_t central = static_cast<uint32_t>(zip.size());
    for (uint32_t offset : offsets) {
        Append32(&zip, 0x02014b50);
        zip.resize(zip.size() + 24, 0);
        Append16(&zip, 1);  // name length
        zip.resize(zip.size() + 12, 0);
        Append32(&zip, offset);
        zip.push_back('a');
    }
    uint32_t centralSize = static_cast<uint32_t>(zip.size()) - central;
    if (zip64) {
        uint32_t record = static_cast<uint32_t>(zip.size());
        Append32(&zip, 0x06064b50);
        // The record's size leaves out its signature and this 8-byte size field: 56 - 12 = 44.
        Append32(&zip, 44);
        Append32(&zip, 0);
        Append16(&zip, 45);
        Append16(&zip, 45);
        Append32(&zip, 0);
        Append32(&zip, 0);
        // Each value is the low half of a 64-bit field; the zero after it is the high half.
        for (uint32_t value : {count, count, centralSize, central}) {
            Append32(&zip, value);
            Append32(&zip, 0);
        }
        Append32(&zip, 0x07064b50);
        Append32(&zip, 0);
        Append32(&zip, record);
        Append32(&zip, 0);
        Append32(&zip, 1);
    }
    Append32(&zip, 0x06054b50);
    Append32(&zip, 0);
    // Without `zip64` the cast keeps the count modulo 65,536, so 70,000 is written as 4,464, just
    // what JarToAppend puts in the end record of a converted JAR.
    uint16_t shown = zip64 ? 0xFFFF : static_cast<uint16_t>(count);
    Append16(&zip, shown);
    Append16(&zip, shown);
    Append32(&zip, centralSize);
    Append32(&zip, central);
    Append16(&zip, static_cast<uint16_t>(comment.size()));
    zip.insert(zip.end(), comment.begin(), comment.end());
    return zip;
}

std::string MessageOf(const Bytes& jar) {
    return PackErrorMessage([&] { JarToAppend(jar, "app.jar"); });
}

}  // namespace

TEST(JarToAppend, PlainJarIsAppendedByteForByte) {
    // The empty ZIP has no headers, so it passes only because the signature check is skipped for a
    // count of 0.
    for (const Bytes& jar : {Zip(3, false), Zip(3, false, "a comment"), Zip(0, false)}) {
        EXPECT_EQ(JarToAppend(jar, "app.jar"), jar);
    }
}

TEST(JarToAppend, Zip64JarLosesItsZip64RecordsAndCountsItsEntriesModulo65536) {
    Bytes jar = Zip(70000, true, "kept");
    Bytes appended = JarToAppend(jar, "app.jar");
    Bytes plain = Zip(70000, false, "kept");  // the same entries with a plain end record
    // The ZIP64 end record takes 56 bytes and its locator 20.
    ASSERT_EQ(appended.size(), jar.size() - 76);
    ByteReader reader(appended, "appended");
    // Steps back over the 4-byte comment "kept" and the 22-byte end record.
    size_t end = appended.size() - 22 - 4;
    EXPECT_EQ(reader.u32(end), 0x06054b50u);
    EXPECT_EQ(reader.u16(end + 8), 70000 % 65536);
    EXPECT_EQ(reader.u16(end + 10), 70000 % 65536);
    EXPECT_EQ(appended, plain);
}

TEST(JarToAppend, WhatIsNoZipIsRefusedWithItsReason) {
    Bytes trailing = Zip(2, false);
    trailing.push_back('x');
    Bytes centralOutside = Zip(2, false);
    // Six bytes before the end of a ZIP without comment is offset 16 of its end record, the
    // central directory's offset.
    Put32(&centralOutside, centralOutside.size() - 6, 1000000);
    Bytes noCentral = Zip(2, false);
    // An offset of 1 is within range, but puts the first entry at byte 61, where no local header
    // starts.
    Put32(&noCentral, noCentral.size() - 6, 1);
    Bytes badLocator = Zip(2, true);
    // Offset 8 of the 20-byte locator, which holds the position of the ZIP64 end record; nothing
    // at byte 3 has its signature.
    Put32(&badLocator, badLocator.size() - 22 - 12, 3);
    Bytes split = Zip(2, false);
    // Offset 4 of the end record, the number of this disk.
    Put16(&split, split.size() - 18, 1);
    struct Case {
        Bytes jar;
        const char* message;
    } cases[] = {
        {{}, "app.jar is not a JAR (no ZIP end record at its end)"},
        {Bytes(100, 'x'), "app.jar is not a JAR (no ZIP end record at its end)"},
        {trailing, "app.jar is not a JAR (no ZIP end record at its end)"},
        {centralOutside, "app.jar is not a JAR (its central directory lies outside the file)"},
        {noCentral, "app.jar is not a JAR (no central directory where its end record says)"},
        {badLocator, "app.jar is not a JAR (its ZIP64 end record is not where its locator says)"},
        {split, "app.jar is not a JAR (a ZIP split over several disks)"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageOf(c.jar), c.message);
}
