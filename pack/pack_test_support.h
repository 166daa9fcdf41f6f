// What the pack command's unit tests share.
#pragma once

#include <string>

#include "pack/pack_error.h"

/// The message of the PackError that `call` throws; "" when it throws none.
template <typename Call>
std::string PackErrorMessage(Call call) {
    try {
        call();
    } catch (const PackError& error) {
        return error.what();
    }
    return "";
}
