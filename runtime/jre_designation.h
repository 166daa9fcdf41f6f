// What the descriptor's first row, or the appended JAR, designates as the
// runtime: read once into a typed value that the runtime location acts on.
#pragma once

#include "platform/path_rules.h"
#include "runtime/version_requirement.h"

enum class DesignationKind {
    None,                  ///< no descriptor, or an empty first row: nothing asked for
    HomeFolder,            ///< a runtime home folder ("C:\jre", "runtime/jdk-17")
    Requirement,           ///< a version requirement ("17", "17+", "11..17")
    ClassicVersion,        ///< a classic version ("1.4.2", "1.3"), or the appended JAR's designation
    MalformedRequirement,  ///< digits and requirement marks of no valid form ("17..11", "17..", "+17")
    UnknownForm,           ///< any other text ("jdk17", ">=17")
};

/// A designation as it was read.
struct JreDesignation {
    DesignationKind kind;
    /// The row as written, a classic version with all its bytes; for a
    /// requirement the form without the blanks around it. Null when there
    /// is no row (no descriptor, the appended JAR).
    const char* text;
    VersionRequirement requirement;  ///< Requirement only
};

/// No descriptor and no appended JAR: nothing designated.
JreDesignation NoDesignation();

/// The appended JAR's designation: the classic lookup, with no version written.
JreDesignation AppendedJarDesignation();

/// Reads a first row (null: none) once: a home folder when it names one
/// (NamesHomeFolder), a classic version when it is one as written
/// (IsClassicVersionText), then, without the blanks and tabs around it, a
/// requirement that some version can meet, a malformed requirement (only
/// digits, '.' and '+', or a range that no version meets), or text of no
/// known form. An empty row designates nothing.
JreDesignation ClassifyDesignation(const char* row, PathStyle style);

/// True when a designation names a home folder rather than a version: it
/// holds the system's own separator ('/' on POSIX, '\\' on Windows), or, on
/// Windows, it is a relative path written with '/' ("runtime/jdk-17").
bool NamesHomeFolder(const char* designation, PathStyle style);

/// The home folder a designation names: an absolute path as written (the
/// designation itself), a relative one below the launcher's folder (a new
/// heap text).
const char* ResolveHomeFolder(const char* designation, const char* launcherFolder, PathStyle style);
