/*
 * Edits a manifest as plain text, without an XML parser, so that all bytes outside the edited
 * places stay the same. EditManifest replaces the level's value, strips any DPI elements through
 * RemoveElements and, if asked, inserts kDpiSettings. Both removal and ManifestIsDpiAware rest on
 * FindElement, which tells an element name from a longer one that starts alike.
 */
#include "pack/manifest_edit.h"

#include "pack/pack_error.h"

namespace {

// Windows versions that know dpiAwareness prefer it to dpiAware, which serves the older ones. Each
// element ends with a line feed, which RemoveElements takes away along with it.
const char kDpiSettings[] =
    "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>\n"
    "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor"
    "</dpiAwareness>\n";

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}

// Where the start tag of element `name` begins at or after `from`, or npos.
size_t FindElement(const std::string& text, const std::string& name, size_t from = 0) {
    std::string open = "<" + name;
    for (size_t at = text.find(open, from); at != std::string::npos; at = text.find(open, at + 1)) {
        size_t next = at + open.size();
        // A search for dpiAware also hits "<dpiAwareness"; the "n" after the match is a name
        // character, so that hit is passed over.
        if (next < text.size() && !IsNameCharacter(text[next])) return at;
    }
    return std::string::npos;
}

// Removes every element `name` with its content and the line feed after it.
void RemoveElements(std::string* text, const std::string& name) {
    // The erase moves the following text to `at`, so the next search starts there again.
    for (size_t at = FindElement(*text, name); at != std::string::npos; at = FindElement(*text, name, at)) {
        size_t tagEnd = text->find('>', at);
        if (tagEnd == std::string::npos) throw PackError("the launcher's manifest has an unclosed <" + name + ">");
        size_t end = tagEnd + 1;
        // A tag ending in "/>" has no closing tag to look for.
        if ((*text)[tagEnd - 1] != '/') {
            size_t close = text->find("</" + name + ">", tagEnd);
            if (close == std::string::npos) throw PackError("the launcher's manifest has an unclosed <" + name + ">");
            // The 3 counts "</" and ">": the closing tag of dpiAware is 8 + 3 = 11 characters
            // long.
            end = close + name.size() + 3;
        }
        if (end < text->size() && (*text)[end] == '\n') end++;
        text->erase(at, end - at);
    }
}

}  // namespace

const char* ExecutionLevelName(ExecutionLevel level) {
    switch (level) {
        case ExecutionLevel::HighestAvailable: return "highestAvailable";
        case ExecutionLevel::RequireAdministrator: return "requireAdministrator";
        case ExecutionLevel::AsInvoker: break;
    }
    // Stands after the switch so that the function returns a name for any value.
    return "asInvoker";
}

bool ManifestIsDpiAware(const std::string& manifest) {
    return FindElement(manifest, "dpiAware") != std::string::npos ||
           FindElement(manifest, "dpiAwareness") != std::string::npos;
}

std::string EditManifest(const std::string& manifest, ExecutionLevel level, bool dpiAware) {
    std::string text = manifest;
    size_t element = FindElement(text, "requestedExecutionLevel");
    // A search that fails hands npos on through these lines, so the one test below covers a
    // missing element, an unclosed tag and a missing attribute.
    size_t tagEnd = element == std::string::npos ? element : text.find('>', element);
    size_t attribute = tagEnd == std::string::npos ? tagEnd : text.find(" level=\"", element);
    // A position past `tagEnd` is the level attribute of some later element.
    if (attribute == std::string::npos || attribute > tagEnd) {
        throw PackError("the launcher's manifest has no requestedExecutionLevel with a level");
    }
    // The pattern is 8 characters long, from the leading space to the opening quote. That space
    // keeps a longer attribute name ending in "level" from matching.
    size_t valueStart = attribute + 8;
    size_t valueEnd = text.find('"', valueStart);
    if (valueEnd == std::string::npos || valueEnd > tagEnd) {
        throw PackError("the launcher's manifest has no requestedExecutionLevel with a level");
    }
    text.replace(valueStart, valueEnd - valueStart, ExecutionLevelName(level));

    // Old settings go even when awareness is wanted, so an already aware manifest ends up with one
    // set and not two.
    RemoveElements(&text, "dpiAwareness");
    RemoveElements(&text, "dpiAware");
    if (dpiAware) {
        size_t close = text.find("</windowsSettings>");
        if (close == std::string::npos) {
            throw PackError("the launcher's manifest has no windowsSettings element for the DPI awareness");
        }
        // The settings go on lines of their own before the closing tag.
        std::string insert = kDpiSettings;
        // If the closing tag follows other text on its line, a line feed first ends that line.
        if (close > 0 && text[close - 1] != '\n') insert = "\n" + insert;
        text.insert(close, insert);
    }
    return text;
}
