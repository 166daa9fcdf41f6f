/*
 * Checks the path rules for both systems in a single build, mostly through tables whose rows give
 * a path, a style and the expected result. No file is touched, so the paths need not exist. The
 * heap texts that the functions return are freed by the tests, and each table check names its path
 * on failure.
 */
#include "platform/path_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr PathStyle P = PathStyle::Posix;
constexpr PathStyle W = PathStyle::Windows;

struct AbsoluteCase {
    const char* path;
    PathStyle style;
    bool absolute;
};

// The same text can change sides with the style: "C:\jre" is absolute on Windows and an ordinary
// relative name on POSIX. "1:\jre" and ":\jre" lack a drive letter, and the empty path is absolute
// in neither style.
TEST(IsAbsolutePath, RootsDrivesAndServerNamesAreAbsolute) {
    const AbsoluteCase cases[] = {
        {"/opt/app", P, true},      {"./runtime", P, false},   {"runtime/jdk-17", P, false},
        {"..", P, false},           {"C:\\jre", P, false},     {"\\\\server\\jre", P, false},
        {"", P, false},             {"C:\\jre", W, true},      {"c:/jre", W, true},
        {"C:jre", W, true},         {"\\\\server\\share", W, true}, {"//server/share", W, true},
        {"\\\\?\\C:\\long", W, true}, {"\\jre", W, true},      {"/jre", W, true},
        {"..\\jre", W, false},      {"./runtime", W, false},   {"runtime\\jdk", W, false},
        {"1:\\jre", W, false},      {":\\jre", W, false},      {"", W, false},
    };
    for (const AbsoluteCase& c : cases) {
        // The style is part of the message because "C:\jre" and others appear under both.
        EXPECT_EQ(IsAbsolutePath(c.path, c.style), c.absolute)
            << c.path << (c.style == W ? " (Windows)" : " (POSIX)");
    }
}

TEST(IsPathSeparator, BackslashSeparatesOnWindowsOnly) {
    EXPECT_TRUE(IsPathSeparator('/', P));
    EXPECT_FALSE(IsPathSeparator('\\', P));
    EXPECT_TRUE(IsPathSeparator('/', W));
    EXPECT_TRUE(IsPathSeparator('\\', W));
    EXPECT_FALSE(IsPathSeparator(':', W));
    EXPECT_FALSE(HoldsPathSeparator("a\\b", P));
    EXPECT_TRUE(HoldsPathSeparator("a\\b", W));
    EXPECT_FALSE(HoldsPathSeparator("1.4.2", W));
}

struct FolderCase {
    const char* path;
    PathStyle style;
    const char* folder;  // null: the path holds no separator
};

// A separator at the very end counts as the last one, so "/opt/app/" gives "/opt/app" and not
// "/opt". "C:myapp.exe" names a drive but holds no separator, hence null.
TEST(NewFolderOf, EverythingBeforeTheLastSeparatorAndRootsKeepTheirs) {
    const FolderCase cases[] = {
        {"/opt/app/myapp", P, "/opt/app"},
        {"/myapp", P, "/"},
        {"/opt/app/", P, "/opt/app"},
        {"/opt/a\\b", P, "/opt"},
        {"myapp", P, nullptr},
        {"C:\\apps\\myapp.exe", W, "C:\\apps"},
        {"C:\\myapp.exe", W, "C:\\"},
        {"C:/apps/myapp.exe", W, "C:/apps"},
        {"C:\\apps/sub\\myapp.exe", W, "C:\\apps/sub"},
        {"\\\\server\\share\\myapp.exe", W, "\\\\server\\share"},
        {"\\myapp.exe", W, "\\"},
        {"C:myapp.exe", W, nullptr},
    };
    for (const FolderCase& c : cases) {
        char* folder = NewFolderOf(c.path, c.style);
        if (c.folder == nullptr) {
            EXPECT_EQ(folder, nullptr) << c.path;
        } else {
            // Stops at an unexpected null instead of going on to compare it.
            ASSERT_NE(folder, nullptr) << c.path;
            EXPECT_STREQ(folder, c.folder) << c.path;
        }
        // free accepts null, so the rows without a folder need no branch of their own here.
        std::free(folder);
    }
}

// A folder of 5001 characters is longer than the 4096 of Linux's PATH_MAX, so a buffer of that
// size inside the function would cut it and fail here.
TEST(NewFolderOf, TakesAPathOfAnyLength) {
    std::string folder = "/" + std::string(5000, 'd');
    char* found = NewFolderOf((folder + "/myapp").c_str(), P);
    EXPECT_EQ(std::string(found), folder);
    std::free(found);
}

TEST(FileNameOf, WhatFollowsTheLastSeparatorTheSystemWrites) {
    struct {
        const char* path;
        PathStyle style;
        const char* name;
    } const cases[] = {
        {"/opt/app.d/myapp", P, "myapp"},
        {"myapp", P, "myapp"},
        {"/opt/app/", P, ""},
        {"C:\\apps.d\\myapp.exe", W, "myapp.exe"},
        // The system reports its own paths with '\\'; a '/' typed by a user
        // is kept in the name, as the program's name has always been shown.
        {"C:/apps/myapp.exe", W, "C:/apps/myapp.exe"},
    };
    for (const auto& c : cases) EXPECT_STREQ(FileNameOf(c.path, c.style), c.name) << c.path;
}

struct JoinCase {
    const char* folder;
    const char* relative;
    PathStyle style;
    const char* joined;
};

// Joining tidies nothing: "./" and ".." stay in the result, and slashes already present keep their
// form, as in "C:\apps\runtime/jdk-17". On Windows a folder that ends in '/' counts as ended, so
// "C:/apps/" gets no backslash.
TEST(NewJoinedPath, OneSeparatorBetweenTheParts) {
    const JoinCase cases[] = {
        {"/opt/app", "./runtime", P, "/opt/app/./runtime"},
        {"/", "runtime", P, "/runtime"},
        {"C:\\apps", "..\\jre", W, "C:\\apps\\..\\jre"},
        {"C:\\", "jre", W, "C:\\jre"},
        {"C:\\apps", "runtime/jdk-17", W, "C:\\apps\\runtime/jdk-17"},
        {"C:/apps/", "jre", W, "C:/apps/jre"},
    };
    for (const JoinCase& c : cases) {
        char* joined = NewJoinedPath(c.folder, c.relative, c.style);
        EXPECT_STREQ(joined, c.joined) << c.folder << " + " << c.relative;
        std::free(joined);
    }
}

}  // namespace
