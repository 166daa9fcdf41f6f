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
        if (namesHome && c.home != nullptr) {
            EXPECT_STREQ(ResolveHomeFolder(c.designation, folder, c.style), c.home) << c.designation;
        }
    }
}

TEST(JreDesignation, AnAbsoluteHomeIsTheDesignationItself) {
    const char* designation = "/usr/lib/jvm/jre";
    EXPECT_EQ(ResolveHomeFolder(designation, "/opt/app", P), designation);
}

}  // namespace
