#include "options/argument_text.h"

#include <cstdlib>

#include "base/diagnostics.h"

namespace {

bool IsArgumentSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Reads a text from start to end, one argument after another, into one
// block as long as the text and one byte more: every argument but the last
// ends at a character that gives nothing (white space, a quote or a line
// join), whose place takes its terminating NUL, and no character gives more
// than one.
struct TextReader {
    const char* at;
    const char* end;
    char* argument;  // the argument being read, in the block
    size_t length;
    bool inArgument;
    char quote;  // the open quote, or 0

    bool atEnd() const { return at >= end; }

    void add(char c) {
        argument[length++] = c;
        inArgument = true;
    }

    // The line end at `at` (LF, CR LF or a lone CR) and the blanks and tabs
    // that begin the next line.
    void skipLineJoin() {
        if (*at == '\r' && at + 1 < end && at[1] == '\n') at++;
        at++;
        while (!atEnd() && (*at == ' ' || *at == '\t' || *at == '\f')) at++;
    }

    void skipComment() {
        while (!atEnd() && !IsLineEnd(*at)) at++;
    }

    // True (having read it) when a backslash at `at` ends its line.
    bool readLineJoin() {
        if (*at != '\\' || at + 1 >= end || !IsLineEnd(at[1])) return false;
        at++;
        skipLineJoin();
        return true;
    }

    // One character inside quotes.
    void readQuoted() {
        char c = *at;
        if (c == quote) {
            quote = 0;
            at++;
        } else if (IsLineEnd(c)) {
            quote = 0;  // the line end itself then ends the argument
        } else if (c == '\\' && at + 1 < end) {
            if (readLineJoin()) return;
            char escaped = at[1];
            at += 2;
            switch (escaped) {
                case 'n': add('\n'); break;
                case 'r': add('\r'); break;
                case 't': add('\t'); break;
                case 'f': add('\f'); break;
                default: add(escaped); break;
            }
        } else {
            add(c);
            at++;
        }
    }

    // One character outside quotes; true when it ended an argument.
    bool readPlain() {
        char c = *at;
        if (IsArgumentSpace(c)) {
            at++;
            return inArgument;
        }
        if (c == '#' && !inArgument) {
            skipComment();
        } else if (c == '"' || c == '\'') {
            quote = c;
            inArgument = true;
            at++;
        } else if (!readLineJoin()) {
            add(c);
            at++;
        }
        return false;
    }

    void finishArgument(ArgumentList* arguments) {
        argument[length] = '\0';
        AppendArgument(arguments, argument);
        argument += length + 1;
        length = 0;
        inArgument = false;
    }
};

}  // namespace

bool SplitArgumentText(const char* text, size_t length, ArgumentList* arguments) {
    char* block = static_cast<char*>(AllocOrDie(length + 1));
    TextReader reader = {text, text + length, block, 0, false, 0};
    while (!reader.atEnd()) {
        if (reader.quote != 0) {
            reader.readQuoted();
        } else if (reader.readPlain()) {
            reader.finishArgument(arguments);
        }
    }
    bool closed = reader.quote == 0;
    if (reader.inArgument) reader.finishArgument(arguments);
    if (reader.argument == block) std::free(block);  // no argument
    return closed;
}
