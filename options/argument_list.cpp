#include "options/argument_list.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"

// Makes room for one more text and the terminating null: 8 entries at first,
// then twice as many.
static void GrowArgumentList(ArgumentList* list) {
    int capacity = list->capacity == 0 ? 8 : list->capacity * 2;
    const char** grown = static_cast<const char**>(AllocOrDie(sizeof(const char*) * static_cast<size_t>(capacity)));
    if (list->items != nullptr) {
        std::memcpy(grown, list->items, sizeof(const char*) * static_cast<size_t>(list->count));
        std::free(list->items);
    }
    list->items = grown;
    list->capacity = capacity;
}

void AppendArgument(ArgumentList* list, const char* text) {
    if (list->count + 1 >= list->capacity) GrowArgumentList(list);
    list->items[list->count] = text;
    list->count++;
    list->items[list->count] = nullptr;
}

ArgumentVector AsArgumentVector(ArgumentList* list) {
    if (list->items == nullptr) {
        GrowArgumentList(list);
        list->items[0] = nullptr;
    }
    return list->items;
}
