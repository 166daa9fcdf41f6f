#include "options/vm_type_selection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "options/known_vm_table.h"
#include "options/options_test_support.h"

using options_test::LoadTable;

namespace {

const char kExampleTable[] =
    "-fast KNOWN\n"
    "-small KNOWN\n"
    "-quick ALIASED_TO -fast\n"
    "-old WARN\n"
    "-tiny ERROR\n";

// One selection: the arguments after the program path, JDK_ALTERNATE_VM
// (null: not set), and what comes out.
struct SelectionCase {
    std::vector<const char*> arguments;
    const char* alternateVm;
    std::vector<std::string> remaining;
    std::string vmType;
    std::string errors;
};

// Runs SelectVmType on "prog" followed by `arguments`; returns the vector
// afterwards without the program path, after checking its shape.
std::vector<std::string> Select(const std::vector<const char*>& arguments, std::string* vmType) {
    std::vector<const char*> vector = {"prog"};
    vector.insert(vector.end(), arguments.begin(), arguments.end());
    vector.push_back(nullptr);
    int count = static_cast<int>(vector.size()) - 1;
    ArgumentVector argumentVector = vector.data();
    *vmType = SelectVmType(&count, &argumentVector);
    EXPECT_NE(argumentVector, vector.data()) << "a new vector is made";
    EXPECT_STREQ(argumentVector[0], "prog");
    EXPECT_EQ(argumentVector[count], nullptr);
    std::vector<std::string> remaining;
    for (int i = 1; i < count; i++) remaining.push_back(argumentVector[i]);
    return remaining;
}

void SetAlternateVm(const char* value) {
    if (value == nullptr) {
        unsetenv("JDK_ALTERNATE_VM");
    } else {
        setenv("JDK_ALTERNATE_VM", value, 1);
    }
}

class VmTypeSelectionTest : public testing::Test {
protected:
    void SetUp() override { unsetenv("JDK_ALTERNATE_VM"); }
    void TearDown() override {
        unsetenv("JDK_ALTERNATE_VM");
        ReleaseKnownVmTable();
    }
};

class SelectionTableTest : public VmTypeSelectionTest, public testing::WithParamInterface<SelectionCase> {};

// Loads `table` and checks one case against it.
void CheckSelection(const char* table, const SelectionCase& c) {
    LoadTable(table);
    SetAlternateVm(c.alternateVm);
    std::string vmType;
    testing::internal::CaptureStderr();
    std::vector<std::string> remaining = Select(c.arguments, &vmType);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_EQ(vmType, c.vmType);
}

TEST_P(SelectionTableTest, SelectsAndRemoves) { CheckSelection(kExampleTable, GetParam()); }

// The example table with an IGNORE entry and an alias that leads to it.
const char kIgnoreTable[] =
    "-fast KNOWN\n"
    "-small KNOWN\n"
    "-old WARN\n"
    "-client IGNORE\n"
    "-toclient ALIASED_TO -client\n";

class IgnoredSelectionTest : public VmTypeSelectionTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(IgnoredSelectionTest, SelectsAndRemoves) { CheckSelection(kIgnoreTable, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Examples, SelectionTableTest,
    testing::Values(
        SelectionCase{{"app.Main", "x"}, nullptr, {"app.Main", "x"}, "fast", ""},
        SelectionCase{{"-small", "app.Main"}, nullptr, {"app.Main"}, "small", ""},
        SelectionCase{{"-J-small", "-cp", "lib", "app.Main", "-tiny"}, nullptr,
                      {"-cp", "lib", "app.Main", "-tiny"}, "small", ""},
        SelectionCase{{"-quick", "app.Main"}, nullptr, {"app.Main"}, "fast", ""},
        SelectionCase{{"-old", "app.Main"}, nullptr, {"app.Main"}, "fast",
                      "Warning: old VM not supported; fast VM will be used\n"},
        SelectionCase{{"app.Main"}, "other", {"app.Main"}, "other", ""},
        SelectionCase{{"-small", "app.Main"}, "D:\\vm", {"app.Main"}, "small", ""},
        SelectionCase{{"-small", "-XXaltjvm=D:\\vm", "app.Main"}, nullptr, {"app.Main"}, "D:\\vm", ""},
        SelectionCase{{"-J-XXaltjvm=D:\\vm", "-small", "app.Main"}, nullptr, {"app.Main"}, "small", ""},
        SelectionCase{{"-cp", "-small", "app.Main"}, nullptr, {"-cp", "-small", "app.Main"}, "fast", ""},
        SelectionCase{{"-verbose", "-jar", "app.jar"}, nullptr, {"-verbose", "-jar", "app.jar"}, "fast", ""}));

INSTANTIATE_TEST_SUITE_P(
    Edges, SelectionTableTest,
    testing::Values(
        SelectionCase{{}, nullptr, {}, "fast", ""},
        SelectionCase{{"-cp"}, nullptr, {"-cp"}, "fast", ""},
        SelectionCase{{"-classpath", "-small", "-small", "Main"}, nullptr, {"-classpath", "-small", "Main"}, "small",
                      ""},
        SelectionCase{{"-Dx=1", "-small", "-Xmx1m", "Main", "-fast"}, nullptr, {"-Dx=1", "-Xmx1m", "Main", "-fast"},
                      "small", ""},
        SelectionCase{{"-small", "-fast", "Main"}, nullptr, {"Main"}, "fast", ""},
        SelectionCase{{"-XXaltjvm=", "Main"}, nullptr, {"Main"}, "", ""},
        SelectionCase{{"-XXaltjvm=/opt/vm", "-J-XXaltjvm=/other", "Main"}, nullptr, {"Main"}, "/other", ""},
        SelectionCase{{"-Jsmall", "-J", "-J-smal", "Main"}, nullptr, {"-Jsmall", "-J", "-J-smal", "Main"}, "fast", ""},
        SelectionCase{{"-J-quick", "Main"}, "tiny", {"Main"}, "fast", ""},
        SelectionCase{{"Main"}, "tiny", {"Main"}, "tiny", ""},
        SelectionCase{{"-XXaltjvm=/x", "-old"}, nullptr, {}, "fast",
                      "Warning: old VM not supported; fast VM will be used\n"}));

TEST_F(VmTypeSelectionTest, WarningNamesTheTypeReachedThroughAliases) {
    LoadTable("-main KNOWN\n-legacy ALIASED_TO -older\n-older WARN\n");
    std::string vmType;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Select({"-legacy", "Main"}, &vmType), std::vector<std::string>{"Main"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: older VM not supported; main VM will be used\n");
    EXPECT_EQ(vmType, "main");
}

TEST_F(VmTypeSelectionTest, DefaultIsEntryZeroWhateverItsKind) {
    LoadTable("-first ALIASED_TO -second\n-second KNOWN\n");
    std::string vmType;
    Select({"Main"}, &vmType);
    EXPECT_EQ(vmType, "first") << "no alias is followed for the default";
    LoadTable("-refused ERROR\n-second KNOWN\n");
    Select({}, &vmType);
    EXPECT_EQ(vmType, "refused");
}

TEST_F(VmTypeSelectionTest, LongerAliasChainsAreFollowed) {
    LoadTable("-base KNOWN\n-a ALIASED_TO -b\n-b ALIASED_TO -c\n-c ALIASED_TO -d\n-d KNOWN\n");
    std::string vmType;
    Select({"-a"}, &vmType);
    EXPECT_EQ(vmType, "d");
}

TEST_F(VmTypeSelectionTest, ResultOutlivesTheTable) {
    LoadTable("-base KNOWN\n-other KNOWN\n");
    std::vector<const char*> vector = {"prog", "-other", nullptr};
    int count = 2;
    ArgumentVector argumentVector = vector.data();
    const char* vmType = SelectVmType(&count, &argumentVector);
    ReleaseKnownVmTable();
    LoadTable("-replaced KNOWN\n");
    EXPECT_STREQ(vmType, "other");
}

// IGNORE entries: the option goes away and the choice is as if it had not
// been written; a real choice before or after it stands. An alias that ends
// on an IGNORE entry counts as no choice: JDK_ALTERNATE_VM, else the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredSelectionTest,
    testing::Values(SelectionCase{{"-client", "Main"}, nullptr, {"Main"}, "fast", ""},
                    SelectionCase{{"-J-client", "Main"}, nullptr, {"Main"}, "fast", ""},
                    SelectionCase{{"-small", "-client", "Main"}, nullptr, {"Main"}, "small", ""},
                    SelectionCase{{"-client", "-small", "Main"}, nullptr, {"Main"}, "small", ""},
                    SelectionCase{{"-client", "Main"}, "other", {"Main"}, "other", ""},
                    SelectionCase{{"-XXaltjvm=/vm", "-client", "Main"}, nullptr, {"Main"}, "/vm", ""},
                    SelectionCase{{"-old", "-client", "Main"}, nullptr, {"Main"}, "fast",
                                  "Warning: old VM not supported; fast VM will be used\n"},
                    SelectionCase{{"-toclient", "Main"}, nullptr, {"Main"}, "fast", ""},
                    SelectionCase{{"-toclient", "Main"}, "other", {"Main"}, "other", ""}));

TEST_F(VmTypeSelectionTest, IgnoredEntryIsNotAChoice) {
    LoadTable("-fast KNOWN\n-client IGNORE\n");
    std::string vmType;
    EXPECT_EQ(Select({"-client", "-client", "app.Main", "-client"}, &vmType),
              (std::vector<std::string>{"app.Main", "-client"}));
    EXPECT_EQ(vmType, "fast");
}

TEST_F(VmTypeSelectionTest, IgnoredEntryAsDefaultIsStillTheDefault) {
    LoadTable("-client IGNORE\n-server KNOWN\n");
    std::string vmType;
    Select({"-client", "Main"}, &vmType);
    EXPECT_EQ(vmType, "client");
}

using VmTypeSelectionDeathTest = VmTypeSelectionTest;

TEST_F(VmTypeSelectionDeathTest, ErrorKindEndsTheProcess) {
    LoadTable(kExampleTable);
    std::string vmType;
    EXPECT_EXIT(Select({"-tiny", "app.Main"}, &vmType), testing::ExitedWithCode(1),
                "^Error: tiny VM not supported\n$");
}

TEST_F(VmTypeSelectionDeathTest, ErrorKindReachedThroughAnAlias) {
    LoadTable("-fast KNOWN\n-gone ALIASED_TO -tiny\n-tiny ERROR\n");
    std::string vmType;
    EXPECT_EXIT(Select({"-gone"}, &vmType), testing::ExitedWithCode(1), "^Error: tiny VM not supported\n$");
}

TEST_F(VmTypeSelectionDeathTest, UnresolvableAliasEndsTheProcess) {
    LoadTable("-fast KNOWN\n-lost ALIASED_TO -nowhere\n");
    std::string vmType;
    EXPECT_EXIT(Select({"-lost", "Main"}, &vmType), testing::ExitedWithCode(1),
                "^Error: Unable to resolve VM alias -nowhere\n$");
}

// Aliases that lead back to an entry already passed end like an alias that
// cannot be resolved, once more steps have been taken than the table has
// entries; the message names the alias in hand at that step.
struct CycleCase {
    const char* table;
    const char* option;
    const char* message;
};

class AliasCycleTest : public VmTypeSelectionDeathTest, public testing::WithParamInterface<CycleCase> {};

TEST_P(AliasCycleTest, EndsAsAnUnresolvableAlias) {
    const CycleCase& c = GetParam();
    LoadTable(c.table);
    std::string vmType;
    EXPECT_EXIT(Select({c.option, "Main"}, &vmType), testing::ExitedWithCode(1), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, AliasCycleTest,
    testing::Values(
        // Two entries naming each other: steps to -b, -a, then the third step passes the count of 3.
        CycleCase{"-fast KNOWN\n-a ALIASED_TO -b\n-b ALIASED_TO -a\n", "-a", "^Error: Unable to resolve VM alias -a\n$"},
        CycleCase{"-fast KNOWN\n-a ALIASED_TO -b\n-b ALIASED_TO -a\n", "-b", "^Error: Unable to resolve VM alias -b\n$"},
        // An entry naming itself, in a table of one: the second step is one too many.
        CycleCase{"-self ALIASED_TO -self\n", "-self", "^Error: Unable to resolve VM alias -self\n$"},
        // A chain that enters a loop further on.
        CycleCase{"-fast KNOWN\n-x ALIASED_TO -y\n-y ALIASED_TO -z\n-z ALIASED_TO -y\n", "-J-x",
                  "^Error: Unable to resolve VM alias -y\n$"}));

}  // namespace
