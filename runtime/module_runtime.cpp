#include "runtime/module_runtime.h"

#include <cstdlib>
#include <cstring>

#include "base/bounded_text.h"
#include "base/diagnostics.h"
#include "platform/platform.h"
#include "runtime/runtime_layout.h"

bool RuntimeHasModules(const char* jreHome) {
    char* image = FormatNewText(kModulesImageFormat, jreHome);
    bool found = PathExists(image);
    std::free(image);
    return found;
}

StepOutcome RequireModuleRuntime(const char* jreHome, const char* option) {
    if (RuntimeHasModules(jreHome)) return Proceed();
    static const char kFormat[] = "Error: the Java runtime %s is older than Java 9 and has no modules (%s)";
    return EndWith(kExitFailure, FormatNewText(kFormat, jreHome, option));
}
