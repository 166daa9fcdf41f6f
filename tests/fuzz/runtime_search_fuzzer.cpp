// Fuzzes the search for a runtime: the input's first line is a descriptor's
// first row, read by ClassifyDesignation; each further line (at most 48) is
// one candidate that the harness lays out in a scratch tree before
// LocateRuntime runs on the designation:
//   f<version>  a runtime folder in usr/lib/jvm below the file-system root
//   k<version>  a development kit there (its marker in its jre)
//   n<version>  a folder there that is no runtime home
//   l           a link there to the folder of the line before
//   r<version>  a runtime named by a registry subkey (the registry file)
//   b<version>  the runtime folder "runtime" beside the launcher
//   j<version>  JAVA_HOME
// Each runtime's release file holds JAVA_VERSION="<version>" (the version's
// printable characters other than a quote).
//
// Properties checked for every input, besides the sanitizers' own:
//   - a requirement keeps its form as read, with no blanks around it;
//   - a malformed requirement ends the search with status 2, whatever is installed;
//   - a home found for a requirement is a runtime whose version meets it;
//   - when neither the bundled runtime nor JAVA_HOME was taken, the home
//     found ranks highest among the installed runtimes that meet the
//     requirement (a release above an early-access build, then the version),
//     however often links name one of them;
//   - with no requirement, a runtime is found whenever one of a known
//     version is installed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bounded_text.h"
#include "fuzz_support.h"
#include "platform/path_rules.h"
#include "platform/registry_posix.h"
#include "runtime/jre_designation.h"
#include "runtime/runtime_location.h"

namespace {

std::string scratch;

struct Candidate {
    char kind;
    std::string home;  // the runtime home it holds ("" for none)
    std::string version;
};

void MakeRuntime(const std::string& folder, const std::string& version, bool kit) {
    std::string home = kit ? folder + "/jre" : folder;
    TouchFuzzFile(home + "/lib/libjava.so");
    std::string release = "JAVA_VERSION=\"" + version + "\"\n";
    WriteFuzzFile(folder + "/release", reinterpret_cast<const uint8_t*>(release.data()), release.size());
}

/// Ranks above: a release above an early-access build, then the higher version.
bool RanksAbove(const JavaVersion& left, const JavaVersion& right) {
    if (left.earlyAccess != right.earlyAccess) return right.earlyAccess;
    return CompareVersions(left, right) > 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = FuzzScratchDirectory();
    SilenceLauncherOutput();
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= input.size() && lines.size() < 49) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        lines.push_back(line.substr(0, std::strlen(line.c_str())));  // up to a NUL
        start = end + 1;
    }
    std::string root = scratch + "/tree";
    std::filesystem::remove_all(root);
    std::string installed = root + "/fs/usr/lib/jvm";
    std::string folder = root + "/app";
    std::filesystem::create_directories(installed);
    std::filesystem::create_directories(folder);
    std::string registry = "REGEDIT4\n\n";
    std::vector<Candidate> candidates;
    unsetenv("JAVA_HOME");
    for (size_t i = 1; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        // Printable characters other than a quote: the release file then holds the version as written.
        std::string version;
        for (char c : line.substr(1, 40)) {
            if (c >= 0x20 && c < 0x7F && c != '"') version += c;
        }
        std::string path = installed + "/c" + std::to_string(i);
        Candidate candidate{line[0], "", version};
        switch (line[0]) {
            case 'f':
            case 'k':
                MakeRuntime(path, version, line[0] == 'k');
                candidate.home = line[0] == 'k' ? path + "/jre" : path;
                break;
            case 'n':
                std::filesystem::create_directories(path);
                break;
            case 'l':
                if (candidates.empty() || candidates.back().home.empty()) continue;
                symlink(candidates.back().home.c_str(), path.c_str());
                // The same runtime, named by the link's own path when the link comes first.
                candidate = candidates.back();
                candidate.kind = 'l';
                candidate.home = path;
                break;
            case 'r':
                path = root + "/rt/c" + std::to_string(i);
                MakeRuntime(path, version, false);
                candidate.home = path;
                // A subkey name that is no version: the release file alone tells it.
                registry += "[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\x" + std::to_string(i) +
                            "]\n\"JavaHome\"=\"" + path + "\"\n\n";
                break;
            case 'b':
                path = folder + "/runtime";
                if (std::filesystem::exists(path)) continue;
                MakeRuntime(path, version, false);
                candidate.home = path;
                break;
            case 'j':
                // Only the last one is JAVA_HOME.
                for (Candidate& earlier : candidates) {
                    if (earlier.kind == 'j') earlier.home.clear();
                }
                path = root + "/home" + std::to_string(i);
                MakeRuntime(path, version, false);
                candidate.home = path;
                setenv("JAVA_HOME", path.c_str(), 1);
                break;
            default:
                continue;
        }
        candidates.push_back(candidate);
    }
    WriteFuzzFile(root + "/registry.reg", reinterpret_cast<const uint8_t*>(registry.data()), registry.size());
    setenv("JLAUNCH_REGISTRY_FILE", (root + "/registry.reg").c_str(), 1);
    setenv("JLAUNCH_FILE_SYSTEM_ROOT", (root + "/fs").c_str(), 1);

    JreDesignation designation = ClassifyDesignation(lines[0].c_str(), kNativePathStyle);
    if (designation.kind == DesignationKind::Requirement) {
        const char* text = designation.text;
        FuzzCheck(designation.requirement.text == text, "the requirement is its form as read");
        FuzzCheck(text[0] != ' ' && text[0] != '\t' && text[std::strlen(text) - 1] != ' ',
                  "a requirement's form has no blanks around it");
    }
    std::string launcherPath = folder + "/myapp";
    PathText jreHome;
    StepOutcome outcome =
        LocateRuntime({launcherPath.c_str(), folder.c_str()}, designation, nullptr, jreHome);
    FuzzCheck(!outcome.failed || outcome.status == 2, "a search that fails ends with status 2");
    if (designation.kind == DesignationKind::MalformedRequirement) {
        FuzzCheck(outcome.failed, "a malformed requirement ends the search");
    }
    bool bound = designation.kind == DesignationKind::Requirement;
    bool unbound = designation.kind == DesignationKind::None || designation.kind == DesignationKind::ClassicVersion;
    VersionRequirement any = AnyVersionRequirement();
    const VersionRequirement& requirement = bound ? designation.requirement : any;

    // The model: what fits, and the best of the installed runtimes.
    const Candidate* found = nullptr;
    bool anyKnown = false;
    bool bundledOrHomeFits = false;
    const Candidate* best = nullptr;
    JavaVersion bestVersion{};
    for (const Candidate& candidate : candidates) {
        JavaVersion version{};
        bool fits = !candidate.home.empty() && ParseRuntimeVersion(candidate.version.c_str(), &version) &&
                    FitVersion(requirement, version) == VersionFit::Fits;
        if (!outcome.failed && candidate.home == jreHome.text()) found = &candidate;
        if (!fits) continue;
        anyKnown = true;
        if (candidate.kind == 'b' || candidate.kind == 'j') {
            bundledOrHomeFits = true;
        } else if (best == nullptr || RanksAbove(version, bestVersion)) {
            best = &candidate;
            bestVersion = version;
        }
    }
    if (bound && !outcome.failed) {
        FuzzCheck(found != nullptr, "the home found is one of the runtimes laid out");
        JavaVersion version{};
        FuzzCheck(ParseRuntimeVersion(found->version.c_str(), &version) &&
                      FitVersion(requirement, version) == VersionFit::Fits,
                  "the home found meets the requirement");
        if (!bundledOrHomeFits && best != nullptr) {
            FuzzCheck(CompareVersions(version, bestVersion) == 0 && version.earlyAccess == bestVersion.earlyAccess,
                      "the home found ranks highest among the installed runtimes that fit");
        }
    }
    if (bound) FuzzCheck(!outcome.failed || !anyKnown, "a runtime that meets the requirement is found");
    if (unbound && anyKnown) FuzzCheck(!outcome.failed, "with no requirement any runtime of a known version will do");
    unsetenv("JAVA_HOME");
    unsetenv("JLAUNCH_REGISTRY_FILE");
    unsetenv("JLAUNCH_FILE_SYSTEM_ROOT");
    // The seam's kept reading of the registry file is among the launcher's blocks freed below.
    ForgetRegistryFileReading();
    ReleaseLauncherBlocks();
    return 0;
}
