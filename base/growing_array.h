// The one growing heap array: a block of items that doubles as it fills,
// for the lists whose length is known only once they are read (the
// arguments, the VM options, the known VMs, the registry's keys and values).
#pragma once

#include <cstddef>

/// A new block in place of `block` (null, or `*capacity` items of
/// `itemSize` bytes, the first `count` in use) with room for `needed` items:
/// `firstCapacity` items at first, then twice as many until they fit; the
/// new capacity goes to *capacity. The items in use move to the new block in
/// order and the old one is released. Ends the process on a failed
/// allocation, as AllocOrDie does.
void* GrowBlock(void* block, size_t itemSize, size_t count, size_t* capacity, size_t needed,
                size_t firstCapacity);

/// Makes room in the heap array *items, which holds `count` items in
/// *capacity slots, for `needed` items (see GrowBlock).
template <typename Item, typename Size>
inline void ReserveItems(Item** items, Size count, Size* capacity, Size needed, Size firstCapacity) {
    if (needed <= *capacity) return;
    size_t grown = static_cast<size_t>(*capacity);
    *items = static_cast<Item*>(GrowBlock(*items, sizeof(Item), static_cast<size_t>(count), &grown,
                                          static_cast<size_t>(needed), static_cast<size_t>(firstCapacity)));
    *capacity = static_cast<Size>(grown);
}
