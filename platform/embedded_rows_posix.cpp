// The descriptor rows embedded in the POSIX launcher: a block of 32,768
// bytes in the executable's initialised data, which the pack command finds
// by its marker and fills in place, so the file keeps its size (and its
// size stamp stays true):
//
//   16 bytes   the marker "jlaunch:rows" and the bytes A5 5A C3 3C
//    4 bytes   the rows' length, little-endian; 0: no embedded rows
//   32,744     the rows, as the bytes of a descriptor file; zero after them
//
// The marker occurs once in the file: here, and nowhere in the code, which
// reads the block through its fields. Initialised data survives `strip`.
// volatile keeps the compiler, link-time optimisation included, from taking
// the length for the 0 written here: it is read from the file's image at run
// time, where the pack command may have written another.
#include <cstdlib>

#include "base/diagnostics.h"
#include "platform/platform.h"

namespace {

constexpr size_t kEmbeddedRowsRoom = 32768 - 16 - 4;

struct EmbeddedRowsBlock {
    unsigned char marker[16];
    unsigned char length[4];
    unsigned char rows[kEmbeddedRowsRoom];
};

volatile EmbeddedRowsBlock embeddedRowsBlock = {
    {'j', 'l', 'a', 'u', 'n', 'c', 'h', ':', 'r', 'o', 'w', 's', 0xA5, 0x5A, 0xC3, 0x3C}, {0, 0, 0, 0}, {}};

}  // namespace

// The rows are copied out of the volatile block once, into a heap block that
// is never released. A length beyond the block's room is no length the pack
// command writes: the block then holds no rows.
const char* EmbeddedRowBytes(size_t* length) {
    *length = 0;
    size_t count = 0;
    for (int at = 3; at >= 0; --at) count = (count << 8) | embeddedRowsBlock.length[at];
    if (count == 0 || count > kEmbeddedRowsRoom) return nullptr;
    char* bytes = static_cast<char*>(AllocOrDie(count));
    for (size_t at = 0; at < count; ++at) bytes[at] = static_cast<char>(embeddedRowsBlock.rows[at]);
    *length = count;
    return bytes;
}
