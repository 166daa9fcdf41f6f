// The JAR as the pack command appends it to a launcher.
//
// The JAR's offsets stay relative to its own start: the VM finds the
// central directory from where the end record stands, so a JAR joined to
// the launcher unchanged is read both as packed and after Authenticode
// signing appends a certificate table behind it. A ZIP64 JAR (more than
// 65,535 entries) is appended without its ZIP64 end record and locator,
// its end record holding the central directory's true size and offset and
// its entry count modulo 65,536: the VMs count the entries of the central
// directory themselves, and a ZIP64 locator whose offsets are relative to
// the JAR would send them to the wrong place (docs/pack-command.md tells
// what was measured).
#pragma once

#include <string>

#include "pack/bytes.h"

/// The bytes to append for the JAR `jar`, named `what` in messages. Throws
/// PackError for a file that is no ZIP (no end record at its end, a central
/// directory outside the file) or a ZIP64 JAR whose central directory lies
/// past 4 GiB.
Bytes JarToAppend(const Bytes& jar, const std::string& what);
