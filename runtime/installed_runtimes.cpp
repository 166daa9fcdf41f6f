#include "runtime/installed_runtimes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/diagnostics.h"
#include "platform/platform.h"
#include "runtime/runtime_layout.h"
#include "runtime/library_architecture.h"
#include "runtime/platform_runtimes.h"
#include "runtime/registered_jre.h"
#include "runtime/release_file.h"
#include "runtime/runtime_location.h"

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
    {"Software\\JavaSoft\\Java Runtime Environment", &kJavaSoftLayout},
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

/// Names copied onto the heap, to be visited in byte order whatever order
/// the registry or the file system lists them in. Never released: the
/// process ends after one launch.
struct NameList {
    char** names;
    size_t count;
    size_t capacity;
};

void AddName(const char* name, void* context) {
    NameList* list = static_cast<NameList*>(context);
    if (list->count == list->capacity) {
        size_t capacity = list->capacity == 0 ? 16 : list->capacity * 2;
        char** names = static_cast<char**>(AllocOrDie(capacity * sizeof(char*)));
        if (list->count > 0) std::memcpy(names, list->names, list->count * sizeof(char*));
        std::free(list->names);
        list->names = names;
        list->capacity = capacity;
    }
    list->names[list->count++] = FormatNewText("%s", name);
}

int CompareNames(const void* left, const void* right) {
    return std::strcmp(*static_cast<char* const*>(left), *static_cast<char* const*>(right));
}

void SortNames(NameList* list) {
    if (list->count > 1) std::qsort(list->names, list->count, sizeof(char*), CompareNames);
}

/// "Runtime source <what><name>: absent", or the number of entries found there.
void TraceSource(const char* what, const char* name, bool present, size_t count, const char* entry) {
    if (!processTraceEnabled) return;
    if (!present) {
        std::printf("Runtime source %s%s: absent\n", what, name);
        return;
    }
    std::printf("Runtime source %s%s: %lu %s%s\n", what, name, static_cast<unsigned long>(count), entry,
                count == 1 ? "" : "s");
}

// ---- One candidate ----------------------------------------------------------

/// The architecture of the first VM library of the home that can be read,
/// else the one that the release file's OS_ARCH names; format Unknown when neither tells.
LibraryArchitecture HomeArchitecture(const char* home, const char* osArch) {
    for (const char* vmType : kArchitectureVmTypes) {
        PathText library;
        if (!library.format(kVmLibraryFormat, home, vmType)) continue;
        LibraryArchitecture architecture = ReadLibraryArchitecture(library.text());
        if (architecture.format != BinaryFormat::Unknown) return architecture;
    }
    return ArchitectureOfOsArch(osArch);
}


const char* SourceName(CandidateSource source) {
    static const char* const kSourceNames[] = {"JAVA_HOME", "registry", "folder"};
    return kSourceNames[static_cast<int>(source)];
}

/// "version 17.0.2, too old" and the like.
void DescribeVerdict(const RuntimeCandidate& candidate, const VersionRequirement& requirement, FILE* stream) {
    switch (candidate.verdict) {
        case CandidateVerdict::NotRuntimeHome:
            std::fprintf(stream, "not a runtime home");
            return;
        case CandidateVerdict::VersionUnknown:
            std::fprintf(stream, "version unknown");
            return;
        default:
            break;
    }
    std::fprintf(stream, "version %s, ", candidate.versionText.text());
    switch (candidate.verdict) {
        case CandidateVerdict::Fits: std::fprintf(stream, "satisfies '%s'", requirement.text); break;
        case CandidateVerdict::TooOld: std::fprintf(stream, "too old"); break;
        case CandidateVerdict::TooNew: std::fprintf(stream, "too new"); break;
        default: std::fprintf(stream, "other architecture (%s)", candidate.architecture.text()); break;
    }
}

/// "<path> (<source>): <verdict>", without a line end.
void PrintCandidate(const RuntimeCandidate& candidate, const VersionRequirement& requirement, FILE* stream) {
    std::fprintf(stream, "%s (%s): ", candidate.named.text(), SourceName(candidate.source));
    DescribeVerdict(candidate, requirement, stream);
}

static_assert(static_cast<int>(CandidateVerdict::TooOld) == static_cast<int>(VersionFit::TooOld) &&
                  static_cast<int>(CandidateVerdict::TooNew) == static_cast<int>(VersionFit::TooNew),
              "a version's fit is the candidate's verdict");

/// Looks at the directory that a source names, in a candidate fresh from
/// Consider: is it a runtime home (its marker, or the marker of its "jre"),
/// what is its version (the release file's JAVA_VERSION, else
/// `sourceVersion`), does it meet the requirement, and is its VM library of
/// the launcher's architecture.
void EvaluateCandidate(const VersionRequirement& requirement, const char* named, const char* sourceVersion,
                       RuntimeCandidate* candidate) {
    if (!candidate->named.assign(named) || !FindHomeIn(named, candidate->home)) {
        candidate->verdict = CandidateVerdict::NotRuntimeHome;
        return;
    }
    FixedText<kPathBufferSize> osArch;
    const char* home = candidate->home.text();
    ReadReleaseFile(named, candidate->versionText, osArch);
    if (candidate->versionText.empty() && std::strcmp(home, named) != 0) {
        ReadReleaseFile(home, candidate->versionText, osArch);
    }
    if (candidate->versionText.empty()) candidate->versionText.assign(sourceVersion);
    if (!ParseRuntimeVersion(candidate->versionText.text(), &candidate->version)) {
        candidate->verdict = CandidateVerdict::VersionUnknown;
        return;
    }
    candidate->verdict = static_cast<CandidateVerdict>(FitVersion(requirement, candidate->version));
    if (candidate->verdict != CandidateVerdict::Fits) return;
    LibraryArchitecture architecture = HomeArchitecture(home, osArch.text());
    if (architecture.format != BinaryFormat::Unknown && !FitsLauncher(architecture)) {
        candidate->verdict = CandidateVerdict::OtherArchitecture;
        DescribeArchitecture(architecture, candidate->architecture);
    }
}

// ---- The search ---------------------------------------------------------------

/// The candidate seen before that names the same directory, or null.
const RuntimeCandidate* SeenBefore(const RuntimeSearch& search, const char* named) {
    for (const RuntimeCandidate* seen = search.first; seen != nullptr; seen = seen->next) {
        if (IsSameDirectory(seen->named.text(), named)) return seen;
    }
    return nullptr;
}

/// Adds the directory as a candidate, unless seen before, and chooses it
/// when it fits and is newer than the one chosen so far. `foundAs` is the
/// name under which the source gave it (a folder's entry may be a link).
void Consider(RuntimeSearch* search, CandidateSource source, const char* foundAs, const char* named,
              const char* sourceVersion) {
    const RuntimeCandidate* seen = nullptr;
    bool tooLong = std::strlen(named) >= kPathBufferSize;
    if (tooLong || (seen = SeenBefore(*search, named)) != nullptr) {
        if (processTraceEnabled) {
            std::printf("Runtime candidate %s (%s): %s%s\n", foundAs, SourceName(source),
                        tooLong ? "path too long" : "the same runtime as ", tooLong ? "" : seen->named.text());
        }
        return;
    }
    RuntimeCandidate* candidate = new (AllocOrDie(sizeof(RuntimeCandidate))) RuntimeCandidate();
    candidate->source = source;
    candidate->next = nullptr;
    EvaluateCandidate(*search->requirement, named, sourceVersion, candidate);
    if (search->last != nullptr) {
        search->last->next = candidate;
    } else {
        search->first = candidate;
    }
    search->last = candidate;
    if (processTraceEnabled) {
        std::printf("Runtime candidate ");
        PrintCandidate(*candidate, *search->requirement, stdout);
        std::printf("\n");
    }
    if (candidate->verdict != CandidateVerdict::Fits) return;
    if (search->chosen == nullptr || CompareVersions(candidate->version, search->chosen->version) > 0) {
        search->chosen = candidate;
    }
}

/// JAVA_HOME, when set and not empty.
void SearchJavaHome(RuntimeSearch* search) {
    const char* javaHome = std::getenv("JAVA_HOME");
    bool set = javaHome != nullptr && javaHome[0] != '\0';
    if (processTraceEnabled) std::printf("Runtime source JAVA_HOME: %s\n", set ? javaHome : "not set");
    if (set) Consider(search, CandidateSource::JavaHome, javaHome, javaHome, "");
}

/// The version in a subkey's name: the name after the key's prefix.
const char* VersionOfKeyName(const char* name, const char* prefix) {
    size_t length = std::strlen(prefix);
    return std::strncmp(name, prefix, length) == 0 ? name + length : name;
}

/// One subkey of a runtime key: its home value, then the candidate.
void SearchRegistrySubkey(RuntimeSearch* search, RegistryKey key, const RuntimeRegistryKey& kind,
                          const char* name) {
    PathText valueKeyName;
    PathText home;
    RegistryKey valueKey = nullptr;
    const RuntimeKeyLayout& layout = *kind.layout;
    bool found = valueKeyName.format("%s%s", name, layout.valuePath) &&
                 OpenRegistryKey(key, valueKeyName.text(), &valueKey);
    if (found) {
        found = ReadRegistryString(valueKey, layout.valueName, home);
        CloseRegistryKey(valueKey);
    }
    // A subkey without its value names no runtime: it is no candidate.
    if (!found) return;
    Consider(search, CandidateSource::Registry, home.text(), home.text(), VersionOfKeyName(name, layout.namePrefix));
}

void SearchRegistryKey(RuntimeSearch* search, RegistryKey root, const char* rootName,
                       const RuntimeRegistryKey& kind) {
    PathText keyText;
    keyText.format("%s\\%s", rootName, kind.key);
    RegistryKey key = nullptr;
    if (!OpenRegistryKey(root, kind.key, &key)) {
        TraceSource("", keyText.text(), false, 0, "");
        return;
    }
    NameList names = {nullptr, 0, 0};
    PathText name;
    for (uint32_t index = 0; EnumerateRegistrySubkey(key, index, name); index++) AddName(name.text(), &names);
    SortNames(&names);
    TraceSource("", keyText.text(), true, names.count, "subkey");
    for (size_t i = 0; i < names.count; i++) SearchRegistrySubkey(search, key, kind, names.names[i]);
    CloseRegistryKey(key);
}

void SearchRegistry(RuntimeSearch* search) {
    const struct {
        RegistryKey root;
        const char* name;
    } roots[] = {{LocalMachineKey(), "HKEY_LOCAL_MACHINE"}, {CurrentUserKey(), "HKEY_CURRENT_USER"}};
    for (const auto& root : roots) {
        for (const RuntimeRegistryKey& kind : kRuntimeRegistryKeys) SearchRegistryKey(search, root.root, root.name, kind);
    }
}

/// Each subfolder of one installers' folder, in byte order of the names,
/// by its real path (a link in the folder counts as where it leads).
void SearchFolder(const char* folder, void* context) {
    RuntimeSearch* search = static_cast<RuntimeSearch*>(context);
    NameList names = {nullptr, 0, 0};
    bool present = ForEachSubdirectory(folder, AddName, &names);
    TraceSource("folder ", folder, present, names.count, "subfolder");
    SortNames(&names);
    for (size_t i = 0; i < names.count; i++) {
        PathText entry;
        PathText real;
        if (!entry.format("%s%c%s", folder, kDirSeparator, names.names[i])) continue;
        const char* named = ResolveRealPath(entry.text(), real) ? real.text() : entry.text();
        Consider(search, CandidateSource::Folder, entry.text(), named, "");
    }
}

/// "Java 17", "Java 17 or newer", "Java 11 to 17", from the text as written.
void PrintRequirementInWords(const VersionRequirement& requirement, FILE* stream) {
    const char* text = requirement.text;
    switch (requirement.form) {
        case RequirementForm::Family:
            std::fprintf(stream, "Java %s", text);
            break;
        case RequirementForm::AtLeast:
            std::fprintf(stream, "Java %.*s or newer", static_cast<int>(std::strlen(text) - 1), text);
            break;
        case RequirementForm::Range: {
            const char* dots = std::strstr(text, "..");
            std::fprintf(stream, "Java %.*s to %s", static_cast<int>(dots - text), text, dots + 2);
            break;
        }
    }
}

}  // namespace


void SearchInstalledRuntimes(const VersionRequirement& requirement, RuntimeSearch* search) {
    *search = RuntimeSearch{&requirement, nullptr, nullptr, nullptr};
    if (processTraceEnabled) std::printf("Runtime requirement '%s'\n", requirement.text);
    SearchJavaHome(search);
    if (search->chosen != nullptr) return;
    SearchRegistry(search);
    ForEachRuntimeFolder(SearchFolder, search);
}

void PrintNoRuntimeFits(const RuntimeSearch& search) {
    const VersionRequirement& requirement = *search.requirement;
    std::fprintf(stderr, "Error: no Java runtime satisfies the version requirement '%s' (", requirement.text);
    PrintRequirementInWords(requirement, stderr);
    std::fprintf(stderr, ").\nRuntimes considered:%s\n", search.first == nullptr ? " none." : "");
    for (const RuntimeCandidate* candidate = search.first; candidate != nullptr; candidate = candidate->next) {
        std::fprintf(stderr, "    ");
        PrintCandidate(*candidate, requirement, stderr);
        std::fprintf(stderr, "\n");
    }
    std::fprintf(stderr,
                 "Install such a runtime, set JAVA_HOME to its home, or write the full path of a runtime home "
                 "into the first row of the descriptor.\n");
}

bool FindRequiredRuntime(const VersionRequirement& requirement, TextBuffer jreHome) {
    RuntimeSearch search;
    SearchInstalledRuntimes(requirement, &search);
    if (search.chosen == nullptr || !jreHome.assign(search.chosen->home.text())) {
        PrintNoRuntimeFits(search);
        return false;
    }
    if (processTraceEnabled) {
        std::printf("Runtime chosen: %s, version %s\n", search.chosen->home.text(), search.chosen->versionText.text());
    }
    return true;
}
