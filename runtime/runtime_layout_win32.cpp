// The layout of a Java runtime on Windows.
#include "runtime/runtime_layout.h"

const char* const kJreMarkerFormat = "%s\\bin\\java.dll";
const char* const kKitJreMarkerFormat = "%s\\jre\\bin\\java.dll";
const char* const kKitJreSuffix = "\\jre";
const char* const kMissingMarkerMessage = "Error: could not find %s\\bin\\java.dll\n";
const char* const kMissingRegisteredMarkerMessage = "Error: could not find java.dll\n";
const char* const kModulesImageFormat = "%s\\lib\\modules";
// MissingVmLibraryMessage sizes its buffer from the length of this format for both kinds of path,
// so kAlternativeVmLibraryFormat must not grow longer than it.
const char* const kVmLibraryFormat = "%s\\bin\\%s\\jvm.dll";
const char* const kAlternativeVmLibraryFormat = "%s\\jvm.dll";
const char* const kVmLibraryBinFormat = "%s\\bin";
const char* const kArchJvmCfgFormat = "%s\\lib\\%s\\jvm.cfg";
const char* const kFlatJvmCfgFormat = "%s\\lib\\jvm.cfg";
#if defined(_WIN64)
const char* const kTargetArch = "amd64";
#else
// As the second value of kArchJvmCfgFormat, i386 with the home C:\jre gives
// C:\jre\lib\i386\jvm.cfg.
const char* const kTargetArch = "i386";
#endif
