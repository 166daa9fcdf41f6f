/*
 * Lets a launch go on or ends it, by whether another process holds the instance name.
 */
#include "desktop/single_instance.h"

#include <cstdio>

#include "base/diagnostics.h"
#include "platform/platform.h"

bool ClaimSingleInstance(const char* name) {
    if (name == nullptr) return true;
    unsigned long holder = 0;
    const char* where = "";
    InstanceClaim claim = ClaimInstanceName(name, &holder, &where);
    // Only this result stops the launch; a claim that could not be checked goes on like a free
    // name.
    if (claim == InstanceClaim::HeldElsewhere) {
        if (processTraceEnabled) {
            std::printf("Single instance '%s' runs already as process %lu (%s): this launch ends with status 0\n",
                        name, holder, where);
        }
        RaiseWindowOfProcess(holder);
        return false;
    }
    return true;
}
