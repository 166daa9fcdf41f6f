/*
 * Checks the split of a module operand without a slash, with a class after it and with nothing
 * after it.
 */
#include "options/module_to_run.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitModuleOperand, ModuleAloneOrWithItsClass) {
    ModuleToRun alone = SplitModuleOperand("app");
    EXPECT_STREQ(alone.module, "app");
    EXPECT_EQ(alone.mainClass, nullptr);
    ModuleToRun named = SplitModuleOperand("app/app.Main");
    EXPECT_STREQ(named.module, "app");
    EXPECT_STREQ(named.mainClass, "app.Main");
    // The empty class stays distinct from the null of "app".
    ModuleToRun emptyClass = SplitModuleOperand("app/");
    EXPECT_STREQ(emptyClass.module, "app");
    EXPECT_STREQ(emptyClass.mainClass, "");
}

}  // namespace
