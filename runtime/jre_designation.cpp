#include "runtime/jre_designation.h"

#include <cstring>

#include "base/texts.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

/// The row without the blanks and tabs around it: the row itself when it
/// has none, else a new heap text.
const char* TrimBlanks(const char* row) {
    size_t start = 0;
    size_t end = std::strlen(row);
    while (start < end && IsBlank(row[start])) start++;
    while (end > start && IsBlank(row[end - 1])) end--;
    if (start == 0 && row[end] == '\0') return row;
    return CopyText(row + start, end - start);
}

/// A range whose start lies beyond its end ("17..11") is met by no version.
bool MeetsSomeVersion(const VersionRequirement& requirement) {
    return requirement.form != RequirementForm::Range || FitVersion(requirement, requirement.low) == VersionFit::Fits;
}

/// Only digits, '.' and '+', with a digit among them: meant as a requirement.
bool LooksLikeRequirement(const char* text) {
    bool digit = false;
    for (const char* at = text; *at != '\0'; at++) {
        if (*at >= '0' && *at <= '9') {
            digit = true;
        } else if (*at != '.' && *at != '+') {
            return false;
        }
    }
    return digit;
}

}  // namespace

JreDesignation NoDesignation() { return {DesignationKind::None, nullptr, {}}; }

JreDesignation AppendedJarDesignation() { return {DesignationKind::ClassicVersion, nullptr, {}}; }

JreDesignation ClassifyDesignation(const char* row, PathStyle style) {
    JreDesignation designation = {DesignationKind::None, row, {}};
    if (row == nullptr) return designation;
    if (NamesHomeFolder(row, style)) {
        designation.kind = DesignationKind::HomeFolder;
    } else if (IsClassicVersionText(row)) {
        designation.kind = DesignationKind::ClassicVersion;
    } else {
        const char* trimmed = TrimBlanks(row);
        if (trimmed[0] == '\0') return designation;
        designation.text = trimmed;
        if (ParseVersionRequirement(trimmed, &designation.requirement) && MeetsSomeVersion(designation.requirement)) {
            designation.kind = DesignationKind::Requirement;
        } else {
            designation.kind =
                LooksLikeRequirement(trimmed) ? DesignationKind::MalformedRequirement : DesignationKind::UnknownForm;
        }
    }
    return designation;
}

bool NamesHomeFolder(const char* designation, PathStyle style) {
    if (std::strchr(designation, PreferredSeparator(style)) != nullptr) return true;
    // '/' separates on Windows too, but "C:/jre" and "/jre" were always
    // taken as versions there; only a relative path written so is a home.
    return HoldsPathSeparator(designation, style) && !IsAbsolutePath(designation, style);
}

const char* ResolveHomeFolder(const char* designation, const char* launcherFolder, PathStyle style) {
    if (IsAbsolutePath(designation, style)) return designation;
    return NewJoinedPath(launcherFolder, designation, style);
}
