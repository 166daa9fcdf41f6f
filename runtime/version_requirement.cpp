#include "runtime/version_requirement.h"

#include <cstring>

namespace {

/// A number has at most this many digits, so that it fits 32 bits.
constexpr int kMaxNumberDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The number at index `at`, or 0 when the version holds fewer numbers.
uint32_t NumberAt(const JavaVersion& version, int at) { return at < version.count ? version.numbers[at] : 0; }

/// Compares the first `count` numbers of the two versions.
int CompareLeading(const JavaVersion& left, const JavaVersion& right, int count) {
    for (int i = 0; i < count; i++) {
        uint32_t a = NumberAt(left, i);
        uint32_t b = NumberAt(right, i);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

/// Reads numbers separated by "." (and by "_" when `underscore` is set)
/// from `*text`, which then points after the last number. A separator that
/// no digit follows is left unread. False when no number starts there, a
/// number is too long, or there are too many numbers.
bool ReadNumbers(const char** text, bool underscore, JavaVersion* version) {
    const char* at = *text;
    version->count = 0;
    while (true) {
        if (!IsDigit(*at) || version->count == kMaxVersionNumbers) return false;
        uint32_t number = 0;
        int digits = 0;
        for (; IsDigit(*at); at++) {
            if (++digits > kMaxNumberDigits) return false;
            number = number * 10 + static_cast<uint32_t>(*at - '0');
        }
        version->numbers[version->count++] = number;
        bool separator = *at == '.' || (underscore && *at == '_');
        if (!separator || !IsDigit(at[1])) break;
        at++;
    }
    *text = at;
    return true;
}

/// The old numbering "1.x.y" reads as "x.y".
void DropLegacyOne(JavaVersion* version) {
    if (version->count < 2 || version->numbers[0] != 1) return;
    std::memmove(version->numbers, version->numbers + 1,
                 sizeof(uint32_t) * static_cast<size_t>(version->count - 1));
    version->count--;
}

}  // namespace

bool IsClassicVersionText(const char* designator) {
    return std::strncmp(designator, "1.", 2) == 0 && std::strchr(designator, '+') == nullptr &&
           std::strstr(designator, "..") == nullptr;
}

VersionRequirement AnyVersionRequirement() { return {RequirementForm::Any, {}, {}, "any"}; }

bool ParseRuntimeVersion(const char* text, JavaVersion* version) {
    if (!ReadNumbers(&text, true, version)) return false;
    if (*text != '\0' && *text != '-' && *text != '+') return false;
    version->earlyAccess = *text == '-' && version->numbers[0] != 1;
    DropLegacyOne(version);
    return true;
}

int CompareVersions(const JavaVersion& left, const JavaVersion& right) {
    int count = left.count > right.count ? left.count : right.count;
    return CompareLeading(left, right, count);
}

bool ParseVersionRequirement(const char* designator, VersionRequirement* requirement) {
    if (designator == nullptr || IsClassicVersionText(designator)) return false;
    const char* rest = designator;
    VersionRequirement parsed{RequirementForm::Family, {}, {}, designator};
    if (!ReadNumbers(&rest, false, &parsed.low)) return false;
    if (std::strcmp(rest, "+") == 0) {
        parsed.form = RequirementForm::AtLeast;
        DropLegacyOne(&parsed.low);
    } else if (std::strncmp(rest, "..", 2) == 0) {
        rest += 2;
        if (!ReadNumbers(&rest, false, &parsed.high) || *rest != '\0') return false;
        parsed.form = RequirementForm::Range;
        DropLegacyOne(&parsed.low);
        DropLegacyOne(&parsed.high);
    } else if (*rest != '\0') {
        return false;
    }
    *requirement = parsed;
    return true;
}

VersionFit FitVersion(const VersionRequirement& requirement, const JavaVersion& version) {
    if (CompareVersions(version, requirement.low) < 0) return VersionFit::TooOld;
    switch (requirement.form) {
        case RequirementForm::Family:
            return CompareLeading(version, requirement.low, requirement.low.count) == 0 ? VersionFit::Fits
                                                                                        : VersionFit::TooNew;
        case RequirementForm::AtLeast:
        case RequirementForm::Any:  // its low bound, version 0, is met by every version
            return VersionFit::Fits;
        case RequirementForm::Range:
            return CompareLeading(version, requirement.high, requirement.high.count) <= 0
                       ? VersionFit::Fits
                       : VersionFit::TooNew;
    }
    return VersionFit::TooNew;
}
