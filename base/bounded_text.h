// Fixed-size text buffers that can never be overrun.
//
// Every fixed buffer of the launcher (paths, line buffers, registry values)
// is written through TextBuffer. Each write either fits whole, terminator
// included, or fails: the buffer then keeps the text it had and the call
// returns false, so a caller can refuse an over-long input with its normal
// "not found" path instead of working on a silently truncated text.
#pragma once

#include <cstddef>

/// A non-owning view of a caller's fixed buffer: where it is and how many
/// bytes it holds, terminator included.
class TextBuffer {
public:
    TextBuffer(char* data, size_t capacity);

    /// The text, always NUL-terminated.
    const char* text() const { return data_; }
    /// The buffer itself, for the platform calls that write into it directly.
    char* data() { return data_; }
    size_t capacity() const { return capacity_; }
    size_t length() const;
    bool empty() const { return data_[0] == '\0'; }

    /// Empties the text.
    void clear();
    /// Replaces the text by `source`; false (text unchanged) when it does not fit.
    bool assign(const char* source);
    /// Appends `source`; false (text unchanged) when the result does not fit.
    bool append(const char* source);
    /// Replaces the text by a printf-formatted one; false (text unchanged) when it does not fit.
    bool format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    /// Ends the text at its last `separator` (which goes too); false, text
    /// unchanged, when the text holds none.
    bool cutAtLast(char separator);
    /// Drops each `character` at the end of the text, but keeps its first `keep` bytes.
    void dropTrailing(char character, size_t keep);
    /// Makes sure the text is terminated within the buffer, after a platform
    /// call wrote `written` bytes into data() that may lack a terminator.
    /// False when the terminator had no room (the text is then emptied).
    bool terminateAfter(size_t written);

private:
    char* data_;
    size_t capacity_;
};

/// A TextBuffer that owns its storage of N bytes.
template <size_t N>
class FixedText : public TextBuffer {
public:
    FixedText() : TextBuffer(storage_, N) {}
    FixedText(const FixedText&) = delete;
    FixedText& operator=(const FixedText&) = delete;

private:
    char storage_[N] = {};
};

/// Appends piece after piece to a TextBuffer, keeping the length it has
/// reached so that a text of many pieces is not measured again for each.
class TextAppender {
public:
    explicit TextAppender(TextBuffer buffer);
    /// Appends `piece`; false (text unchanged) when the result does not fit.
    bool append(const char* piece);

private:
    TextBuffer buffer_;
    size_t length_;
};

/// The platform's path limit: every path buffer holds this many bytes,
/// terminator included.
constexpr size_t kPathBufferSize = 260;
using PathText = FixedText<kPathBufferSize>;
