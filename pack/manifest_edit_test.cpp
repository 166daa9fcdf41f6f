/*
 * Compares edited manifests with expected texts as whole strings, so any stray change to the rest
 * shows up. The expected texts derive from kConsole: Windowed adds the DPI elements and WithLevel
 * swaps the level.
 */
#include "pack/manifest_edit.h"

#include <gtest/gtest.h>

#include "pack/pack_error.h"

namespace {

const std::string kConsole =
    "<assembly>\n<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\n<windowsSettings>\n"
    "<activeCodePage>UTF-8</activeCodePage>\n</windowsSettings>\n</assembly>\n";
// Spelled out again instead of shared with the editor, so a change to the settings there makes the
// tests fail.
const std::string kAware =
    "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>\n"
    "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor"
    "</dpiAwareness>\n";

std::string Windowed() {
    std::string text = kConsole;
    return text.insert(text.find("</windowsSettings>"), kAware);
}

std::string WithLevel(std::string text, const std::string& level) {
    // "asInvoker" has 9 characters.
    return text.replace(text.find("asInvoker"), 9, level);
}

}  // namespace

TEST(EditManifest, SetsTheLevelAndTheAwarenessAndKeepsTheRest) {
    EXPECT_EQ(EditManifest(kConsole, ExecutionLevel::AsInvoker, false), kConsole);
    EXPECT_EQ(EditManifest(kConsole, ExecutionLevel::RequireAdministrator, false),
              WithLevel(kConsole, "requireAdministrator"));
    EXPECT_EQ(EditManifest(kConsole, ExecutionLevel::AsInvoker, true), Windowed());
    // The input is aware already: its elements are removed and inserted again, and must appear
    // once.
    EXPECT_EQ(EditManifest(Windowed(), ExecutionLevel::HighestAvailable, true),
              WithLevel(Windowed(), "highestAvailable"));
    // Gives back kConsole exactly, which needs the line feed after each removed element to go too.
    EXPECT_EQ(EditManifest(Windowed(), ExecutionLevel::AsInvoker, false), kConsole);
    EXPECT_TRUE(ManifestIsDpiAware(Windowed()));
    EXPECT_FALSE(ManifestIsDpiAware(kConsole));
}

TEST(EditManifest, ManifestWithoutTheElementsToEditIsRefused) {
    // In turn: no element, an element without a level, and a level whose value has no closing
    // quote.
    for (const std::string& text : {std::string("<assembly/>"), std::string("<requestedExecutionLevel/>"),
                                    std::string("<requestedExecutionLevel level=\"x/>")}) {
        EXPECT_THROW(EditManifest(text, ExecutionLevel::AsInvoker, false), PackError) << text;
    }
    std::string noSettings = "<requestedExecutionLevel level=\"asInvoker\"/>";
    // windowsSettings is needed only when there are DPI settings to insert.
    EXPECT_EQ(EditManifest(noSettings, ExecutionLevel::AsInvoker, false), noSettings);
    EXPECT_THROW(EditManifest(noSettings, ExecutionLevel::AsInvoker, true), PackError);
}
