/*
 * Checks the version reader, the comparison and the requirement matching through tables of texts
 * and expected results. Parsed versions are turned back into dotted text, so a table row can state
 * its expected numbers as a plain string. The comparison and fit tests build their versions with
 * the same reader that the first tests check, so a fault in reading can show up in them as well.
 * The tests share only constant tables, and their order does not matter.
 */
#include "runtime/version_requirement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins the numbers with dots whatever separators the source used, so "1.8.0_392" comes back as
// "8.0.392". The early-access mark is not part of the result, and a count of 0 gives an empty
// text.
std::string Numbers(const JavaVersion& version) {
    std::string text;
    for (int i = 0; i < version.count; i++) text += (i ? "." : "") + std::to_string(version.numbers[i]);
    return text;
}

// A value-returning helper cannot use ASSERT_TRUE, which returns nothing, so an unreadable text is
// reported here and the calling test goes on.
JavaVersion Version(const char* text) {
    JavaVersion version{};
    EXPECT_TRUE(ParseRuntimeVersion(text, &version)) << text;
    return version;
}

struct RuntimeVersionCase {
    const char* text;
    const char* numbers;  // null: not a version
};

// The limit of eight counts the numbers as written, before a leading "1." is dropped:
// "1.2.3.4.5.6.7.8" is read and leaves seven, while nine written numbers are refused although
// eight would remain. A lone "1" has nothing after it and stays 1. A number of nine digits is
// read, and 1000000000 is refused.
const std::vector<RuntimeVersionCase> kRuntimeVersions = {
    {"17", "17"},
    {"17.0.2", "17.0.2"},
    {"17.0.21.1", "17.0.21.1"},
    {"25.0.3", "25.0.3"},
    {"1.8.0_392", "8.0.392"},
    {"1.8", "8"},
    {"1.4.2_19", "4.2.19"},
    {"1", "1"},
    {"21-ea", "21"},
    {"21.0.1+12", "21.0.1"},
    {"1.8.0_392-b08", "8.0.392"},
    {"17.0.9.9", "17.0.9.9"},
    {"1.2.3.4.5.6.7.8", "2.3.4.5.6.7.8"},
    {"999999999", "999999999"},
    {"1.2.3.4.5.6.7.8.9", nullptr},
    {"1000000000", nullptr},
    {"", nullptr},
    {"zulu-17", nullptr},
    {"17a", nullptr},
    {"17.", nullptr},
    {"17..2", nullptr},
    {".17", nullptr},
    {"17 ", nullptr},
    {"17_", nullptr},
};

TEST(ParseRuntimeVersionTest, ReadsNumbersAndTheOldNumbering) {
    for (const RuntimeVersionCase& c : kRuntimeVersions) {
        JavaVersion version{};
        bool parsed = ParseRuntimeVersion(c.text, &version);
        EXPECT_EQ(parsed, c.numbers != nullptr) << c.text;
        // Both conditions are needed: a null expectation must not reach the string comparison, and
        // numbers from a failed parse mean nothing.
        if (parsed && c.numbers) {
            EXPECT_EQ(Numbers(version), c.numbers) << c.text;
        }
    }
}

TEST(ParseRuntimeVersionTest, ADashAfterTheNumbersOfANewVersionMarksAnEarlyAccessBuild) {
    // The dash must follow the numbers directly: in "21.0.1+12-LTS" it belongs to the tail after
    // "+". In the old numbering a dash introduces a build, as in "1.8.0_392-b08", and marks
    // nothing.
    const std::pair<const char*, bool> cases[] = {{"26-ea", true},         {"26-ea+5", true},   {"21.0.1-beta", true},
                                                  {"26", false},           {"21.0.1+12", false}, {"21.0.1+12-LTS", false},
                                                  {"1.8.0_392-b08", false}, {"1.8.0", false}};
    for (const auto& c : cases) {
        JavaVersion version{};
        ASSERT_TRUE(ParseRuntimeVersion(c.first, &version)) << c.first;
        EXPECT_EQ(version.earlyAccess, c.second) << c.first;
    }
}

TEST(CompareVersionsTest, ComparesNumberByNumberWithMissingNumbersAsZero) {
    struct Case {
        const char* left;
        const char* right;
        int sign;
    };
    // 17.0.2 against 17.0.10, and 9 against 10, would come out the other way round if compared as
    // text.
    const std::vector<Case> cases = {
        {"17", "17.0.0", 0},         {"17.0.2", "17.0.10", -1}, {"17.0.10", "17.0.2", 1},
        {"1.8.0_392", "8.0.392", 0}, {"1.8.0_392", "11", -1},   {"25.0.3", "17.0.21.1", 1},
        {"17.0.2.1", "17.0.2", 1},   {"9", "10", -1},
    };
    for (const Case& c : cases) {
        int result = CompareVersions(Version(c.left), Version(c.right));
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
    }
}

struct RequirementCase {
    const char* designator;
    bool stated;  // false: a classic designation
    RequirementForm form;
    const char* low;
    const char* high;
};

// "1..8" starts with "1." yet is a range, because ".." takes it out of the classic texts. "17..11"
// is stated too: parsing does not compare the two ends. "17.0_2" is refused, although the runtime
// reader accepts an underscore. Rows that state nothing leave the last three fields unread.
const std::vector<RequirementCase> kRequirements = {
    {"17", true, RequirementForm::Family, "17", ""},
    {"17.0.2", true, RequirementForm::Family, "17.0.2", ""},
    {"8", true, RequirementForm::Family, "8", ""},
    {"1", true, RequirementForm::Family, "1", ""},
    {"17+", true, RequirementForm::AtLeast, "17", ""},
    {"17.0.2+", true, RequirementForm::AtLeast, "17.0.2", ""},
    {"1.8+", true, RequirementForm::AtLeast, "8", ""},
    {"1+", true, RequirementForm::AtLeast, "1", ""},
    {"11..17", true, RequirementForm::Range, "11", "17"},
    {"1.8..11", true, RequirementForm::Range, "8", "11"},
    {"11.0.2..17.0.1", true, RequirementForm::Range, "11.0.2", "17.0.1"},
    {"1..8", true, RequirementForm::Range, "1", "8"},
    {"17..11", true, RequirementForm::Range, "17", "11"},
    // Classic designations: they keep the classic registry lookup.
    {"1.8", false, {}, "", ""},
    {"1.4.2", false, {}, "", ""},
    {"1.3", false, {}, "", ""},
    {"1.8.0_392", false, {}, "", ""},
    {"", false, {}, "", ""},
    {"17 ", false, {}, "", ""},
    {" 17", false, {}, "", ""},
    {"17++", false, {}, "", ""},
    {"+17", false, {}, "", ""},
    {"17+..21", false, {}, "", ""},
    {"11..", false, {}, "", ""},
    {"..17", false, {}, "", ""},
    {"11..17+", false, {}, "", ""},
    {"11...17", false, {}, "", ""},
    {"17.0_2", false, {}, "", ""},
    {"jdk17", false, {}, "", ""},
    {"C:\\jre", false, {}, "", ""},
    {"/usr/lib/jvm/jdk", false, {}, "", ""},
    {"1.2.3.4.5.6.7.8.9+", false, {}, "", ""},
};

TEST(ParseVersionRequirementTest, KnowsTheNewFormsAndLeavesEveryOtherTextClassic) {
    for (const RequirementCase& c : kRequirements) {
        VersionRequirement requirement{};
        bool stated = ParseVersionRequirement(c.designator, &requirement);
        // The quotes make an empty designator or a stray blank visible in a failure message.
        EXPECT_EQ(stated, c.stated) << "'" << c.designator << "'";
        // After a refusal the requirement's fields mean nothing, and an unexpected acceptance has
        // already been reported above.
        if (!stated || !c.stated) continue;
        EXPECT_EQ(requirement.form, c.form) << c.designator;
        EXPECT_EQ(Numbers(requirement.low), c.low) << c.designator;
        if (c.form == RequirementForm::Range) {
            EXPECT_EQ(Numbers(requirement.high), c.high) << c.designator;
        }
        // Compares characters, not pointers, so it does not settle whether the text is copied.
        EXPECT_STREQ(requirement.text, c.designator);
    }
}

TEST(ParseVersionRequirementTest, NoDesignatorStatesNoRequirement) {
    VersionRequirement requirement{};
    EXPECT_FALSE(ParseVersionRequirement(nullptr, &requirement));
}

struct FitCase {
    const char* requirement;
    const char* version;
    VersionFit fit;
};

const std::vector<FitCase> kFits = {
    {"17", "17", VersionFit::Fits},
    {"17", "17.0.21.1", VersionFit::Fits},
    {"17", "16.0.2", VersionFit::TooOld},
    {"17", "18", VersionFit::TooNew},
    {"17", "25.0.3", VersionFit::TooNew},
    {"17.0.2", "17.0.2", VersionFit::Fits},
    {"17.0.2", "17.0.2.1", VersionFit::Fits},
    {"17.0.2", "17.0.1", VersionFit::TooOld},
    {"17.0.2", "17.0.3", VersionFit::TooNew},
    {"17.0", "17", VersionFit::Fits},
    {"8", "1.8.0_392", VersionFit::Fits},
    {"17+", "17", VersionFit::Fits},
    {"17+", "25.0.3", VersionFit::Fits},
    {"17+", "11.0.20", VersionFit::TooOld},
    {"17.0.2+", "17.0.1", VersionFit::TooOld},
    {"17.0.2+", "17.0.10", VersionFit::Fits},
    {"1.8+", "1.8.0_392", VersionFit::Fits},
    {"1.8+", "1.7.0_80", VersionFit::TooOld},
    {"1.8+", "21", VersionFit::Fits},
    {"26+", "25.0.3", VersionFit::TooOld},
    {"11..17", "11", VersionFit::Fits},
    {"11..17", "17.0.21.1", VersionFit::Fits},
    {"11..17", "10.0.2", VersionFit::TooOld},
    {"11..17", "18", VersionFit::TooNew},
    {"11..21", "17.0.21.1", VersionFit::Fits},
    {"11..21", "25.0.3", VersionFit::TooNew},
    {"1.8..11", "1.8.0_392", VersionFit::Fits},
    {"1.8..11", "1.7.0", VersionFit::TooOld},
    {"11.0.2..17.0.1", "17.0.1.9", VersionFit::Fits},
    {"11.0.2..17.0.1", "17.0.2", VersionFit::TooNew},
    {"11.0.2..17.0.1", "11.0.1", VersionFit::TooOld},
    {"17..11", "14", VersionFit::TooOld},
    {"17..11", "17", VersionFit::TooNew},
};

TEST(FitVersionTest, EachFormAcceptsItsVersionsAndSaysWhichWayTheOthersMiss) {
    for (const FitCase& c : kFits) {
        VersionRequirement requirement{};
        // Stops the whole test at the first unreadable requirement, since a fit against an
        // unfilled one would say nothing.
        ASSERT_TRUE(ParseVersionRequirement(c.requirement, &requirement)) << c.requirement;
        EXPECT_EQ(FitVersion(requirement, Version(c.version)), c.fit)
            << c.requirement << " with " << c.version;
    }
}

}  // namespace
