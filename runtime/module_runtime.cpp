#include "runtime/module_runtime.h"

#include <cstdlib>

#include "base/diagnostics.h"
#include "platform/platform.h"

bool RuntimeHasModules(const char* jreHome) {
    char* image = FormatNewText(kModulesImageFormat, jreHome);
    bool found = PathExists(image);
    std::free(image);
    return found;
}
