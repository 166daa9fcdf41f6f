#include "runtime/installed_runtimes.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/diagnostics.h"
#include "base/growing_array.h"
#include "base/texts.h"
#include "platform/platform.h"
#include "runtime/library_architecture.h"
#include "runtime/platform_runtimes.h"
#include "runtime/registered_jre.h"
#include "runtime/release_file.h"
#include "runtime/runtime_home.h"
#include "runtime/runtime_layout.h"

const char* const kBundledRuntimeNames[2] = {"runtime", "jre"};

namespace {

// ---- The registry's runtime keys ------------------------------------------

/// How the subkeys of a runtime key name their runtime: the subkey's name is
/// its version (after `namePrefix`), and the value `valueName` of the subkey,
/// or of the key `valuePath` below it, is its home.
struct RuntimeKeyLayout {
    const char* valuePath;
    const char* valueName;
    const char* namePrefix;
};

const RuntimeKeyLayout kJavaSoftLayout = {"", "JavaHome", ""};
const RuntimeKeyLayout kMsiLayout = {"\\hotspot\\MSI", "Path", ""};
const RuntimeKeyLayout kZuluLayout = {"", "InstallationPath", "zulu-"};

struct RuntimeRegistryKey {
    const char* key;
    const RuntimeKeyLayout* layout;
};

const RuntimeRegistryKey kRuntimeRegistryKeys[] = {
    // Java 8 and older, and some newer installers.
    {kRegisteredJreKey, &kJavaSoftLayout},
    {"Software\\JavaSoft\\Java Development Kit", &kJavaSoftLayout},
    // Java 9 and newer.
    {"Software\\JavaSoft\\JRE", &kJavaSoftLayout},
    {"Software\\JavaSoft\\JDK", &kJavaSoftLayout},
    // Eclipse Temurin, and its older names.
    {"Software\\Eclipse Adoptium\\JDK", &kMsiLayout},
    {"Software\\Eclipse Adoptium\\JRE", &kMsiLayout},
    {"Software\\Eclipse Foundation\\JDK", &kMsiLayout},
    {"Software\\Eclipse Foundation\\JRE", &kMsiLayout},
    {"Software\\AdoptOpenJDK\\JDK", &kMsiLayout},
    {"Software\\AdoptOpenJDK\\JRE", &kMsiLayout},
    {"Software\\Microsoft\\JDK", &kMsiLayout},
    {"Software\\Azul Systems\\Zulu", &kZuluLayout},
};

/// The VM types whose library tells a home's architecture, in this order.
const char* const kArchitectureVmTypes[] = {"server", "client", "minimal", "zero"};

// ---- Names in a sorted list -----------------------------------------------

/// A folder's subfolder names, copied onto the heap, to be visited in byte
/// order whatever order the file system lists them in. Never released: the
/// process ends after one launch.
struct NameList {
    char** names;
    size_t count;
    size_t capacity;
};

void AddName(const char* name, void* context) {
    NameList* list = static_cast<NameList*>(context);
    ReserveItems(&list->names, list->count, &list->capacity, list->count + 1, size_t{16});
    list->names[list->count++] = CopyText(name);
}

int CompareNames(const void* left, const void* right) {
    return std::strcmp(*static_cast<char* const*>(left), *static_cast<char* const*>(right));
}

/// "Runtime source <what><name>: absent", or the number of entries found there.
void TraceSource(const char* what, const char* name, bool present, size_t count, const char* entry) {
    if (!processTraceEnabled) return;
    std::printf(present ? "Runtime source %s%s: %lu %s%s\n" : "Runtime source %s%s: absent\n", what, name,
                static_cast<unsigned long>(count), entry, count == 1 ? "" : "s");
}

// ---- One candidate ----------------------------------------------------------

enum class CandidateSource { Bundled, JavaHome, Registry, Folder };

/// Why a candidate was taken or passed over; the first three are those of VersionFit.
enum class CandidateVerdict {
    Fits,
    TooOld,
    TooNew,
    OtherArchitecture,
    NotRuntimeHome,
    VersionUnknown,
    OtherBuild,  ///< a runtime that only the other Windows build's sources name: listed, never chosen
};

static_assert(static_cast<int>(CandidateVerdict::TooOld) == static_cast<int>(VersionFit::TooOld) &&
                  static_cast<int>(CandidateVerdict::TooNew) == static_cast<int>(VersionFit::TooNew),
              "a version's fit is the candidate's verdict");

/// One directory that a source named, and what was found in it.
struct RuntimeCandidate {
    PathText named;        ///< the directory as its source names it
    PathText home;         ///< the runtime home: `named`, or its "jre" of a development kit
    PathText versionText;  ///< the version as read (release file, else the registry key's name)
    JavaVersion version;
    CandidateSource source;
    CandidateVerdict verdict;
    LibraryArchitecture architecture;  ///< of its VM library, for OtherArchitecture
    PathText identity;                 ///< which directory it is, whatever its name; empty when unknown
    RuntimeCandidate* next;
};

/// The identities (ReadDirectoryIdentity) of the directories met so far, in
/// an open-addressed hash table that doubles when half full, so that a
/// directory met again is told in constant time whatever the number of
/// candidates. `slots` holds the candidates, null where free.
struct IdentitySet {
    RuntimeCandidate** slots;
    size_t capacity;  ///< a power of two, or 0 before the first insertion
    size_t count;
};

}  // namespace

/// The candidates of one search, in the order of the search, and the one chosen.
struct RuntimeSearch {
    const VersionRequirement* requirement;
    RuntimeCandidate* first;
    RuntimeCandidate** end;    ///< where the next candidate is linked in
    RuntimeCandidate* chosen;  ///< null while none fits
    IdentitySet seen;
    bool otherBuild;  ///< searching the other Windows build's sources, whose runtimes are only listed
};

namespace {

/// FNV-1a over the identity's bytes.
size_t HashIdentity(const char* identity) {
    uint32_t hash = 2166136261u;
    for (const char* at = identity; *at != '\0'; at++) {
        hash = (hash ^ static_cast<unsigned char>(*at)) * 16777619u;
    }
    return hash;
}

/// The slot of the candidate of that identity, or the free slot where it would go.
RuntimeCandidate** FindSlot(const IdentitySet& set, const char* identity) {
    size_t mask = set.capacity - 1;
    for (size_t at = HashIdentity(identity) & mask;; at = (at + 1) & mask) {
        RuntimeCandidate** slot = &set.slots[at];
        if (*slot == nullptr || std::strcmp((*slot)->identity.text(), identity) == 0) return slot;
    }
}

void InsertIdentity(IdentitySet* set, RuntimeCandidate* candidate) {
    if (2 * (set->count + 1) > set->capacity) {
        IdentitySet larger = {nullptr, set->capacity == 0 ? 64 : set->capacity * 2, 0};
        larger.slots = static_cast<RuntimeCandidate**>(AllocOrDie(larger.capacity * sizeof(RuntimeCandidate*)));
        std::memset(larger.slots, 0, larger.capacity * sizeof(RuntimeCandidate*));
        for (size_t i = 0; i < set->capacity; i++) {
            if (set->slots[i] != nullptr) *FindSlot(larger, set->slots[i]->identity.text()) = set->slots[i];
        }
        larger.count = set->count;
        std::free(set->slots);
        *set = larger;
    }
    *FindSlot(*set, candidate->identity.text()) = candidate;
    set->count++;
}

/// The architecture of the first VM library of the home that can be read;
/// format Unknown when there is none.
LibraryArchitecture HomeArchitecture(const char* home) {
    for (const char* vmType : kArchitectureVmTypes) {
        PathText library;
        if (!library.format(kVmLibraryFormat, home, vmType)) continue;
        LibraryArchitecture architecture = ReadLibraryArchitecture(library.text());
        if (architecture.format != BinaryFormat::Unknown) return architecture;
    }
    return LibraryArchitecture{};
}

/// Looks at the directory of a fresh candidate: is it a runtime home (its
/// marker, or the marker of its "jre"), what is its version (the release
/// file's JAVA_VERSION, else `sourceVersion`), does it meet the requirement,
/// and is its VM library of the launcher's architecture.
void Evaluate(const VersionRequirement& requirement, const char* sourceVersion, RuntimeCandidate* candidate) {
    const char* named = candidate->named.text();
    candidate->verdict = CandidateVerdict::NotRuntimeHome;
    if (!FindHomeIn(named, candidate->home)) return;
    // A development kit keeps its release file at its top, not in its jre.
    ReadReleaseVersion(named, candidate->versionText);
    if (candidate->versionText.empty()) candidate->versionText.assign(sourceVersion);
    candidate->verdict = CandidateVerdict::VersionUnknown;
    if (!ParseRuntimeVersion(candidate->versionText.text(), &candidate->version)) return;
    candidate->verdict = static_cast<CandidateVerdict>(FitVersion(requirement, candidate->version));
    if (candidate->verdict != CandidateVerdict::Fits) return;
    candidate->architecture = HomeArchitecture(candidate->home.text());
    if (candidate->architecture.format != BinaryFormat::Unknown && !FitsLauncher(candidate->architecture)) {
        candidate->verdict = CandidateVerdict::OtherArchitecture;
    }
}

/// A writer of formatted text: the trace's, or the error report's (WriteErrorText).
using TextWriter = void (*)(const char* format, ...);

/// The trace's writer: standard output, as printf.
void WriteTraceText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
}

/// "<path> (<source>): <verdict>" and a line end, such as
/// "/usr/lib/jvm/jdk-17 (folder): version 17.0.2, too old".
void PrintCandidate(const RuntimeCandidate& candidate, const VersionRequirement& requirement,
                    TextWriter write) {
    static const char* const kSourceNames[] = {"bundled", "JAVA_HOME", "registry", "folder"};
    // By verdict: its version, then the requirement met or the other architecture.
    static const char* const kVerdictFormats[] = {
        "version %s, satisfies '%s'\n",          "version %s, too old\n", "version %s, too new\n",
        "version %s, other architecture (%s)\n", "not a runtime home\n",  "version unknown\n",
        "version %s, other architecture: use the %s-bit build\n",
    };
    write("%s (%s): ", candidate.named.text(), kSourceNames[static_cast<int>(candidate.source)]);
    FixedText<64> detail;
    if (candidate.verdict == CandidateVerdict::Fits) detail.assign(requirement.text);
    if (candidate.verdict == CandidateVerdict::OtherArchitecture) DescribeArchitecture(candidate.architecture, detail);
    if (candidate.verdict == CandidateVerdict::OtherBuild) detail.format("%d", kLauncherBits == 32 ? 64 : 32);
    write(kVerdictFormats[static_cast<int>(candidate.verdict)], candidate.versionText.text(), detail.text());
}

// ---- The search ---------------------------------------------------------------

/// True when `candidate` ranks above the one chosen so far: a general
/// release above an early-access build, then the higher version; of equal
/// rank the one found first stays chosen.
bool RanksAbove(const RuntimeCandidate& candidate, const RuntimeCandidate& chosen) {
    if (candidate.version.earlyAccess != chosen.version.earlyAccess) return chosen.version.earlyAccess;
    return CompareVersions(candidate.version, chosen.version) > 0;
}

/// Adds the directory, by the name its source gave, as a candidate, unless
/// a candidate named it before (by any name: a folder's entry may be a link),
/// and chooses it when it fits and ranks above the one chosen so far. A
/// path too long for a path buffer names no runtime.
void Consider(RuntimeSearch* search, CandidateSource source, const char* named, const char* sourceVersion) {
    if (std::strlen(named) >= kPathBufferSize) return;
    RuntimeCandidate* candidate = new (AllocOrDie(sizeof(RuntimeCandidate))) RuntimeCandidate();
    if (ReadDirectoryIdentity(named, candidate->identity) && search->seen.capacity > 0) {
        const RuntimeCandidate* seen = *FindSlot(search->seen, candidate->identity.text());
        if (seen != nullptr) {
            if (processTraceEnabled) {
                std::printf("Runtime candidate %s: the same runtime as %s\n", named, seen->named.text());
            }
            std::free(candidate);
            return;
        }
    }
    candidate->named.assign(named);
    candidate->source = source;
    Evaluate(*search->requirement, sourceVersion, candidate);
    if (search->otherBuild) {
        // Only a runtime of a known version is worth naming to the user.
        if (candidate->verdict == CandidateVerdict::NotRuntimeHome ||
            candidate->verdict == CandidateVerdict::VersionUnknown) {
            std::free(candidate);
            return;
        }
        candidate->verdict = CandidateVerdict::OtherBuild;
    }
    if (!candidate->identity.empty()) InsertIdentity(&search->seen, candidate);
    *search->end = candidate;
    search->end = &candidate->next;
    if (processTraceEnabled) {
        std::printf("Runtime candidate ");
        PrintCandidate(*candidate, *search->requirement, WriteTraceText);
    }
    if (candidate->verdict != CandidateVerdict::Fits) return;
    if (search->chosen == nullptr || RanksAbove(*candidate, *search->chosen)) search->chosen = candidate;
}

/// The subkeys of one runtime key, in the registry's order (by name on
/// Windows; the file's order on POSIX): each subkey's home value, then the
/// candidate. A subkey without its value names no runtime.
void SearchRegistryKey(RuntimeSearch* search, RegistryKey root, const char* rootName,
                       const RuntimeRegistryKey& kind) {
    auto open = search->otherBuild ? OpenRegistryKeyOfOtherBuild : OpenRegistryKey;
    RegistryKey key = nullptr;
    bool present = open(root, kind.key, &key);
    PathText name;
    if (processTraceEnabled) {
        // The trace names the number of subkeys before their candidates.
        PathText keyText;
        keyText.format(search->otherBuild ? "%s\\%s (the other build's view)" : "%s\\%s", rootName, kind.key);
        uint32_t count = 0;
        while (present && EnumerateRegistrySubkey(key, count, name)) count++;
        TraceSource("", keyText.text(), present, count, "subkey");
    }
    const RuntimeKeyLayout& layout = *kind.layout;
    for (uint32_t index = 0; present && EnumerateRegistrySubkey(key, index, name); index++) {
        PathText valuePath;
        PathText home;
        RegistryKey valueKey = nullptr;
        if (!valuePath.format("%s%s", name.text(), layout.valuePath) ||
            !open(key, valuePath.text(), &valueKey)) {
            continue;
        }
        bool found = ReadRegistryString(valueKey, layout.valueName, home);
        CloseRegistryKey(valueKey);
        // An installer's "C:\...\jdk-17.0.9.9-hotspot\" names the folder without its last separator.
        home.dropTrailing(kDirSeparator, 1);
        size_t prefix = std::strlen(layout.namePrefix);
        const char* version =
            std::strncmp(name.text(), layout.namePrefix, prefix) == 0 ? name.text() + prefix : name.text();
        if (found) Consider(search, CandidateSource::Registry, home.text(), version);
    }
    if (present) CloseRegistryKey(key);
}

/// Each subfolder of one installers' folder, in byte order of the names,
/// by its path in the folder (a link is named by its own path).
void SearchFolder(const char* folder, void* context) {
    RuntimeSearch* search = static_cast<RuntimeSearch*>(context);
    NameList names = {nullptr, 0, 0};
    bool present = ForEachSubdirectory(folder, AddName, &names);
    TraceSource("folder ", folder, present, names.count, "subfolder");
    if (names.count > 1) std::qsort(names.names, names.count, sizeof(char*), CompareNames);
    for (size_t i = 0; i < names.count; i++) {
        PathText entry;
        if (entry.format("%s%c%s", folder, kDirSeparator, names.names[i])) {
            Consider(search, CandidateSource::Folder, entry.text(), "");
        }
    }
}

/// Every subkey of the registry's runtime keys, HKEY_LOCAL_MACHINE first.
void SearchRegistryKeys(RuntimeSearch* search) {
    for (int user = 0; user < 2; user++) {
        for (const RuntimeRegistryKey& kind : kRuntimeRegistryKeys) {
            SearchRegistryKey(search, user ? CurrentUserKey() : LocalMachineKey(),
                              user ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE", kind);
        }
    }
}

/// The candidates in the order of the search, with one trace line for each
/// source and each candidate: the runtime folders beside the launcher, then
/// JAVA_HOME, each chosen when it fits; otherwise every subkey of the
/// registry's runtime keys (HKEY_LOCAL_MACHINE, then HKEY_CURRENT_USER) and
/// every subfolder of the installers' folders.
void SearchInstalledRuntimes(RuntimeSearch* search, const char* launcherFolder) {
    if (processTraceEnabled) std::printf("Runtime requirement '%s'\n", search->requirement->text);
    for (const char* name : kBundledRuntimeNames) {
        PathText bundled;
        if (launcherFolder == nullptr || !bundled.format("%s%c%s", launcherFolder, kDirSeparator, name)) continue;
        if (PathExists(bundled.text())) Consider(search, CandidateSource::Bundled, bundled.text(), "");
    }
    if (search->chosen != nullptr) return;
    const char* javaHome = std::getenv("JAVA_HOME");
    bool set = javaHome != nullptr && javaHome[0] != '\0';
    if (processTraceEnabled) std::printf("Runtime source JAVA_HOME: %s\n", set ? javaHome : "not set");
    if (set) Consider(search, CandidateSource::JavaHome, javaHome, "");
    if (search->chosen != nullptr) return;
    SearchRegistryKeys(search);
    ForEachRuntimeFolder(SearchFolder, search);
    if (search->chosen != nullptr || !kLauncherIsPortableExecutable) return;
    // When none fits: the runtimes of the other Windows build, to name them in the message.
    search->otherBuild = true;
    SearchRegistryKeys(search);
    ForEachOtherBuildRuntimeFolder(SearchFolder, search);
}

/// On the standard error stream: that no runtime meets the requirement,
/// each candidate with its path, version and why it was passed over, and
/// what the user can do.
void PrintNoRuntimeFits(const RuntimeSearch& search) {
    const char* text = search.requirement->text;
    WriteErrorText("Error: no Java runtime satisfies the version requirement '%s' (", text);
    // "Java 17", "Java 17 or newer", "Java 11 to 17", from the text as written.
    const char* dots = std::strstr(text, "..");
    switch (search.requirement->form) {
        case RequirementForm::Family:
            WriteErrorText("Java %s", text);
            break;
        case RequirementForm::AtLeast:
            WriteErrorText("Java %.*s or newer", static_cast<int>(std::strlen(text) - 1), text);
            break;
        case RequirementForm::Range:
            WriteErrorText("Java %.*s to %s", static_cast<int>(dots - text), text, dots + 2);
            break;
        case RequirementForm::Any:
            WriteErrorText("any Java");
            break;
    }
    WriteErrorText(").\n");
    PrintRuntimesConsidered(&search);
    WriteErrorText(
        "Install such a runtime, set JAVA_HOME to its home, or write the full path of a runtime home "
        "into the first row of the descriptor.\n");
}

}  // namespace

RuntimeSearch* SearchRuntimes(const VersionRequirement& requirement, const char* launcherFolder) {
    RuntimeSearch* search = new (AllocOrDie(sizeof(RuntimeSearch))) RuntimeSearch();
    search->requirement = &requirement;
    search->end = &search->first;
    SearchInstalledRuntimes(search, launcherFolder);
    return search;
}

bool TakeChosenRuntime(const RuntimeSearch* search, TextBuffer jreHome) {
    if (search->chosen == nullptr || !jreHome.assign(search->chosen->home.text())) return false;
    if (processTraceEnabled) {
        std::printf("Runtime chosen: %s, version %s\n", search->chosen->home.text(),
                    search->chosen->versionText.text());
    }
    return true;
}

void PrintRuntimesConsidered(const RuntimeSearch* search) {
    WriteErrorText("Runtimes considered:%s\n", search->first == nullptr ? " none." : "");
    for (const RuntimeCandidate* candidate = search->first; candidate != nullptr; candidate = candidate->next) {
        WriteErrorText("    ");
        PrintCandidate(*candidate, *search->requirement, WriteErrorText);
    }
}

bool FindRequiredRuntime(const VersionRequirement& requirement, const char* launcherFolder, TextBuffer jreHome) {
    RuntimeSearch* search = SearchRuntimes(requirement, launcherFolder);
    if (TakeChosenRuntime(search, jreHome)) return true;
    PrintNoRuntimeFits(*search);
    return false;
}
