/*
 * Appends texts to a growing array and renews the closing null each time, so the array can serve
 * as a vector between appends.
 */
#include "options/argument_list.h"

#include "base/growing_array.h"

void AppendArgument(ArgumentList* list, const char* text) {
    ReserveItems(&list->items, list->count, &list->capacity, list->count + 2, 8);  // the text and the null
    list->items[list->count] = text;
    list->count++;
    list->items[list->count] = nullptr;
}

ArgumentVector AsArgumentVector(ArgumentList* list) {
    if (list->items == nullptr) {
        // Even an empty list needs room for its null.
        ReserveItems(&list->items, 0, &list->capacity, 1, 8);
        list->items[0] = nullptr;
    }
    return list->items;
}
