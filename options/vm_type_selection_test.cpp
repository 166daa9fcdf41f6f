#include "options/vm_type_selection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/known_vm_table.h"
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

// Runs SelectVmType with `table` on "prog" followed by `arguments`; returns
// the vector afterwards without the program path, after checking its shape.
// A selection that ends the launch leaves *vmType empty and its outcome in
// *ended.
std::vector<std::string> Select(const KnownVmTable& table, const std::vector<const char*>& arguments,
                                std::string* vmType, StepOutcome* ended = nullptr) {
    std::vector<const char*> vector = {"prog"};
    vector.insert(vector.end(), arguments.begin(), arguments.end());
    vector.push_back(nullptr);
    Arguments given = {static_cast<int>(vector.size()) - 1, vector.data()};
    const char* chosen = nullptr;
    StepOutcome outcome = SelectVmType(table, &given, &chosen);
    if (ended != nullptr) *ended = outcome;
    EXPECT_EQ(outcome.failed, ended != nullptr) << (outcome.message != nullptr ? outcome.message : "");
    *vmType = chosen != nullptr ? chosen : "";
    EXPECT_NE(given.vector, vector.data()) << "a new vector is made";
    EXPECT_STREQ(given.vector[0], "prog");
    EXPECT_EQ(given.vector[given.count], nullptr);
    std::vector<std::string> remaining;
    for (int i = 1; i < given.count; i++) remaining.push_back(given.vector[i]);
    return remaining;
}

// The outcome of a selection that ends the launch: status 1 and its message.
void ExpectEnded(const StepOutcome& outcome, const char* message) {
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.status, kExitFailure);
    EXPECT_STREQ(outcome.message, message);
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
        ReleaseKnownVmTable(&table_);
    }
    /// Loads `content` as the table of this test.
    const KnownVmTable& Load(const char* content) {
        ReleaseKnownVmTable(&table_);
        table_ = LoadTable(content);
        return table_;
    }

private:
    KnownVmTable table_;
};

class SelectionTableTest : public VmTypeSelectionTest, public testing::WithParamInterface<SelectionCase> {};

// Checks one case against `table`.
void CheckSelection(const KnownVmTable& table, const SelectionCase& c) {
    SetAlternateVm(c.alternateVm);
    std::string vmType;
    testing::internal::CaptureStderr();
    std::vector<std::string> remaining = Select(table, c.arguments, &vmType);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_EQ(vmType, c.vmType);
}

TEST_P(SelectionTableTest, SelectsAndRemoves) { CheckSelection(Load(kExampleTable), GetParam()); }

// The example table with an IGNORE entry and an alias that leads to it.
const char kIgnoreTable[] =
    "-fast KNOWN\n"
    "-small KNOWN\n"
    "-old WARN\n"
    "-client IGNORE\n"
    "-toclient ALIASED_TO -client\n";

class IgnoredSelectionTest : public VmTypeSelectionTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(IgnoredSelectionTest, SelectsAndRemoves) { CheckSelection(Load(kIgnoreTable), GetParam()); }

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
        // An empty JDK_ALTERNATE_VM counts as unset: the default, or the options' choice.
        SelectionCase{{"Main"}, "", {"Main"}, "fast", ""},
        SelectionCase{{"-small", "Main"}, "", {"Main"}, "small", ""},
        SelectionCase{{"-XXaltjvm=", "Main"}, "", {"Main"}, "", ""},
        SelectionCase{{"-XXaltjvm=/x", "-old"}, nullptr, {}, "fast",
                      "Warning: old VM not supported; fast VM will be used\n"}));

TEST_F(VmTypeSelectionTest, WarningNamesTheTypeReachedThroughAliases) {
    const KnownVmTable& table = Load("-main KNOWN\n-legacy ALIASED_TO -older\n-older WARN\n");
    std::string vmType;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Select(table, {"-legacy", "Main"}, &vmType), std::vector<std::string>{"Main"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: older VM not supported; main VM will be used\n");
    EXPECT_EQ(vmType, "main");
}

TEST_F(VmTypeSelectionTest, DefaultIsEntryZeroWhateverItsKind) {
    std::string vmType;
    Select(Load("-first ALIASED_TO -second\n-second KNOWN\n"), {"Main"}, &vmType);
    EXPECT_EQ(vmType, "first") << "no alias is followed for the default";
    Select(Load("-refused ERROR\n-second KNOWN\n"), {}, &vmType);
    EXPECT_EQ(vmType, "refused");
}

TEST_F(VmTypeSelectionTest, LongerAliasChainsAreFollowed) {
    std::string vmType;
    Select(Load("-base KNOWN\n-a ALIASED_TO -b\n-b ALIASED_TO -c\n-c ALIASED_TO -d\n-d KNOWN\n"), {"-a"}, &vmType);
    EXPECT_EQ(vmType, "d");
}

// A long chain, each alias naming the entry before it, followed from its
// far end; and a table whose names repeat, where the first entry of a name
// is the one that counts.
TEST_F(VmTypeSelectionTest, LongChainsAndRepeatedNamesResolveThroughTheIndex) {
    std::string table = "-base KNOWN\n";
    constexpr int kChain = 5000;
    for (int i = 0; i < kChain; i++) {
        table += "-a" + std::to_string(i) + " ALIASED_TO " + (i == 0 ? std::string("-end") : "-a" + std::to_string(i - 1)) +
                 "\n";
    }
    table += "-end KNOWN\n-end ERROR\n-a0 ERROR\n";
    std::string vmType;
    std::string last = "-a" + std::to_string(kChain - 1);
    Select(Load(table.c_str()), {last.c_str(), "Main"}, &vmType);
    EXPECT_EQ(vmType, "end");
    Select(Load(table.c_str()), {"-J-a0", "Main"}, &vmType);
    EXPECT_EQ(vmType, "end");
}

TEST_F(VmTypeSelectionTest, ResultOutlivesTheTable) {
    KnownVmTable table = LoadTable("-base KNOWN\n-other KNOWN\n");
    std::vector<const char*> vector = {"prog", "-other", nullptr};
    Arguments given = {2, vector.data()};
    const char* vmType = nullptr;
    EXPECT_FALSE(SelectVmType(table, &given, &vmType).failed);
    ReleaseKnownVmTable(&table);
    Load("-replaced KNOWN\n");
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
    const KnownVmTable& table = Load("-fast KNOWN\n-client IGNORE\n");
    std::string vmType;
    EXPECT_EQ(Select(table, {"-client", "-client", "app.Main", "-client"}, &vmType),
              (std::vector<std::string>{"app.Main", "-client"}));
    EXPECT_EQ(vmType, "fast");
}

TEST_F(VmTypeSelectionTest, IgnoredEntryAsDefaultIsStillTheDefault) {
    std::string vmType;
    Select(Load("-client IGNORE\n-server KNOWN\n"), {"-client", "Main"}, &vmType);
    EXPECT_EQ(vmType, "client");
}

// A type marked ERROR, or an alias that leads nowhere, ends the launch with
// status 1 and one message; the selection writes nothing itself.
struct EndingCase {
    const char* table;
    std::vector<const char*> arguments;
    const char* message;
};

class EndingSelectionTest : public VmTypeSelectionTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(EndingSelectionTest, EndsTheLaunchWithItsMessage) {
    const EndingCase& c = GetParam();
    const KnownVmTable& table = Load(c.table);
    std::string vmType;
    StepOutcome outcome = Proceed();
    testing::internal::CaptureStderr();
    Select(table, c.arguments, &vmType, &outcome);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ExpectEnded(outcome, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, EndingSelectionTest,
    testing::Values(EndingCase{kExampleTable, {"-tiny", "app.Main"}, "Error: tiny VM not supported"},
                    EndingCase{"-fast KNOWN\n-gone ALIASED_TO -tiny\n-tiny ERROR\n", {"-gone"},
                               "Error: tiny VM not supported"},
                    EndingCase{"-fast KNOWN\n-lost ALIASED_TO -nowhere\n", {"-lost", "Main"},
                               "Error: Unable to resolve VM alias -nowhere"}));

// Aliases that lead back to an entry already passed end like an alias that
// cannot be resolved, once more steps have been taken than the table has
// entries; the message names the alias in hand at that step.
struct CycleCase {
    const char* table;
    const char* option;
    const char* message;
};

class AliasCycleTest : public VmTypeSelectionTest, public testing::WithParamInterface<CycleCase> {};

TEST_P(AliasCycleTest, EndsAsAnUnresolvableAlias) {
    const CycleCase& c = GetParam();
    const KnownVmTable& table = Load(c.table);
    std::string vmType;
    StepOutcome outcome = Proceed();
    Select(table, {c.option, "Main"}, &vmType, &outcome);
    ExpectEnded(outcome, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, AliasCycleTest,
    testing::Values(
        // Two entries naming each other: steps to -b, -a, then the third step passes the count of 3.
        CycleCase{"-fast KNOWN\n-a ALIASED_TO -b\n-b ALIASED_TO -a\n", "-a", "Error: Unable to resolve VM alias -a"},
        CycleCase{"-fast KNOWN\n-a ALIASED_TO -b\n-b ALIASED_TO -a\n", "-b", "Error: Unable to resolve VM alias -b"},
        // An entry naming itself, in a table of one: the second step is one too many.
        CycleCase{"-self ALIASED_TO -self\n", "-self", "Error: Unable to resolve VM alias -self"},
        // A chain that enters a loop further on.
        CycleCase{"-fast KNOWN\n-x ALIASED_TO -y\n-y ALIASED_TO -z\n-z ALIASED_TO -y\n", "-J-x",
                  "Error: Unable to resolve VM alias -y"}));

}  // namespace
