/*
 * Reads the headers and resource tree of a Windows executable and writes a copy with other
 * resources. ReadPeImage checks the headers and records offsets that the other functions rely on
 * without checking again. ReadResources flattens the tree into a list; ReplaceResources has
 * ResourceSection build a new tree from such a list, puts it in the old section's place and moves
 * the base relocations behind it. A PeImage describes the file it was read from: after a
 * replacement its header offsets still hold, but its section sizes and positions may not.
 * UpdatePeChecksum belongs last, once the bytes are final.
 */
#include "pack/pe_image.h"

#include <algorithm>
#include <map>

#include "pack/pack_error.h"

namespace {

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kCoffHeaderSize = 20;
// Optional header fields, from its start.
constexpr size_t kSizeOfInitializedData = 8;
// These offsets are the same in PE32 and PE32+, since the wider ImageBase of PE32+ takes the room
// of a field that only PE32 has. The directory count further on does differ; ReadPeImage picks its
// offset.
constexpr size_t kSectionAlignment = 32;
constexpr size_t kFileAlignment = 36;
constexpr size_t kSizeOfImage = 56;
constexpr size_t kCheckSum = 64;
constexpr size_t kSubsystem = 68;
// Section header fields.
constexpr size_t kVirtualSize = 8;
constexpr size_t kVirtualAddress = 12;
constexpr size_t kRawSize = 16;
constexpr size_t kRawOffset = 20;
// Limits of what a launcher's resource directory holds, so that a damaged
// one cannot make the reading run long.
constexpr size_t kMostResources = 10000;
constexpr size_t kMostEntries = 100000;
// The high bit of a resource entry's two fields. In the name it marks the offset of a text instead
// of a number, in the target the offset of a further table instead of a data entry. The other 31
// bits are the offset, from the start of the resource directory.
constexpr uint32_t kSubdirectoryFlag = 0x80000000u;

// Returns the error instead of throwing it, so that each caller's own throw shows where the path
// ends.
PackError Damaged(const std::string& what, const std::string& detail) {
    return PackError(what + ": a damaged Windows executable (" + detail + ")");
}

}  // namespace

// A directory beyond the file's count reads as 0, the same as one that is absent, so callers need
// no check of their own. Entries are 8 bytes, address first: index 2 lies 16 bytes into the table.
uint32_t PeImage::directoryAddress(const Bytes& file, uint32_t index) const {
    if (index >= dataDirectoryCount) return 0;
    return ByteReader(file, "").u32(dataDirectoryOffset + index * 8);
}

uint32_t PeImage::directorySize(const Bytes& file, uint32_t index) const {
    if (index >= dataDirectoryCount) return 0;
    return ByteReader(file, "").u32(dataDirectoryOffset + index * 8 + 4);
}

// The order of the tests matters: the size comes first, because the four bytes at 60 give the
// position of the "PE" signature, and that position is checked before its bytes are read.
bool LooksLikePe(const Bytes& file) {
    if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z') return false;
    uint32_t at = ByteReader(file, "").u32(60);
    return Fits(file.size(), at, 4) && file[at] == 'P' && file[at + 1] == 'E' && file[at + 2] == 0 && file[at + 3] == 0;
}

PeImage ReadPeImage(const Bytes& file, const std::string& what) {
    if (!LooksLikePe(file)) throw PackError(what + ": not a Windows executable");
    ByteReader reader(file, what);
    // The COFF header starts right after the four bytes of the signature.
    size_t coff = reader.u32(60) + 4;
    uint16_t machine = reader.u16(coff);
    uint16_t sectionCount = reader.u16(coff + 2);
    uint16_t optionalSize = reader.u16(coff + 16);
    PeImage image;
    image.optionalHeaderOffset = coff + kCoffHeaderSize;
    size_t optional = image.optionalHeaderOffset;
    uint16_t magic = reader.u16(optional);
    // Machine and magic must agree as a pair: an x64 machine with a PE32 header is refused,
    // because the magic alone decides the layout used below.
    if (!(machine == kMachineI386 && magic == kMagicPe32) && !(machine == kMachineAmd64 && magic == kMagicPe32Plus)) {
        throw PackError(what + ": not an x86 or x64 Windows executable");
    }
    image.is64 = magic == kMagicPe32Plus;
    // The count is the last field before the directories, hence the 4 added for the table's start:
    // 112 bytes into a PE32+ header, 96 into a PE32 one.
    size_t countField = image.is64 ? 108 : 92;
    image.dataDirectoryOffset = optional + countField + 4;
    image.dataDirectoryCount = reader.u32(optional + countField);
    // Multiplied in 64 bits: a damaged count of 0x20000000 times 8 would wrap to 0 in 32 bits and
    // pass.
    reader.need(image.dataDirectoryOffset, static_cast<uint64_t>(image.dataDirectoryCount) * 8);
    // The directories must also fit the header's stated size, or they would overlap the section
    // table. With a PE32+ size of 240, (240 - 108 - 4) / 8 allows 16 directories. The first test
    // keeps that subtraction from going below zero.
    if (optionalSize < countField + 4 ||
        image.dataDirectoryCount > (optionalSize - countField - 4) / 8) {
        throw Damaged(what, "its optional header is too short");
    }
    image.subsystem = reader.u16(optional + kSubsystem);
    image.sectionAlignment = reader.u32(optional + kSectionAlignment);
    image.fileAlignment = reader.u32(optional + kFileAlignment);
    // A power of two shares no bit with the number below it: 0x200 & 0x1FF is 0, while 0x300 &
    // 0x2FF is 0x200. Zero needs its own test, as it would pass this one.
    auto powerOfTwo = [](uint32_t value) { return value != 0 && (value & (value - 1)) == 0; };
    if (!powerOfTwo(image.sectionAlignment) || !powerOfTwo(image.fileAlignment) ||
        image.fileAlignment > image.sectionAlignment) {
        throw Damaged(what, "its alignments");
    }
    // The section table follows the header's stated size, not the last directory, as there may be
    // room between them.
    size_t table = optional + optionalSize;
    reader.need(table, static_cast<uint64_t>(sectionCount) * kSectionHeaderSize);
    uint64_t lastEnd = 0;  // 64 bits: an end past 4 GiB must not wrap round to a small address
    for (uint16_t i = 0; i < sectionCount; i++) {
        size_t at = table + i * kSectionHeaderSize;
        PeSection section{at, reader.u32(at + kVirtualSize), reader.u32(at + kVirtualAddress),
                          reader.u32(at + kRawSize), reader.u32(at + kRawOffset)};
        // A section without data in the file, such as one for zeroed variables, may carry any
        // offset, so only the others are checked.
        if (section.rawSize != 0 && !Fits(file.size(), section.rawOffset, section.rawSize)) {
            throw Damaged(what, "a section runs past the end of the file");
        }
        // This keeps the sections sorted and apart, so an address belongs to one section at most
        // and the last in the list is the highest in memory. ReplaceResources builds on that
        // order.
        if (section.virtualAddress < lastEnd) throw Damaged(what, "its sections are not in address order");
        // The larger size counts: a section at 0x1000 with virtual size 0x1234 and raw size 0x1400
        // ends at 0x2400, so a next one at 0x2000 is refused.
        lastEnd = uint64_t{section.virtualAddress} + std::max(section.virtualSize, section.rawSize);
        image.sections.push_back(section);
    }
    return image;
}

namespace {

// Reads the resource tree: the directory of types, each type's directory
// of names, each name's directory of languages, and the data entries.
class ResourceReader {
public:
    // Keeps references to the three arguments, which must outlive the reader. directory_ starts
    // out empty because its place is known only once the section has been found.
    ResourceReader(const Bytes& file, const PeImage& image, const std::string& what)
        : file_(file), image_(image), what_(what), directory_(nullptr, 0, what) {
        uint32_t address = image.directoryAddress(file, kDirectoryResources);
        // A size of 1 asks only that the directory's first byte is in the file; its real extent is
        // not known yet.
        const PeSection* section = sectionHolding(address, 1);
        if (section == nullptr) throw Damaged(what, "its resource directory is outside its sections");
        size_t start = section->rawOffset + (address - section->virtualAddress);
        // Offsets in the tree count from the directory's start, so the reader begins there. It
        // ends with the section's data in the file, which keeps the tree from running into the
        // next section.
        directory_ = ByteReader(file.data() + start, section->rawOffset + section->rawSize - start, what);
    }

    // Three nested walks, one for each level, so the depth is fixed whatever the file says. The
    // list keeps the order of the tree.
    std::vector<Resource> read() {
        std::vector<Resource> resources;
        forEachEntry(0, [&](const ResourceName& type, uint32_t typeTarget) {
            forEachEntry(subdirectory(typeTarget), [&](const ResourceName& name, uint32_t nameTarget) {
                forEachEntry(subdirectory(nameTarget), [&](const ResourceName& language, uint32_t leaf) {
                    // The third level must be the last: a numbered language whose target is a data
                    // entry, not another table.
                    if (language.isText || (leaf & kSubdirectoryFlag) != 0) {
                        throw Damaged(what_, "a resource language that is not a number with data");
                    }
                    // Tested before adding, so exactly kMostResources are accepted and one more is
                    // refused.
                    if (resources.size() == kMostResources) throw Damaged(what_, "too many resources");
                    resources.push_back(Resource{type, name, language.id, directory_.u32(leaf + 8), dataAt(leaf)});
                });
            });
        });
        return resources;
    }

private:
    template <typename Visit>
    void forEachEntry(uint32_t table, Visit visit) {
        // A table's 16-byte header ends with two counts, named entries and numbered ones; both
        // kinds follow in one run of 8-byte entries.
        uint32_t count = static_cast<uint32_t>(directory_.u16(table + 12)) + directory_.u16(table + 14);
        directory_.need(table + 16, static_cast<uint64_t>(count) * 8);
        // Added up over the whole walk, not for one table. Several entries may point to the same
        // table, which is then counted on each visit, so a small file cannot cause a huge number
        // of steps.
        entriesSeen_ += count;
        if (entriesSeen_ > kMostEntries) throw Damaged(what_, "too many resource directory entries");
        for (uint32_t i = 0; i < count; i++) {
            size_t entry = table + 16 + i * 8;
            uint32_t name = directory_.u32(entry);
            // A text's offset is used without its flag bit; a number keeps only its low 16 bits.
            visit((name & kSubdirectoryFlag) != 0 ? ResourceName::Text(textAt(name & ~kSubdirectoryFlag))
                                                  : ResourceName::Id(static_cast<uint16_t>(name)),
                  directory_.u32(entry + 4));
        }
    }

    uint32_t subdirectory(uint32_t target) const {
        if ((target & kSubdirectoryFlag) == 0) throw Damaged(what_, "a resource data entry where a directory belongs");
        uint32_t table = target & ~kSubdirectoryFlag;
        // Offset 0 is the root table itself, which no entry may point back to.
        if (table == 0) throw Damaged(what_, "a resource directory that contains itself");
        return table;
    }

    std::u16string textAt(uint32_t offset) const {
        // The length counts UTF-16 units, not bytes: a text of 3 units takes 2 + 6 bytes.
        uint16_t length = directory_.u16(offset);
        directory_.need(offset + 2, length * 2u);
        std::u16string text;
        for (uint16_t i = 0; i < length; i++) text.push_back(static_cast<char16_t>(directory_.u16(offset + 2 + i * 2u)));
        return text;
    }

    // Unlike the offsets within the tree, a data entry holds an address in the loaded image, so it
    // goes through the sections again. With a section at address 0x5000 and file offset 0x3000,
    // address 0x5120 is at 0x3120 in the file.
    Bytes dataAt(uint32_t entry) const {
        uint32_t address = directory_.u32(entry);
        uint32_t size = directory_.u32(entry + 4);
        const PeSection* section = sectionHolding(address, size);
        if (section == nullptr) throw Damaged(what_, "a resource's data is outside its sections");
        size_t start = section->rawOffset + (address - section->virtualAddress);
        return Bytes(file_.begin() + static_cast<ptrdiff_t>(start), file_.begin() + static_cast<ptrdiff_t>(start + size));
    }

    const PeSection* sectionHolding(uint32_t address, uint32_t size) const {
        for (const PeSection& section : image_.sections) {
            // Measured against the raw size, as bytes past it exist only in memory. The first test
            // keeps the subtraction from wrapping round.
            if (address >= section.virtualAddress && Fits(section.rawSize, address - section.virtualAddress, size)) {
                return &section;
            }
        }
        return nullptr;
    }

    const Bytes& file_;
    const PeImage& image_;
    const std::string& what_;
    ByteReader directory_;
    size_t entriesSeen_ = 0;
};

// Windows finds a resource by a binary search of each directory: named
// entries come first, ordered by their text, then numbered ones by number.
struct NameOrder {
    // Also the key order of the maps in ResourceSection, so that walking a map yields entries in
    // the order the tables need. Text compares by UTF-16 unit, with no regard to letter case being
    // equal.
    bool operator()(const ResourceName& a, const ResourceName& b) const {
        if (a.isText != b.isText) return a.isText;
        return a.isText ? a.text < b.text : a.id < b.id;
    }
};

}  // namespace

std::vector<Resource> ReadResources(const Bytes& file, const PeImage& image, const std::string& what) {
    // An executable without resources is valid and gives an empty list; the reader's constructor
    // would throw for it.
    if (image.directoryAddress(file, kDirectoryResources) == 0) return {};
    return ResourceReader(file, image, what).read();
}

// Works in two passes: the first gives every table, data entry and text its offset, the second
// writes them, since a table holds offsets of parts that come after it. sectionAddress is where
// the section will be loaded; the data entries need it, so the result fits no other address.
Bytes ResourceSection(const std::vector<Resource>& resources, uint32_t sectionAddress) {
    using Languages = std::map<uint16_t, const Resource*>;
    using Names = std::map<ResourceName, Languages, NameOrder>;
    std::map<ResourceName, Names, NameOrder> types;
    // The maps hold pointers into resources. Of two resources with the same type, name and
    // language, the later one wins.
    for (const Resource& resource : resources) types[resource.type][resource.name][resource.language] = &resource;

    // Offsets: the directory tables (the root, the types', the names'), the
    // data entries, the texts of named entries, then the data.
    auto tableSize = [](size_t entries) { return 16 + 8 * entries; };
    // With two types the root takes 16 + 2 * 8 = 32 bytes, so the first type's table starts at 32.
    size_t offset = tableSize(types.size());
    // Keyed by the address of the inner map, which stays put because std::map does not move its
    // nodes.
    std::map<const Names*, size_t> typeTables;
    for (const auto& type : types) {
        typeTables[&type.second] = offset;
        offset += tableSize(type.second.size());
    }
    std::map<const Languages*, size_t> nameTables;
    for (const auto& type : types) {
        for (const auto& name : type.second) {
            nameTables[&name.second] = offset;
            offset += tableSize(name.second.size());
        }
    }
    std::map<const Resource*, size_t> dataEntries;
    for (const Resource& resource : resources) {
        // These lookups add nothing to the maps, as each key was entered above; the addresses used
        // as keys stay valid.
        if (types[resource.type][resource.name][resource.language] != &resource) continue;  // replaced by a later one
        dataEntries[&resource] = offset;
        offset += 16;
    }
    std::map<std::u16string, size_t> texts;
    auto placeText = [&](const ResourceName& name) {
        // A text used by several types or names is stored once, and their entries share its
        // offset.
        if (name.isText && texts.count(name.text) == 0) {
            texts[name.text] = offset;
            offset += 2 + 2 * name.text.size();
        }
    };
    for (const auto& type : types) {
        placeText(type.first);
        for (const auto& name : type.second) placeText(name.first);
    }

    // All offsets are now known, so the section gets its size up to the data at once. Fields not
    // written below, such as the tables' time stamps and the last field of each data entry, stay
    // 0.
    Bytes section(offset, 0);
    auto writeTable = [&](size_t at, size_t namedCount, size_t idCount) {
        Put16(&section, at + 12, static_cast<uint16_t>(namedCount));
        Put16(&section, at + 14, static_cast<uint16_t>(idCount));
    };
    auto writeEntry = [&](size_t at, const ResourceName& name, uint32_t target) {
        Put32(&section, at, name.isText ? kSubdirectoryFlag | static_cast<uint32_t>(texts[name.text]) : name.id);
        Put32(&section, at + 4, target);
    };
    auto countNamed = [](const auto& map) {
        size_t named = 0;
        for (const auto& entry : map) named += entry.first.isText ? 1 : 0;
        return named;
    };
    // The root is written here; the loops then fill each parent's entry together with the header
    // of the table it points to. entry, nameEntry and languageEntry step through the entries of
    // their own level.
    writeTable(0, countNamed(types), types.size() - countNamed(types));
    size_t entry = 16;
    for (const auto& type : types) {
        size_t typeTable = typeTables[&type.second];
        writeEntry(entry, type.first, kSubdirectoryFlag | static_cast<uint32_t>(typeTable));
        entry += 8;
        writeTable(typeTable, countNamed(type.second), type.second.size() - countNamed(type.second));
        size_t nameEntry = typeTable + 16;
        for (const auto& name : type.second) {
            size_t nameTable = nameTables[&name.second];
            writeEntry(nameEntry, name.first, kSubdirectoryFlag | static_cast<uint32_t>(nameTable));
            nameEntry += 8;
            writeTable(nameTable, 0, name.second.size());
            size_t languageEntry = nameTable + 16;
            for (const auto& language : name.second) {
                // No flag bit here: a language's target is a data entry, which is how a reader
                // knows that the tree ends.
                writeEntry(languageEntry, ResourceName::Id(language.first), static_cast<uint32_t>(dataEntries[language.second]));
                languageEntry += 8;
            }
        }
    }
    for (const auto& text : texts) {
        Put16(&section, text.second, static_cast<uint16_t>(text.first.size()));
        for (size_t i = 0; i < text.first.size(); i++) Put16(&section, text.second + 2 + 2 * i, text.first[i]);
    }
    // The map is ordered by pointer, and the pointers lead into one vector, so the data follow in
    // the order of resources.
    for (const auto& data : dataEntries) {
        // Padding comes before the size is taken as the address. With the section at 0x5000 and
        // 0x123 bytes so far, it grows to 0x128 and the data's address is 0x5128.
        PadTo(&section, 8);
        Put32(&section, data.second, sectionAddress + static_cast<uint32_t>(section.size()));
        Put32(&section, data.second + 4, static_cast<uint32_t>(data.first->data.size()));
        Put32(&section, data.second + 8, data.first->codePage);
        AppendBytes(&section, data.first->data);
    }
    return section;
}

// Makes every check before building anything, then copies the file up to the resources, adds the
// new section and the relocations, and corrects the headers in the copy. The input stays
// unchanged. The checksum in the result is still the old one, so UpdatePeChecksum has to follow.
Bytes ReplaceResources(const Bytes& file, const PeImage& image, const std::vector<Resource>& resources,
                       const std::string& what) {
    uint32_t resourceAddress = image.directoryAddress(file, kDirectoryResources);
    size_t index = 0;
    while (index < image.sections.size() && image.sections[index].virtualAddress != resourceAddress) index++;
    // The directory must begin exactly where a section does, because that whole section is
    // replaced and anything else in it would be lost.
    if (resourceAddress == 0 || index == image.sections.size()) {
        throw PackError(what + ": its resources are not a section of their own");
    }
    const PeSection& old = image.sections[index];
    uint32_t relocations = image.directoryAddress(file, kDirectoryRelocations);
    // A section behind the resources moves when their size changes. Code refers to other sections
    // by address and would break; the base relocations are found through their directory entry
    // alone, which can be corrected.
    for (size_t i = index + 1; i < image.sections.size(); i++) {
        if (image.sections[i].virtualAddress != relocations) {
            throw PackError(what + ": a section other than the base relocations follows its resources");
        }
    }
    for (uint32_t d = 0; d < image.dataDirectoryCount; d++) {
        uint32_t address = image.directoryAddress(file, d);
        // Looks for other directories that point into or behind the old resources, as those
        // addresses would become wrong. The security directory is left out because it holds a file
        // offset, not an address in the image.
        if (d != kDirectoryResources && d != kDirectoryRelocations && d != kDirectorySecurity &&
            address >= old.virtualAddress && image.directorySize(file, d) != 0) {
            throw PackError(what + ": a directory other than the base relocations follows its resources");
        }
    }
    uint64_t sectionsEnd = 0;
    for (const PeSection& section : image.sections) {
        sectionsEnd = std::max<uint64_t>(sectionsEnd, static_cast<uint64_t>(section.rawOffset) + section.rawSize);
        // A section before the resources keeps its data: it must end where they begin.
        if (&section != &old && section.rawSize != 0 && section.virtualAddress < old.virtualAddress &&
            static_cast<uint64_t>(section.rawOffset) + section.rawSize > old.rawOffset) {
            throw PackError(what + ": its sections' data are not in address order");
        }
    }
    uint32_t certificates = image.directoryAddress(file, kDirectorySecurity);
    uint64_t fileEnd = certificates != 0 ? certificates : file.size();
    // The output is put together from the sections, so data behind them, such as an appended JAR,
    // would vanish and is refused. Only the gap up to the next multiple of 8 is allowed: with
    // sections ending at 0x5004, the certificates or the file's end may be at 0x5008.
    if (fileEnd < sectionsEnd || (fileEnd > sectionsEnd && AlignUp(sectionsEnd, 8) < fileEnd)) {
        throw PackError(what + ": data after its last section");
    }

    // The section list is not empty, or the search above would have thrown. The copy below must
    // contain all the headers, since they are changed in place afterwards.
    size_t headersEnd = image.sections.back().headerOffset + kSectionHeaderSize;
    if (old.rawOffset < headersEnd) throw Damaged(what, "its resources overlap its headers");

    Bytes out(file.begin(), file.begin() + old.rawOffset);
    Bytes section = ResourceSection(resources, old.virtualAddress);
    // Taken before the padding: the virtual size is the true length, the raw size the padded one.
    // With a file alignment of 0x200, 0x1234 bytes give a raw size of 0x1400.
    uint32_t newVirtualSize = static_cast<uint32_t>(section.size());
    PadTo(&section, image.fileAlignment);
    AppendBytes(&out, section);
    // Signed, because the new resources may be smaller than the old ones.
    int64_t rawGrowth = static_cast<int64_t>(section.size()) - old.rawSize;
    Put32(&out, old.headerOffset + kVirtualSize, newVirtualSize);
    Put32(&out, old.headerOffset + kRawSize, static_cast<uint32_t>(section.size()));

    // The next free address in memory: 0x5000 + 0x1234 = 0x6234 becomes 0x7000 with a section
    // alignment of 0x1000.
    uint32_t nextAddress = static_cast<uint32_t>(AlignUp(old.virtualAddress + newVirtualSize, image.sectionAlignment));
    for (size_t i = index + 1; i < image.sections.size(); i++) {
        const PeSection& moved = image.sections[i];
        Put32(&out, moved.headerOffset + kVirtualAddress, nextAddress);
        // The current end of the output is the section's new file offset, so this must come before
        // its data is added.
        Put32(&out, moved.headerOffset + kRawOffset, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), file.begin() + moved.rawOffset, file.begin() + moved.rawOffset + moved.rawSize);
        // Only the address changes; the relocations' size in the directory stays right.
        if (moved.virtualAddress == relocations) {
            Put32(&out, image.dataDirectoryOffset + kDirectoryRelocations * 8, nextAddress);
        }
        // A virtual size of 0 means that the raw size counts in memory too.
        uint32_t size = moved.virtualSize != 0 ? moved.virtualSize : moved.rawSize;
        nextAddress = static_cast<uint32_t>(AlignUp(nextAddress + size, image.sectionAlignment));
    }
    size_t optional = image.optionalHeaderOffset;
    Put32(&out, optional + kSizeOfImage, nextAddress);  // the end of the last section
    uint32_t initialised = ByteReader(out, what).u32(optional + kSizeOfInitializedData);
    // Corrected by the difference instead of being summed anew, so the other sections' share stays
    // as the linker wrote it.
    Put32(&out, optional + kSizeOfInitializedData, static_cast<uint32_t>(initialised + rawGrowth));
    Put32(&out, image.dataDirectoryOffset + kDirectoryResources * 8 + 4, newVirtualSize);
    // A signature covers the old bytes and was not copied, so its entry is cleared. Without the
    // test, a file with fewer directories would have these zeros written over its section headers.
    if (image.dataDirectoryCount > kDirectorySecurity) {
        Put32(&out, image.dataDirectoryOffset + kDirectorySecurity * 8, 0);
        Put32(&out, image.dataDirectoryOffset + kDirectorySecurity * 8 + 4, 0);
    }
    return out;
}

// Computes the PE checksum: a 16-bit sum with carries folded back in, plus the file's length. It
// covers the whole file, so any later change, appended data included, makes it stale.
void UpdatePeChecksum(Bytes* file, const PeImage& image) {
    size_t field = image.optionalHeaderOffset + kCheckSum;
    uint64_t sum = 0;
    for (size_t i = 0; i < file->size(); i += 2) {
        // The field's own two words count as 0, so the old checksum has no effect on the new one.
        if (i == field || i == field + 2) continue;
        // In a file of odd length the last byte counts as a word with a high byte of 0.
        uint32_t word = (*file)[i] | (i + 1 < file->size() ? (*file)[i + 1] << 8 : 0);
        sum += word;
        // Folds the carry back in at once: 0x12345 becomes 0x2345 + 1 = 0x2346.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    Put32(file, field, static_cast<uint32_t>(sum + file->size()));
}
