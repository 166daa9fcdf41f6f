// What an executable JAR (one run with -jar, or appended to the launcher)
// asks of its launch through its manifest, read before the VM exists.
#pragma once

#include "base/launch_types.h"
#include "options/vm_option_list.h"

/// Before the VM: the JAR must open, else the launch ends with status 1 and
/// "Error: could not open the JAR file <path>: <reason>". On a runtime of
/// Java 9 or newer (`runtimeRelease`, as RuntimeFeatureRelease gives it)
/// the main attributes of its manifest are honoured: each <module>/<package>
/// of Add-Opens and Add-Exports becomes --add-opens=<module>/<package>=ALL-UNNAMED
/// (or --add-exports=...), appended to `options`; Enable-Native-Access:
/// ALL-UNNAMED becomes --enable-native-access=ALL-UNNAMED on Java 22 and
/// newer; Launcher-Agent-Class is put in *agentClass (null when absent).
/// A value of another form ends the launch with status 1 and a message
/// naming the attribute. Where kExecutableJarAttributesBuilt is false
/// (platform/platform.h: the Windows executables), only the opening is
/// checked. A JAR that opens but whose manifest cannot be read
/// is left to the runtime, which says what is wrong with it.
StepOutcome PrepareExecutableJar(const char* jarPath, int runtimeRelease, VmOptionList* options,
                                 const char** agentClass);
