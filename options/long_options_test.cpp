/*
 * Pins how one argument is recognised as a value option or a module option, and what text is
 * formed from it. A table of spellings drives one parameterized test, while the later tests chain
 * calls, handing the row that FindValueOption returns to ComposeVmValueOption. Throughout, a null
 * value means that none was written in the argument, and an empty text means that "=" or "/" had
 * nothing after it.
 */
#include "options/long_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ValueCase {
    const char* argument;
    const char* name;         // the option found, or null
    const char* inlineValue;  // the value after "=", or null
};

class FindValueOptionTest : public testing::TestWithParam<ValueCase> {};

TEST_P(FindValueOptionTest, FindsTheOptionAndItsValue) {
    const ValueCase& c = GetParam();
    // Starts non-null so that the null check below proves that FindValueOption wrote null itself.
    const char* inlineValue = "untouched";
    const ValueOption* option = FindValueOption(c.argument, &inlineValue);
    // For an unknown argument only the null result is checked; what inlineValue holds then is left
    // open.
    if (c.name == nullptr) {
        EXPECT_EQ(option, nullptr);
        return;
    }
    // Stops this case on null, because the next check reads through the pointer.
    ASSERT_NE(option, nullptr);
    EXPECT_STREQ(option->name, c.name);
    if (c.inlineValue == nullptr) {
        EXPECT_EQ(inlineValue, nullptr);
    } else {
        EXPECT_STREQ(inlineValue, c.inlineValue);
    }
}

// The first "=" ends the name and later ones belong to the value, so "--patch-module=m=x.jar"
// gives "m=x.jar". The short "-p" finds the row named "--module-path".
const ValueCase kValueCases[] = {
    {"--module-path", "--module-path", nullptr},
    {"-p", "--module-path", nullptr},
    {"--module-path=mods", "--module-path", "mods"},
    {"--module-path=", "--module-path", ""},
    {"--upgrade-module-path=u", "--upgrade-module-path", "u"},
    {"--add-modules", "--add-modules", nullptr},
    {"--add-modules=a,b", "--add-modules", "a,b"},
    {"--limit-modules", "--limit-modules", nullptr},
    {"--add-exports=m/p=ALL-UNNAMED", "--add-exports", "m/p=ALL-UNNAMED"},
    {"--add-opens", "--add-opens", nullptr},
    {"--add-reads", "--add-reads", nullptr},
    {"--patch-module=m=x.jar", "--patch-module", "m=x.jar"},
    {"--enable-native-access", "--enable-native-access", nullptr},
    {"--class-path", "--class-path", nullptr},
    {"--class-path=lib/*", "--class-path", "lib/*"},
    {"--source", "--source", nullptr},
    // Near misses stay unknown: a longer name, a short name with "=", a classic option.
    {"--module-paths", nullptr, nullptr},
    {"--add-modulesx=a", nullptr, nullptr},
    {"-p=mods", nullptr, nullptr},
    {"-prof", nullptr, nullptr},
    {"-cp", nullptr, nullptr},
    {"--module", nullptr, nullptr},
    {"--enable-preview", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, FindValueOptionTest, testing::ValuesIn(kValueCases));

TEST(ComposeVmValueOption, JoinsNameAndValueWithEquals) {
    const char* inlineValue = nullptr;
    const ValueOption* addModules = FindValueOption("--add-modules", &inlineValue);
    ASSERT_NE(addModules, nullptr);
    EXPECT_STREQ(ComposeVmValueOption(*addModules, "java.sql,extra"), "--add-modules=java.sql,extra");
    // The short spelling composes under the long VM name, and an empty value still keeps its "=".
    const ValueOption* modulePath = FindValueOption("-p", &inlineValue);
    ASSERT_NE(modulePath, nullptr);
    EXPECT_STREQ(ComposeVmValueOption(*modulePath, ""), "--module-path=");
}

TEST(ValueOptions, TheLauncherOwnOptionsHaveNoVmName) {
    const char* inlineValue = nullptr;
    EXPECT_EQ(FindValueOption("--class-path", &inlineValue)->vmName, nullptr);
    EXPECT_EQ(FindValueOption("--source", &inlineValue)->vmName, nullptr);
}

TEST(IsModuleOption, TakesBothNamesAndTheEqualsForm) {
    const char* inlineValue = "untouched";
    EXPECT_TRUE(IsModuleOption("-m", &inlineValue));
    EXPECT_EQ(inlineValue, nullptr);
    EXPECT_TRUE(IsModuleOption("--module", &inlineValue));
    EXPECT_EQ(inlineValue, nullptr);
    EXPECT_TRUE(IsModuleOption("--module=app/app.Main", &inlineValue));
    EXPECT_STREQ(inlineValue, "app/app.Main");
    // Sharing a beginning is not enough: "--module-path" starts with "--module" and "-ms16m" with
    // "-m", yet neither matches. The "=" form belongs to the long name alone.
    EXPECT_FALSE(IsModuleOption("--module-path", &inlineValue));
    EXPECT_FALSE(IsModuleOption("-ms16m", &inlineValue));
    EXPECT_FALSE(IsModuleOption("-m=app", &inlineValue));
}

TEST(SplitModuleOperand, ModuleAloneOrWithItsClass) {
    ModuleToRun alone = SplitModuleOperand("app");
    EXPECT_STREQ(alone.module, "app");
    EXPECT_EQ(alone.mainClass, nullptr);
    ModuleToRun named = SplitModuleOperand("app/app.Main");
    EXPECT_STREQ(named.module, "app");
    EXPECT_STREQ(named.mainClass, "app.Main");
    // The slash alone decides between null and a text: "app" has no class, "app/" an empty one.
    ModuleToRun emptyClass = SplitModuleOperand("app/");
    EXPECT_STREQ(emptyClass.module, "app");
    EXPECT_STREQ(emptyClass.mainClass, "");
}

}  // namespace
