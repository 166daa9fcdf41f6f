// The pack command's command line: the options, "@file" arguments and the
// help text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pack/bytes.h"
#include "pack/manifest_edit.h"

struct PackOptions {
    bool help = false;
    std::string launcher;
    std::string out;
    std::string jar;       // empty: none
    std::string rowsFile;  // empty: none
    std::vector<std::string> rows;
    std::vector<std::string> icons;
    std::optional<std::string> productName;
    std::optional<std::string> fileDescription;
    std::optional<std::string> company;
    std::optional<std::string> copyright;
    std::optional<std::string> version;
    std::optional<ExecutionLevel> executionLevel;
    std::optional<bool> dpiAware;
};

/// The help text of `--help`.
extern const char kPackHelp[];

/// Replaces each "@file" argument by the arguments in the file, split as the
/// launcher splits its argument files (options/argument_text.h); arguments
/// read from a file are not expanded again, and a leading "@@" stands for a
/// literal "@". `readFile` reads a file (and throws PackError when it cannot).
std::vector<std::string> ExpandPackArgumentFiles(const std::vector<std::string>& arguments,
                                                 const std::function<Bytes(const std::string&)>& readFile);

/// The options of the expanded `arguments`; throws PackError for an unknown
/// option, a missing or repeated value, a value that is not one of its
/// choices, --dpi-aware with --no-dpi-aware, or a missing --launcher or
/// --out (unless --help is given).
PackOptions ParsePackOptions(const std::vector<std::string>& arguments);
