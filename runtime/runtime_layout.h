// The file layout of a Java runtime on this platform: which file marks a
// runtime home, where the VM library of a VM type and the table of VM types
// are, and the messages that name them. runtime_layout_win32.cpp and
// runtime_layout_posix.cpp give the two platforms' values.
#pragma once

/// The file whose presence marks a runtime home ("%s" is the home), and the
/// same below the "jre" folder of a development kit.
extern const char* const kJreMarkerFormat;
extern const char* const kKitJreMarkerFormat;
/// What a kit's home gains to name its runtime.
extern const char* const kKitJreSuffix;

/// The error line for a designated home that lacks its marker ("%s" is the home).
extern const char* const kMissingMarkerMessage;
/// The error line for a registered home that lacks its marker.
extern const char* const kMissingRegisteredMarkerMessage;

/// The VM library of a VM type ("%s" the home, then the type), and of an
/// alternative VM directory ("%s" the directory).
extern const char* const kVmLibraryFormat;
extern const char* const kAlternativeVmLibraryFormat;
/// The folder where the libraries that the VM library needs are found.
extern const char* const kVmLibraryBinFormat;

/// The table of VM types: <home>/lib/<arch>/jvm.cfg, and <home>/lib/jvm.cfg
/// of runtimes since Java 9.
extern const char* const kArchJvmCfgFormat;
extern const char* const kFlatJvmCfgFormat;

/// The image of the runtime's modules, which runtimes since Java 9 have
/// ("%s" is the home).
extern const char* const kModulesImageFormat;

/// The architecture folder below lib: "i386", "amd64" or "aarch64".
extern const char* const kTargetArch;
