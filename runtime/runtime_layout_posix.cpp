// The layout of a Java runtime on POSIX systems.
#include "runtime/runtime_layout.h"

const char* const kJreMarkerFormat = "%s/lib/libjava.so";
// Equal to kJreMarkerFormat applied to a home with kKitJreSuffix appended, so the three have to
// change together.
const char* const kKitJreMarkerFormat = "%s/jre/lib/libjava.so";
const char* const kKitJreSuffix = "/jre";
const char* const kMissingMarkerMessage = "Error: could not find %s/lib/libjava.so\n";
// Written as the second argument of "%s%s", after the registry's reason, so it takes no home and
// brings its own line end.
const char* const kMissingRegisteredMarkerMessage = "Error: could not find libjava.so\n";
const char* const kModulesImageFormat = "%s/lib/modules";
const char* const kVmLibraryFormat = "%s/lib/%s/libjvm.so";
const char* const kAlternativeVmLibraryFormat = "%s/libjvm.so";
const char* const kVmLibraryBinFormat = "%s/lib";
const char* const kArchJvmCfgFormat = "%s/lib/%s/jvm.cfg";
const char* const kFlatJvmCfgFormat = "%s/lib/jvm.cfg";
#if defined(__aarch64__)
const char* const kTargetArch = "aarch64";
#else
const char* const kTargetArch = "amd64";
#endif
