/*
 * Moves the launcher's own options out of the argument vector into a list that is searched later.
 * The vector is compacted in place: `i` reads, and `kept` writes without passing it, so unread
 * entries are not overwritten. Both start at 1 to leave the program path alone.
 */
#include "options/launcher_settings.h"

#include "base/growing_array.h"

static void KeepSetting(LauncherSettings* settings, const OptionRow* row, const char* value) {
    ReserveItems(&settings->items, settings->count, &settings->capacity, settings->count + 1, 4);
    settings->items[settings->count++] = LauncherSetting{row, value};
}

void TakeLauncherSettings(Arguments* arguments, LauncherSettings* settings) {
    ArgumentVector vector = arguments->vector;
    int count = arguments->count;
    int kept = 1;
    int i = 1;
    while (i < count) {
        OptionReading reading = ReadOption(vector[i]);
        const OptionRow* row = reading.row;
        bool lastWithoutValue = reading.valueFollows && i + 1 >= count;
        if (row != nullptr && IsLauncherSetting(row->scope) && !lastWithoutValue) {
            KeepSetting(settings, row, reading.valueFollows ? vector[i + 1] : reading.value);
            i += reading.valueFollows ? 2 : 1;
            if (row->end == OptionEnd::StopsReading) break;
            continue;
        }
        vector[kept++] = vector[i++];
        // A kept option's value moves with it unread, so a value that looks like a launcher option
        // is not taken.
        if (reading.valueFollows && i < count) vector[kept++] = vector[i++];
        if (reading.endsOptions || (row != nullptr && row->end != OptionEnd::GoesOn)) break;
    }
    while (i < count) vector[kept++] = vector[i++];
    // Equal counts mean nothing was taken and the vector needs no new end.
    if (kept == count) return;
    vector[kept] = nullptr;
    arguments->count = kept;
}

const LauncherSetting* FindLauncherSetting(const LauncherSettings& settings, OptionAction action) {
    // Searched from the end, so the last of several repeated options wins.
    for (int i = settings.count - 1; i >= 0; i--) {
        if (settings.items[i].row->action == action) return &settings.items[i];
    }
    return nullptr;
}
