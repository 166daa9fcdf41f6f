// What makes a file a launcher of this project, and the two places in it
// that the pack command writes: the size stamp and, in the POSIX launcher,
// the embedded rows.
//
// The size stamp is the 16-byte marker "jlaunch:size" A5 5A C3 3C followed
// by the 4-byte little-endian size of the launcher's file; the launcher
// takes a file of another size that ends with a ZIP end record for one
// with an appended JAR. A file is a launcher of this project when it holds
// the marker exactly once and the stamp equals the file's size: a launcher
// as built, not one changed after its build or one that carries a JAR.
//
// The POSIX launcher's embedded rows: a 32,768-byte array that starts with
// the 16-byte marker "jlaunch:rows" A5 5A C3 3C, then the rows' length
// (4 bytes, little-endian; 0 for none), then the rows, at most 32,744 bytes.
#pragma once

#include <cstddef>
#include <string>

#include "pack/bytes.h"

constexpr size_t kMostPosixRows = 32744;

/// Throws PackError unless `launcher` (named `what`) holds exactly one size
/// stamp and it equals the file's size.
void CheckSizeStamp(const Bytes& launcher, const std::string& what);

/// Writes the file's size into its size stamp (which must be there once).
void WriteSizeStamp(Bytes* launcher);

/// Writes `rows` into the POSIX launcher's rows array. Throws PackError
/// when the launcher has no such array (and `rows` is not empty) or the
/// rows do not fit.
void WritePosixRows(Bytes* launcher, const std::string& rows, const std::string& what);
