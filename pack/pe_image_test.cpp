#include "pack/pe_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "pack/pack_test_support.h"

namespace {

// A small PE32 executable: a resource section holding a manifest, and the
// base relocations after it (the fuzz seed of the PE reader).
Bytes CorpusFile(const char* name) {
    std::ifstream file(std::string(JLAUNCH_SOURCE_DIR "/tests/fuzz/corpus/pack_pe/") + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes SmallLauncher() { return CorpusFile("small-launcher.exe"); }

Resource Make(ResourceName type, ResourceName name, uint16_t language, size_t size, uint8_t fill) {
    return Resource{std::move(type), std::move(name), language, 0, Bytes(size, fill)};
}

std::string MessageOf(const Bytes& file) {
    return PackErrorMessage([&] {
        PeImage image = ReadPeImage(file, "app.exe");
        ReplaceResources(file, image, ReadResources(file, image, "app.exe"), "app.exe");
    });
}

}  // namespace

TEST(PeImage, ResourcesAreReadAsTheTreeHoldsThem) {
    Bytes file = SmallLauncher();
    ASSERT_FALSE(file.empty());
    PeImage image = ReadPeImage(file, "app.exe");
    EXPECT_FALSE(image.is64);
    EXPECT_EQ(image.subsystem, 3);
    ASSERT_EQ(image.sections.size(), 2u);
    std::vector<Resource> resources = ReadResources(file, image, "app.exe");
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_TRUE(resources[0].type == ResourceName::Id(kResourceManifest));
    EXPECT_TRUE(resources[0].name == ResourceName::Id(1));
    EXPECT_EQ(std::string(resources[0].data.begin(), resources[0].data.begin() + 10), "<assembly>");
}

TEST(PeImage, NewResourceSectionMovesTheRelocationsAndUpdatesTheHeaders) {
    Bytes file = SmallLauncher();
    PeImage image = ReadPeImage(file, "app.exe");
    std::vector<Resource> resources = ReadResources(file, image, "app.exe");
    resources.push_back(Make(ResourceName::Id(kResourceData), ResourceName::Id(7), 0, 10, 'b'));
    resources.push_back(Make(ResourceName::Id(kResourceData), ResourceName::Text(u"JLAUNCH_ROWS"), 0, 5000, 'r'));
    resources.push_back(Make(ResourceName::Id(kResourceIcon), ResourceName::Id(1), 0, 3, 'i'));
    Bytes rebuilt = ReplaceResources(file, image, resources, "app.exe");

    PeImage again = ReadPeImage(rebuilt, "rebuilt.exe");
    const PeSection& resourceSection = again.sections[0];
    const PeSection& relocations = again.sections[1];
    EXPECT_EQ(resourceSection.virtualAddress, 0x1000u);
    EXPECT_GT(resourceSection.virtualSize, 5000u);
    EXPECT_EQ(resourceSection.rawSize % 0x200, 0u);
    EXPECT_EQ(relocations.virtualAddress, 0x3000u);  // past the grown resources, on a page boundary
    EXPECT_EQ(relocations.rawOffset, resourceSection.rawOffset + resourceSection.rawSize);
    EXPECT_EQ(again.directoryAddress(rebuilt, kDirectoryRelocations), 0x3000u);
    EXPECT_EQ(again.directorySize(rebuilt, kDirectoryResources), resourceSection.virtualSize);
    EXPECT_EQ(ByteReader(rebuilt, "").u32(again.optionalHeaderOffset + 56), 0x4000u);  // SizeOfImage
    EXPECT_EQ(Bytes(rebuilt.begin() + relocations.rawOffset, rebuilt.begin() + relocations.rawOffset + 0x200),
              Bytes(file.begin() + 0x400, file.begin() + 0x600));

    // Read back sorted as Windows searches: by type, named entries before numbered ones.
    std::vector<Resource> read = ReadResources(rebuilt, again, "rebuilt.exe");
    ASSERT_EQ(read.size(), 4u);
    EXPECT_TRUE(read[0].type == ResourceName::Id(kResourceIcon));
    EXPECT_TRUE(read[1].name == ResourceName::Text(u"JLAUNCH_ROWS"));
    EXPECT_EQ(read[1].data, Bytes(5000, 'r'));
    EXPECT_TRUE(read[2].name == ResourceName::Id(7));
    EXPECT_TRUE(read[3].type == ResourceName::Id(kResourceManifest));
    EXPECT_EQ(read[3].data, resources[0].data);
}

TEST(PeImage, ChecksumIsTheSumOfTheFileWithoutItsField) {
    Bytes file = SmallLauncher();
    PeImage image = ReadPeImage(file, "app.exe");
    UpdatePeChecksum(&file, image);
    uint32_t first = ByteReader(file, "").u32(image.optionalHeaderOffset + 64);
    EXPECT_NE(first, 0u);
    UpdatePeChecksum(&file, image);
    EXPECT_EQ(ByteReader(file, "").u32(image.optionalHeaderOffset + 64), first);  // the field itself does not count
    file[0x300] ^= 1;
    UpdatePeChecksum(&file, image);
    EXPECT_NE(ByteReader(file, "").u32(image.optionalHeaderOffset + 64), first);
}

TEST(PeImage, DamagedOrForeignExecutablesAreRefused) {
    Bytes wrongMachine = SmallLauncher();
    Put16(&wrongMachine, 68, 0x01c4);  // ARM
    Bytes sectionAfter = SmallLauncher();
    Put32(&sectionAfter, 0xB8 + 5 * 8, 0);  // the relocations no longer named by their directory
    Bytes cutSection = SmallLauncher();
    cutSection.resize(0x500);
    Bytes loop = SmallLauncher();
    Put32(&loop, 0x200 + 20, 0x80000000u);  // the type's names are the root again
    EXPECT_EQ(MessageOf({'M', 'Z'}), "app.exe: not a Windows executable");
    EXPECT_EQ(MessageOf(wrongMachine), "app.exe: not an x86 or x64 Windows executable");
    EXPECT_EQ(MessageOf(sectionAfter), "app.exe: a section other than the base relocations follows its resources");
    EXPECT_EQ(MessageOf(cutSection), "app.exe: a damaged Windows executable (a section runs past the end of the file)");
    EXPECT_EQ(MessageOf(loop), "app.exe: a damaged Windows executable (a resource directory that contains itself)");
    // A section before the resources whose data run on over them (found by the fuzzer).
    Bytes overlap = CorpusFile("section-over-the-resources.exe");
    ASSERT_EQ(overlap.size(), 1024u);
    EXPECT_EQ(MessageOf(overlap), "app.exe: its sections' data are not in address order");
    // A section whose end lies past 4 GiB of addresses, before the resources
    // in the table and over their data (found by the fuzzer): its end does
    // not wrap round to a small address.
    Bytes wrapping = CorpusFile("section-ending-past-4-gib.exe");
    ASSERT_EQ(wrapping.size(), 1024u);
    EXPECT_EQ(MessageOf(wrapping), "app.exe: a damaged Windows executable (its sections are not in address order)");
}
