// The application manifest of a packed Windows executable: the launcher's
// own manifest with the requested execution level and the DPI awareness
// set, everything else as it was.
#pragma once

#include <string>

enum class ExecutionLevel { AsInvoker, HighestAvailable, RequireAdministrator };

/// The spelling of `level` in the manifest and on the command line.
const char* ExecutionLevelName(ExecutionLevel level);

/// `manifest` with the level attribute of its requestedExecutionLevel
/// element set to `level`, its dpiAware and dpiAwareness elements removed
/// and, when `dpiAware`, per-monitor awareness declared in its
/// windowsSettings element. Throws PackError when the manifest has no
/// requestedExecutionLevel with a level or, for `dpiAware`, no
/// windowsSettings element.
std::string EditManifest(const std::string& manifest, ExecutionLevel level, bool dpiAware);

/// True when `manifest` declares DPI awareness (has a dpiAware or
/// dpiAwareness element).
bool ManifestIsDpiAware(const std::string& manifest);
