// The tokens of a descriptor row: $APP_DIR$, the launcher's folder, and
// ${NAME}, the value of an environment variable.
#pragma once

/// Looks up an environment variable: its value, or null when it is not set.
using EnvironmentLookup = const char* (*)(const char* name);

/// The token that stands for the launcher's folder.
constexpr const char* kAppFolderToken = "$APP_DIR$";

/// What the tokens of one row came to.
struct RowExpansion {
    /// The row with its tokens replaced: the row itself when it holds none,
    /// otherwise a new heap text. Null when a variable is not set.
    const char* text;
    /// A heap copy of the name of the first variable that is not set; null
    /// when every variable was found.
    char* unsetVariable;
};

/// True when the row holds "$APP_DIR$" or "${"; any other row is used as written.
bool HoldsRowTokens(const char* row);

/// Replaces, from left to right, each "$APP_DIR$" by `appFolder` and each
/// "${NAME}" by the value of NAME. A "${" without a "}" behind it, and "${}",
/// stay as written; replaced texts are not scanned again.
RowExpansion ExpandRowTokens(const char* row, const char* appFolder, EnvironmentLookup lookup);

/// The environment of the process (getenv).
const char* ProcessEnvironmentValue(const char* name);

/// The error for a variable that is not set, naming it, the descriptor, the
/// row's number (row 1 designates the runtime) and the row as written.
char* NewUnsetVariableMessage(const char* variable, const char* descriptorName, int rowNumber,
                              const char* row);
