/*
 * Feeds first rows and paths through NamesHomeFolder, ResolveHomeFolder and ClassifyDesignation
 * and compares the results with tables of expected values. The path style is an argument, so POSIX
 * and Windows rules are checked in the same run. The first table covers where a home lies, the
 * second the order in which a row's kinds are tried and which text is kept.
 */
#include "runtime/jre_designation.h"

#include <gtest/gtest.h>

namespace {

constexpr PathStyle P = PathStyle::Posix;
constexpr PathStyle W = PathStyle::Windows;

struct DesignationCase {
    const char* designation;
    PathStyle style;
    const char* home;  // null: not a home folder, the designation is a version
};

// The launcher lives in /opt/app (POSIX) or C:\apps (Windows).
TEST(JreDesignation, RelativeHomesLieBelowTheLauncherAndAbsoluteOnesStayAsWritten) {
    // A backslash is no separator on POSIX, so "jres\\registered" is a version there. "C:jre\\x"
    // counts as absolute and stays as written. "./runtime" on Windows is joined with '\\' but
    // keeps its own '/'.
    const DesignationCase cases[] = {
        {"1.3", P, nullptr},
        {"17+", P, nullptr},
        {"11..17", P, nullptr},
        {"", P, nullptr},
        {"jres\\registered", P, nullptr},
        {"/usr/lib/jvm/jre", P, "/usr/lib/jvm/jre"},
        {"./runtime", P, "/opt/app/./runtime"},
        {"../jre", P, "/opt/app/../jre"},
        {"runtime/jdk-17", P, "/opt/app/runtime/jdk-17"},
        {"1.4.2", W, nullptr},
        {"C:\\jre", W, "C:\\jre"},
        {"C:jre\\x", W, "C:jre\\x"},
        {"\\\\server\\share\\jre", W, "\\\\server\\share\\jre"},
        {"\\jre", W, "\\jre"},
        {"..\\jre", W, "C:\\apps\\..\\jre"},
        {".\\runtime", W, "C:\\apps\\.\\runtime"},
        {"./runtime", W, "C:\\apps\\./runtime"},
        {"runtime/jdk-17", W, "C:\\apps\\runtime/jdk-17"},
        // An absolute path written with '/' only was always a version on Windows.
        {"C:/jre", W, nullptr},
        {"/jre", W, nullptr},
        {"//server/share/jre", W, nullptr},
    };
    for (const DesignationCase& c : cases) {
        const char* folder = c.style == W ? "C:\\apps" : "/opt/app";
        bool namesHome = NamesHomeFolder(c.designation, c.style);
        EXPECT_EQ(namesHome, c.home != nullptr) << c.designation;
        // Resolve only when both sides agree on a home; a disagreement has already been reported
        // by the check above.
        if (namesHome && c.home != nullptr) {
            EXPECT_STREQ(ResolveHomeFolder(c.designation, folder, c.style), c.home) << c.designation;
        }
    }
}

struct KindCase {
    const char* row;
    DesignationKind kind;
    // Trimmed only for requirements, malformed ones and unknown forms; the other kinds keep the
    // blanks of the row.
    const char* text;  // the text the designation keeps
};

TEST(JreDesignation, ARowIsReadOnceIntoItsKind) {
    using K = DesignationKind;
    // The classic check runs before trimming, so "1.8 " keeps its blank, while "1.8+" goes on to
    // be a requirement. "17..11" holds only digits and dots but no version meets it, hence
    // malformed; "+" has no digit, hence unknown.
    const KindCase cases[] = {
        {"", K::None, ""},
        {" \t ", K::None, " \t "},
        {"/opt/jre", K::HomeFolder, "/opt/jre"},
        {" /opt/jre ", K::HomeFolder, " /opt/jre "},
        {"1.4.2", K::ClassicVersion, "1.4.2"},
        {"1.3", K::ClassicVersion, "1.3"},
        {"1.8 ", K::ClassicVersion, "1.8 "},
        {"1.", K::ClassicVersion, "1."},
        {"17", K::Requirement, "17"},
        {"17+ ", K::Requirement, "17+"},
        {"\t11..17 ", K::Requirement, "11..17"},
        {"1.8+", K::Requirement, "1.8+"},
        {"17.0.2..17", K::Requirement, "17.0.2..17"},
        {"17..11", K::MalformedRequirement, "17..11"},
        {"1.8..1.4", K::MalformedRequirement, "1.8..1.4"},
        {"17..", K::MalformedRequirement, "17.."},
        {"17.+", K::MalformedRequirement, "17.+"},
        {"+17", K::MalformedRequirement, "+17"},
        {"17++", K::MalformedRequirement, "17++"},
        {"1.+", K::MalformedRequirement, "1.+"},
        {"jdk17", K::UnknownForm, "jdk17"},
        {">=17", K::UnknownForm, ">=17"},
        {"+", K::UnknownForm, "+"},
        {"1 7", K::UnknownForm, "1 7"},
        {"17-ea", K::UnknownForm, "17-ea"},
    };
    for (const KindCase& c : cases) {
        JreDesignation designation = ClassifyDesignation(c.row, PathStyle::Posix);
        EXPECT_EQ(designation.kind, c.kind) << "'" << c.row << "'";
        EXPECT_STREQ(designation.text, c.text) << "'" << c.row << "'";
        if (designation.kind == K::Requirement) {
            // The requirement must refer to the trimmed text, not the row: "17+" for "17+ ".
            EXPECT_EQ(designation.requirement.text, designation.text);
        }
    }
    // A null row has to return before NamesHomeFolder, which searches the text with strchr.
    EXPECT_EQ(ClassifyDesignation(nullptr, PathStyle::Posix).kind, K::None);
    EXPECT_EQ(ClassifyDesignation(nullptr, PathStyle::Posix).text, nullptr);
    EXPECT_EQ(AppendedJarDesignation().kind, K::ClassicVersion);
    EXPECT_EQ(AppendedJarDesignation().text, nullptr) << "no version text stands for the appended JAR";
    // The same row changes kind with the style: without '/' it names no home on POSIX, and its
    // letters rule out a malformed requirement.
    EXPECT_EQ(ClassifyDesignation("C:\\jre", PathStyle::Windows).kind, K::HomeFolder);
    EXPECT_EQ(ClassifyDesignation("C:\\jre", PathStyle::Posix).kind, K::UnknownForm);
}

TEST(JreDesignation, AnAbsoluteHomeIsTheDesignationItself) {
    const char* designation = "/usr/lib/jvm/jre";
    // Compares addresses, not characters: an absolute path comes back uncopied, unlike the new
    // heap text of a relative one, so ownership of the result depends on the input.
    EXPECT_EQ(ResolveHomeFolder(designation, "/opt/app", P), designation);
}

}  // namespace
