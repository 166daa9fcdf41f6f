// Java versions and the version requirement that a descriptor's first row
// may state ("17", "17.0.2", "17+", "11..17").
#pragma once

#include <cstdint>

/// The most numbers a version holds ("17.0.2.1" holds four).
constexpr int kMaxVersionNumbers = 8;

/// A version as a list of numbers, compared number by number.
struct JavaVersion {
    uint32_t numbers[kMaxVersionNumbers];
    int count;
    /// An early-access build: a version numbered since Java 9 whose numbers
    /// a "-" follows ("26-ea"). It ranks below the general releases.
    bool earlyAccess;
};

/// Reads a runtime's version as a release file's JAVA_VERSION or a registry
/// key's name writes it: numbers separated by "." or "_", with an optional
/// tail after "-" or "+" ("17-ea", "21.0.1+12") that is not compared. The
/// old "1.x" numbering reads as x: "1.8.0_392" is 8.0.392. False for any
/// other text.
bool ParseRuntimeVersion(const char* text, JavaVersion* version);

/// Below zero, zero or above zero as `left` is older than, equal to or
/// newer than `right`; a number that one of them lacks counts as 0.
int CompareVersions(const JavaVersion& left, const JavaVersion& right);

enum class RequirementForm {
    Family,   ///< "17", "17.0.2": that version and every later build of it
    AtLeast,  ///< "17+": that version or newer
    Range,    ///< "11..17": from the first up to any build of the second
    Any,      ///< no bound: the search when no requirement is stated
};

/// A requirement as its designator states it; `text` is the designator.
struct VersionRequirement {
    RequirementForm form;
    JavaVersion low;   ///< the family, the least version, or the range's start
    JavaVersion high;  ///< the range's end (Range only)
    const char* text;
};

/// True when the designator states a requirement in one of the forms above.
/// False for every classic designation: a text that starts with "1." and has
/// neither "+" nor "..", and any text of no such form (an empty text, a home
/// directory, "1.4.2"). A "1.x" inside "+" or a range reads as x ("1.8+").
bool ParseVersionRequirement(const char* designator, VersionRequirement* requirement);

/// A classic designation: a text that starts with "1." and has neither "+"
/// nor "..", taken with all its bytes ("1.4.2", "1.8 ").
bool IsClassicVersionText(const char* designator);

/// The requirement that every version meets (its text is "any").
VersionRequirement AnyVersionRequirement();

/// How a version stands to a requirement (the candidates' verdicts begin
/// with these three, in this order).
enum class VersionFit { Fits, TooOld, TooNew };

VersionFit FitVersion(const VersionRequirement& requirement, const JavaVersion& version);
