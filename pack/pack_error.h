// The one way the pack command reports bad input: a PackError whose text is
// the message after "jlaunch-pack: ". The command catches it, prints it,
// writes no output file and ends with status 1.
#pragma once

#include <stdexcept>
#include <string>

struct PackError : std::runtime_error {
    explicit PackError(const std::string& message) : std::runtime_error(message) {}
};
