// One instance at a time: a second launch of an application that names
// itself by --jlaunch-single-instance brings the first one to the front and
// ends, before any runtime is looked for.
#pragma once

/// Claims the instance `name` (null: no claim, true) for this process. True
/// when the launch goes on: the name was free, or could not be checked.
/// False when another process of the user holds it: its main window has
/// been brought to the front, and this launch ends with status 0; the trace
/// says so.
bool ClaimSingleInstance(const char* name);
