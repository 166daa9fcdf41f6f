// Splitting a text into arguments, as an @argument file and the
// JDK_JAVA_OPTIONS environment variable are read:
//
//   - arguments are separated by white space (blank, tab, line feed,
//     carriage return, form feed);
//   - a double or a single quote groups everything up to the matching quote
//     into the argument, white space included; quotes may stand anywhere in
//     an argument ("-Dname=a b"c is one argument, -Dname=a bc), and ""
//     alone is an empty argument;
//   - inside quotes a backslash escapes: \n, \r, \t and \f stand for those
//     characters, a backslash before any other character stands for that
//     character (\\ for one backslash, \" for a quote); outside quotes a
//     backslash is an ordinary character, so C:\dir needs no quotes;
//   - a backslash at the end of a line, inside quotes or not, joins the next
//     line to this one, without the next line's leading blanks and tabs;
//   - a line end inside quotes closes the quote;
//   - a "#" where an argument would begin starts a comment that runs to the
//     end of the line.
#pragma once

#include <cstddef>

#include "options/argument_list.h"

/// Appends the arguments of `text` (`length` bytes, which may hold NULs
/// only as ordinary characters) to `arguments`: texts in one new heap block,
/// which the first of them begins (freeing it frees them all).
/// False when the text ends inside a quote; the argument begun is appended
/// all the same.
bool SplitArgumentText(const char* text, size_t length, ArgumentList* arguments);
