#include "cache/archive_messages.h"

#include <cstring>

#include "base/texts.h"

namespace {

// The filter's state: the VM prints a line in pieces (each decoration, the
// blank, the message with its line feed), so a line that began with the
// archive's tags is dropped piece by piece until its line feed. Where a line
// begins the filter cannot know: the application's own output (and the end
// of "Exception in thread ..." lines, which the VM begins) does not pass
// through it. So an archive line is told by the beginning of a piece.
struct FilterState {
    bool dropping = false;
    bool expectReason = false;  // the next piece is the message of a dropped archive line
    bool creationPhase = true;
    bool refused = false;
    const char* reason = nullptr;
};

FilterState state;

// The beginnings of the lines that are the archive's own: its log tags, and
// the line that a recording run prints when it ends.
bool IsArchiveLineStart(const char* piece) {
    static const char* const kStarts[] = {"[cds", "[aot", " AOTConfiguration recorded", "AOTConfiguration recorded"};
    for (const char* start : kStarts) {
        if (StartsWith(piece, start)) return true;
    }
    return false;
}

// The reason kept for the trace: the message without its line feed.
void KeepReason(const char* piece) {
    if (state.reason != nullptr || !state.creationPhase) return;
    size_t length = std::strcspn(piece, "\n");
    state.reason = CopyText(piece, length);
}

}  // namespace

int FilterVmOutput(FILE* stream, const char* format, va_list arguments) {
    char piece[512];
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(piece, sizeof piece, format, copy);
    va_end(copy);
    if (length < 0) return std::vfprintf(stream, format, arguments);
    bool endsLine = static_cast<size_t>(length) < sizeof piece && length > 0 && piece[length - 1] == '\n';
    if (!state.dropping && IsArchiveLineStart(piece)) {
        state.dropping = true;
        state.expectReason = piece[0] == '[';
        if (state.creationPhase) state.refused = piece[0] == '[';
        if (!state.expectReason) KeepReason(piece);
    } else if (state.dropping && state.expectReason && piece[0] != '[' && piece[0] != ' ') {
        KeepReason(piece);
        state.expectReason = false;
    }
    if (state.dropping) {
        if (endsLine) state.dropping = false;
        return length;
    }
    return std::vfprintf(stream, format, arguments);
}

ArchiveMessageVerdict EndArchiveMessageCreationPhase() {
    state.creationPhase = false;
    return {state.refused, state.reason};
}

void ResetArchiveMessageFilter() { state = FilterState(); }
