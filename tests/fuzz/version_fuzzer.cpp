// Fuzzes the version requirement of a descriptor's first row and the
// version of a runtime: the input, up to its first NUL, is parsed as a
// requirement and as a runtime's version, and the whole input is a home's
// release file read back by ReadReleaseVersion.
//
// Properties checked for every input, besides the sanitizers' own:
//   - a text that starts with "1." and has neither "+" nor ".." states no
//     requirement (it keeps the classic lookup);
//   - a stated requirement keeps the text as given, and its least version
//     meets it (for a range, when the range is not empty);
//   - the comparison of two versions is antisymmetric, and a version equals itself;
//   - the release file's JAVA_VERSION, when read, holds no line feed and fits its buffer.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "runtime/release_file.h"
#include "runtime/version_requirement.h"

namespace {

std::string home;

int Sign(int value) { return (value > 0) - (value < 0); }

void CheckRequirement(const char* text) {
    VersionRequirement requirement{};
    bool stated = ParseVersionRequirement(text, &requirement);
    bool classic = std::strncmp(text, "1.", 2) == 0 && std::strchr(text, '+') == nullptr &&
                   std::strstr(text, "..") == nullptr;
    FuzzCheck(!(stated && classic), "a classic designation states no requirement");
    if (!stated) return;
    FuzzCheck(requirement.text == text, "the requirement keeps the designator's text");
    bool empty = requirement.form == RequirementForm::Range &&
                 CompareVersions(requirement.low, requirement.high) > 0;
    if (!empty) FuzzCheck(FitVersion(requirement, requirement.low) == VersionFit::Fits, "the least version fits");
}

void CheckRuntimeVersion(const char* text, const char* other) {
    JavaVersion version{};
    JavaVersion second{};
    if (!ParseRuntimeVersion(text, &version)) return;
    FuzzCheck(version.count >= 1 && version.count <= kMaxVersionNumbers, "a version holds 1 to 8 numbers");
    FuzzCheck(CompareVersions(version, version) == 0, "a version equals itself");
    if (!ParseRuntimeVersion(other, &second)) return;
    FuzzCheck(Sign(CompareVersions(version, second)) == -Sign(CompareVersions(second, version)),
              "the comparison is antisymmetric");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    home = FuzzScratchDirectory() + "/home";
    SilenceLauncherOutput();
    KeepLauncherBlocks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* first = text.c_str();  // up to the first NUL
    size_t firstLength = std::strlen(first);
    const char* second = firstLength < size ? first + firstLength + 1 : "";
    CheckRequirement(first);
    CheckRuntimeVersion(first, second);

    WriteFuzzFile(home + "/release", data, size);
    FixedText<64> version;
    if (ReadReleaseVersion(home.c_str(), version)) {
        FuzzCheck(std::strchr(version.text(), '\n') == nullptr, "a version holds no line feed");
        FuzzCheck(version.length() < version.capacity(), "the version fits its buffer");
    }
    ReleaseLauncherBlocks();
    return 0;
}
