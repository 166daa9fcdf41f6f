#include "runtime/module_runtime.h"

#include <cstdio>
#include <cstdlib>

#include "base/diagnostics.h"
#include "platform/platform.h"

bool RuntimeHasModules(const char* jreHome) {
    char* image = FormatNewText(kModulesImageFormat, jreHome);
    bool found = PathExists(image);
    std::free(image);
    return found;
}

bool RequireModuleRuntime(const char* jreHome, const char* option) {
    if (RuntimeHasModules(jreHome)) return true;
    std::fprintf(stderr, "Error: the Java runtime %s is older than Java 9 and has no modules (%s)\n", jreHome, option);
    return false;
}
