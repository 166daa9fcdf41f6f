/*
 * Moves a heap array into a block whose capacity has been doubled until the need is met.
 */
#include "base/growing_array.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"

void* GrowBlock(void* block, size_t itemSize, size_t count, size_t* capacity, size_t needed,
                size_t firstCapacity) {
    size_t grown = *capacity;
    while (grown < needed) grown = grown == 0 ? firstCapacity : grown * 2;
    void* larger = AllocOrDie(itemSize * grown);
    // A first call passes a null block and count 0, so nothing is copied.
    if (count > 0) std::memcpy(larger, block, itemSize * count);
    std::free(block);
    *capacity = grown;
    return larger;
}
