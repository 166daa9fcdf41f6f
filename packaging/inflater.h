// Inflating the DEFLATE data (RFC 1951) of a compressed JAR entry.
#pragma once

#include <cstddef>

/// Inflates the raw DEFLATE stream `input` (no zlib or gzip wrapper) into
/// `output`, which holds exactly `outputLength` bytes: the entry's size as
/// its archive gives it. True when the stream is whole, ends with its final
/// block within `input`, and inflates to exactly `outputLength` bytes;
/// false for anything else (a damaged or truncated stream, a back reference
/// before the start, more or fewer bytes than `outputLength`). Never reads
/// past `input` or writes past `output`.
bool Inflate(const unsigned char* input, size_t inputLength, unsigned char* output, size_t outputLength);
