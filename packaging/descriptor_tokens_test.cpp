/*
 * Checks token expansion against a fixed lookup function, so results do not depend on the
 * machine's environment; only the last test touches the real one. Expanded texts are compared by
 * content, rows without tokens by address, and for unset variables the reported name is checked
 * and freed.
 */
#include "packaging/descriptor_tokens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A fixed environment: HOME, APPDATA, EMPTY (set, empty) and TOKEN, whose
// value holds tokens of its own.
const char* TestEnvironment(const char* name) {
    if (std::strcmp(name, "HOME") == 0) return "/home/user";
    if (std::strcmp(name, "APPDATA") == 0) return "C:\\Users\\u\\AppData\\Roaming";
    if (std::strcmp(name, "EMPTY") == 0) return "";
    // Expanding this value again would give "/opt/app/home/user", so a second scan would show up
    // in the result.
    if (std::strcmp(name, "TOKEN") == 0) return "$APP_DIR$${HOME}";
    return nullptr;
}

constexpr const char* kFolder = "/opt/app";

struct ExpansionCase {
    const char* row;
    // Null when the expansion must fail on an unset variable.
    const char* expanded;
};

// In "$${HOME}" the first '$' begins no token and is copied alone, then "${HOME}" is replaced. In
// "${${HOME}" the opening at the start takes everything up to the first '}' as the name.
TEST(ExpandRowTokens, AppFolderAndVariablesAreReplacedLeftToRight) {
    const ExpansionCase cases[] = {
        {"$APP_DIR$/lib/app.jar", "/opt/app/lib/app.jar"},
        {"-Dapp.home=$APP_DIR$", "-Dapp.home=/opt/app"},
        {"$APP_DIR$$APP_DIR$", "/opt/app/opt/app"},
        {"${HOME}/.myapp", "/home/user/.myapp"},
        {"-Ddata=${APPDATA}\\myapp", "-Ddata=C:\\Users\\u\\AppData\\Roaming\\myapp"},
        {"${HOME}${HOME}", "/home/user/home/user"},
        {"a${EMPTY}b", "ab"},
        {"$APP_DIR$:${HOME}", "/opt/app:/home/user"},
        // Values are not scanned again.
        {"${TOKEN}", "$APP_DIR$${HOME}"},
        // Not complete tokens: kept as written.
        {"${HOME", "${HOME"},
        {"x${}y", "x${}y"},
        {"$APP_DIR", "$APP_DIR"},
        {"$app_dir$", "$app_dir$"},
        {"$${HOME}", "$/home/user"},
        {"${${HOME}", nullptr},  // the name is "${HOME", which is not set
    };
    for (const ExpansionCase& c : cases) {
        RowExpansion expansion = ExpandRowTokens(c.row, kFolder, TestEnvironment);
        if (c.expanded == nullptr) {
            EXPECT_EQ(expansion.text, nullptr) << c.row;
            EXPECT_STREQ(expansion.unsetVariable, "${HOME") << c.row;
            std::free(expansion.unsetVariable);
            continue;
        }
        ASSERT_NE(expansion.text, nullptr) << c.row;
        EXPECT_STREQ(expansion.text, c.expanded) << c.row;
        EXPECT_EQ(expansion.unsetVariable, nullptr) << c.row;
    }
}

TEST(ExpandRowTokens, ARowWithoutTokensIsTheRowItself) {
    // "$JARS_PATH$" is among these because it is no token here; it passes through unchanged for
    // the splice to handle as a whole row.
    for (const char* row : {"", "-cp", "$JARS_PATH$", "x$JARS_PATH$", "$", "{HOME}", "$HOME", "100% $ {x}"}) {
        EXPECT_FALSE(HoldsRowTokens(row)) << row;
        RowExpansion expansion = ExpandRowTokens(row, kFolder, TestEnvironment);
        EXPECT_EQ(expansion.text, row) << row;
        EXPECT_EQ(expansion.unsetVariable, nullptr) << row;
    }
}

// Tokens before the unset one do not hide it: in the second row the folder and HOME are replaced
// first, then FIRST fails and SECOND is never looked up. "${Home}" fails because this lookup
// compares names exactly.
TEST(ExpandRowTokens, TheFirstUnsetVariableIsNamed) {
    const char* rows[][2] = {
        {"${NOT_SET}", "NOT_SET"},
        {"$APP_DIR$/${HOME}/${FIRST}/${SECOND}", "FIRST"},
        {"${Home}", "Home"},
    };
    for (auto& row : rows) {
        RowExpansion expansion = ExpandRowTokens(row[0], kFolder, TestEnvironment);
        EXPECT_EQ(expansion.text, nullptr) << row[0];
        EXPECT_STREQ(expansion.unsetVariable, row[1]) << row[0];
        std::free(expansion.unsetVariable);
    }
}

TEST(ExpandRowTokens, AFolderOfAnyLength) {
    // 3001 characters, to make the text grow far beyond the row it started from.
    std::string folder = "/" + std::string(3000, 'f');
    RowExpansion expansion = ExpandRowTokens("-cp=$APP_DIR$/a.jar", folder.c_str(), TestEnvironment);
    EXPECT_EQ(std::string(expansion.text), "-cp=" + folder + "/a.jar");
}

// The row is quoted with its token unexpanded, so a user can find it in the descriptor.
TEST(NewUnsetVariableMessage, NamesTheVariableTheDescriptorAndTheRow) {
    char* message = NewUnsetVariableMessage("APPDATA", "C:\\apps\\myapp.vuze", 3, "-Ddata=${APPDATA}\\myapp");
    EXPECT_STREQ(message,
                 "Error: environment variable APPDATA is not set (C:\\apps\\myapp.vuze, row 3: "
                 "-Ddata=${APPDATA}\\myapp)");
    std::free(message);
}

TEST(ProcessEnvironmentValue, ReadsTheProcessEnvironment) {
    // The variable is set and removed within the test, so both the found and the null result come
    // from the same name.
    setenv("JLAUNCH_TOKEN_TEST", "value", 1);
    EXPECT_STREQ(ProcessEnvironmentValue("JLAUNCH_TOKEN_TEST"), "value");
    unsetenv("JLAUNCH_TOKEN_TEST");
    EXPECT_EQ(ProcessEnvironmentValue("JLAUNCH_TOKEN_TEST"), nullptr);
}

}  // namespace
