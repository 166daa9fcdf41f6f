// Class path wildcards: an entry whose last part is "*" stands for the JAR
// files of that directory.
#pragma once

/// The class path with each wildcard entry ("*", or a directory, a separator
/// and "*") replaced by the files of that directory whose names end in
/// ".jar" or ".JAR", in the order of their names, each written as the entry
/// less its "*" followed by the name; subdirectories are not searched, and
/// an entry that finds no JAR is left out. Every other entry stays as
/// written. Returns `classPath` itself when it holds no wildcard entry,
/// else a new heap text.
const char* ExpandClassPathWildcards(const char* classPath);
