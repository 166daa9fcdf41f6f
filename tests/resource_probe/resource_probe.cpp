// resource_probe: reads and edits the resources of a Windows executable
// through the system's own resource and version functions, as Explorer and
// a resource editor do. The black-box tests run it under Wine.
//
//   resource_probe version <exe> [field...]  the version information, one field a line (the
//                                            usual strings, then the fields named)
//   resource_probe manifest <exe>            the manifest (RT_MANIFEST 1), byte for byte
//   resource_probe icons <exe>               the images of icon group 1, one a line
//   resource_probe replace-icon <exe> <ico>  icon group 1 and its images replaced by the .ico's
//   resource_probe replace-manifest <exe> <file>  the manifest replaced by the file's bytes
//   resource_probe set-rows <exe> <file>     the embedded descriptor rows (RT_RCDATA "JLAUNCH_ROWS",
//                                            language neutral) set to the file's bytes, as the pack
//                                            command embeds them; an empty file removes them
//
// Texts are written in UTF-8 with bare line feeds. Exit status 0 on
// success, 1 with a message on the standard error stream otherwise.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Windows tells resources apart by type, name and language together, so an update made with this
// language sets the language-neutral entry and leaves entries of the same type and name in other
// languages as they are.
constexpr WORD kNeutralLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);

// Reports the calling thread's last error, so it has to be called straight after the function that
// failed, before another system call can overwrite the number. It returns the exit status, which
// lets callers write "return Fail(...)".
int Fail(const char* what) {
    std::fprintf(stderr, "resource_probe: %s failed (error %lu)\n", what, static_cast<unsigned long>(GetLastError()));
    return 1;
}

// The first call only measures, the second converts. Because the length is passed explicitly, no
// terminator is counted or written: one UTF-16 unit such as U+00E9 gives a size of 2 and a string
// of 2 bytes. For a length of 0 the measuring call returns 0, and the result is an empty string.
std::string Utf8(const wchar_t* text, size_t length) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &converted[0], size, nullptr, nullptr);
    return converted;
}

std::string Utf8(const wchar_t* text) { return Utf8(text, wcslen(text)); }

// Each DWORD packs two 16-bit numbers, the more significant one in the upper half: high 0x00010002
// and low 0x00030004 print as 1.2.3.4.
void PrintVersionNumber(const char* name, DWORD high, DWORD low) {
    std::printf("%s=%u.%u.%u.%u\n", name, static_cast<unsigned>(HIWORD(high)), static_cast<unsigned>(LOWORD(high)),
                static_cast<unsigned>(HIWORD(low)), static_cast<unsigned>(LOWORD(low)));
}

// The fixed numbers and the translation must be there, or the status is 1. A missing string is
// only reported on its own line, and the status stays 0, so a caller has to read the output to
// notice it.
int PrintVersion(const wchar_t* exe, int extraCount, wchar_t** extraFields) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
    if (size == 0) return Fail("GetFileVersionInfoSizeW");
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(exe, 0, size, block.data())) return Fail("GetFileVersionInfoW");

    // VerQueryValueW copies nothing: this pointer, the translation and each string value below
    // point into the block, which must stay alive and unresized until the last of them is printed.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) {
        return Fail("VerQueryValueW \\");
    }
    PrintVersionNumber("FILEVERSION", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    PrintVersionNumber("PRODUCTVERSION", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    std::printf("FILETYPE=%lu\n", static_cast<unsigned long>(fixed->dwFileType));

    // The translation value is an array of such pairs. Only the first is used, and it selects the
    // string table read below.
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    // The length comes back in bytes here, so anything under 4 holds no complete pair.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &length) ||
        length < sizeof *translation) {
        return Fail("VerQueryValueW Translation");
    }
    std::printf("Translation=%04x %04x\n", translation->language, translation->codePage);

    static const wchar_t* const kFields[] = {L"ProductName", L"ProductVersion", L"FileVersion",
                                             L"FileDescription", L"InternalName", L"OriginalFilename"};
    std::vector<const wchar_t*> fields(std::begin(kFields), std::end(kFields));
    fields.insert(fields.end(), extraFields, extraFields + extraCount);
    for (const wchar_t* field : fields) {
        wchar_t path[128];
        // The string table's name is the pair in eight hex digits, hence the zero padding:
        // language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\ProductName.
        swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage,
                 field);
        wchar_t* value = nullptr;
        if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length)) {
            std::printf("%s is missing\n", Utf8(field).c_str());
            continue;
        }
        std::printf("%s=%s\n", Utf8(field).c_str(), Utf8(value).c_str());
    }
    return 0;
}

// The executable loaded as data, for its resources only.
HMODULE LoadAsData(const wchar_t* exe) {
    // Mapped as data, the executable runs no code and has no imports resolved, so one built for
    // another processor can be read too.
    return LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

int PrintManifest(const wchar_t* exe) {
    HMODULE module = LoadAsData(exe);
    if (module == nullptr) return Fail("LoadLibraryExW");
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (found == nullptr) return Fail("FindResourceW RT_MANIFEST 1");
    const void* data = LockResource(LoadResource(module, found));
    // Resource data has no terminator, so its length comes from SizeofResource. The bytes arrive
    // unchanged only because wmain has put stdout into binary mode.
    std::fwrite(data, 1, SizeofResource(module, found), stdout);
    return 0;
}

#pragma pack(push, 2)
struct IconDirectory {  // the head of an .ico file and of an RT_GROUP_ICON resource
    WORD reserved;
    WORD type;
    WORD count;
};
// An .ico entry locates its image by an offset from the start of the file, where the group entry
// below holds a resource id instead. The fields before that are laid out alike.
struct IconFileEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    DWORD imageOffset;
};
// The packing keeps this at 14 bytes, the stride of the entries in the resource. With default
// alignment it would be padded to 16, and every entry after the first would be misread.
struct IconGroupEntry {
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)

// Walks the group's entries and looks up each image by its id. "missing" also covers an image
// whose size differs from the one the group states, and does not change the status.
int PrintIcons(const wchar_t* exe) {
    HMODULE module = LoadAsData(exe);
    if (module == nullptr) return Fail("LoadLibraryExW");
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
    if (found == nullptr) return Fail("FindResourceW RT_GROUP_ICON 1");
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    const IconDirectory* head = reinterpret_cast<const IconDirectory*>(data);
    const IconGroupEntry* entries = reinterpret_cast<const IconGroupEntry*>(data + sizeof *head);
    for (WORD i = 0; i < head->count; i++) {
        const IconGroupEntry& entry = entries[i];
        HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
        // A byte cannot hold 256, so the icon format stores that width or height as 0.
        std::printf("%dx%d %d bits, %lu bytes, image %u %s\n", entry.width == 0 ? 256 : entry.width,
                    entry.height == 0 ? 256 : entry.height, entry.bitCount,
                    static_cast<unsigned long>(entry.bytesInResource), static_cast<unsigned>(entry.id),
                    image != nullptr && SizeofResource(module, image) == entry.bytesInResource ? "present"
                                                                                               : "missing");
    }
    return 0;
}

// Appends to the contents. False means the file could not be opened; an empty file gives true and
// adds nothing, which SetRows relies on to remove the rows.
bool ReadWholeFile(const wchar_t* path, std::vector<char>* contents) {
    FILE* file = _wfopen(path, L"rb");
    if (file == nullptr) return false;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) contents->insert(contents->end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

// Turns the .ico's single file into separate resources: one per image, plus a group that lists
// them by id. Images already in the executable under ids above the new count are not deleted.
int ReplaceIcon(const wchar_t* exe, const wchar_t* iconFile) {
    std::vector<char> icon;
    if (!ReadWholeFile(iconFile, &icon) || icon.size() < sizeof(IconDirectory)) return Fail("reading the .ico");
    const IconDirectory* head = reinterpret_cast<const IconDirectory*>(icon.data());
    const IconFileEntry* entries = reinterpret_cast<const IconFileEntry*>(icon.data() + sizeof *head);

    // FALSE keeps the other resources, such as the version information; TRUE would drop them all.
    // Changes are only collected until EndUpdateResourceW, so a return before it leaves the
    // executable as it was.
    HANDLE update = BeginUpdateResourceW(exe, FALSE);
    if (update == nullptr) return Fail("BeginUpdateResourceW");
    // The head has the same layout in both formats, so it is copied whole and its count already
    // suits the group.
    std::vector<char> group(reinterpret_cast<const char*>(head), reinterpret_cast<const char*>(head + 1));
    for (WORD i = 0; i < head->count; i++) {
        const IconFileEntry& entry = entries[i];
        // Ids start at 1. The same id goes into the group entry below, which is how PrintIcons and
        // Windows get from the group to the image.
        WORD id = static_cast<WORD>(i + 1);
        if (!UpdateResourceW(update, MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(id), kNeutralLanguage,
                             icon.data() + entry.imageOffset, entry.bytesInResource)) {
            return Fail("UpdateResourceW RT_ICON");
        }
        IconGroupEntry member = {entry.width, entry.height, entry.colourCount, 0,
                                 entry.planes, entry.bitCount, entry.bytesInResource, id};
        const char* bytes = reinterpret_cast<const char*>(&member);
        group.insert(group.end(), bytes, bytes + sizeof member);
    }
    // The group is written last, once it holds an entry for each image: three images make 6 + 3 *
    // 14 = 48 bytes.
    if (!UpdateResourceW(update, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1), kNeutralLanguage, group.data(),
                         static_cast<DWORD>(group.size()))) {
        return Fail("UpdateResourceW RT_GROUP_ICON");
    }
    // FALSE writes the collected changes to the file; TRUE would discard them.
    if (!EndUpdateResourceW(update, FALSE)) return Fail("EndUpdateResourceW");
    return 0;
}

int ReplaceManifest(const wchar_t* exe, const wchar_t* manifestFile) {
    std::vector<char> manifest;
    if (!ReadWholeFile(manifestFile, &manifest)) return Fail("reading the manifest");
    HANDLE update = BeginUpdateResourceW(exe, FALSE);
    if (update == nullptr) return Fail("BeginUpdateResourceW");
    if (!UpdateResourceW(update, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1), kNeutralLanguage, manifest.data(),
                         static_cast<DWORD>(manifest.size()))) {
        return Fail("UpdateResourceW RT_MANIFEST");
    }
    if (!EndUpdateResourceW(update, FALSE)) return Fail("EndUpdateResourceW");
    return 0;
}

int SetRows(const wchar_t* exe, const wchar_t* rowsFile) {
    std::vector<char> rows;
    if (!ReadWholeFile(rowsFile, &rows)) return Fail("reading the rows");
    HANDLE update = BeginUpdateResourceW(exe, FALSE);
    if (update == nullptr) return Fail("BeginUpdateResourceW");
    // No data removes the resource.
    if (!UpdateResourceW(update, MAKEINTRESOURCEW(10), L"JLAUNCH_ROWS", kNeutralLanguage,
                         rows.empty() ? nullptr : rows.data(), static_cast<DWORD>(rows.size()))) {
        return Fail("UpdateResourceW RT_RCDATA");
    }
    if (!EndUpdateResourceW(update, FALSE)) return Fail("EndUpdateResourceW");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // In text mode the C runtime would turn each line feed into a carriage return and line feed,
    // altering the manifest's bytes and the line ends of the other output.
    _setmode(_fileno(stdout), _O_BINARY);
    std::wstring command = argc > 1 ? argv[1] : L"";
    // Only this command takes a variable number of arguments: "version a.exe CompanyName" has argc
    // 4, so one extra field is passed, starting at argv[3]. The others need their exact count and
    // otherwise fall through to the usage text and status 1.
    if (argc >= 3 && command == L"version") return PrintVersion(argv[2], argc - 3, argv + 3);
    if (argc == 3 && command == L"manifest") return PrintManifest(argv[2]);
    if (argc == 3 && command == L"icons") return PrintIcons(argv[2]);
    if (argc == 4 && command == L"replace-icon") return ReplaceIcon(argv[2], argv[3]);
    if (argc == 4 && command == L"replace-manifest") return ReplaceManifest(argv[2], argv[3]);
    if (argc == 4 && command == L"set-rows") return SetRows(argv[2], argv[3]);
    std::fprintf(stderr, "usage: resource_probe version <exe> [field...] | manifest|icons <exe> |"
                         " replace-icon|replace-manifest|set-rows <exe> <file>\n");
    return 1;
}
