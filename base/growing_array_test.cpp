/*
 * These tests follow the capacity of a growing array as it fills and check that the items survive
 * each move to a new block.
 */
#include "base/growing_array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The capacities an array passes through as it is filled one item at a
// time, and its items afterwards, in order.
TEST(ReserveItems, StartsAtTheFirstCapacityThenDoublesKeepingTheItems) {
    int* items = nullptr;
    int count = 0;
    int capacity = 0;
    std::vector<int> capacities;
    for (int i = 0; i < 40; i++) {
        // Room is asked for before each write, so the block is replaced when 0, 5, 10 and 20 items
        // are held.
        ReserveItems(&items, count, &capacity, count + 1, 5);
        if (capacities.empty() || capacities.back() != capacity) capacities.push_back(capacity);
        items[count++] = i * 3;
    }
    EXPECT_EQ(capacities, (std::vector<int>{5, 10, 20, 40}));
    for (int i = 0; i < count; i++) EXPECT_EQ(items[i], i * 3);
    std::free(items);
}

TEST(ReserveItems, GrowsAsOftenAsNeededForALargerNeedAndNotAtAllWithRoom) {
    size_t* items = nullptr;
    size_t capacity = 0;
    ReserveItems(&items, size_t{0}, &capacity, size_t{1}, size_t{8});
    items[0] = 7;
    size_t* before = items;
    ReserveItems(&items, size_t{1}, &capacity, size_t{8}, size_t{8});
    EXPECT_EQ(items, before) << "room enough: the same block";
    // A need of 33 doubles 8 to 16, 32 and 64 within one call, and the single item in use moves
    // along.
    ReserveItems(&items, size_t{1}, &capacity, size_t{33}, size_t{8});
    EXPECT_EQ(capacity, 64u);
    EXPECT_EQ(items[0], 7u);
    std::free(items);
}

}  // namespace
