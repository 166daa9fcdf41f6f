// The POSIX registry's own call, beside the registry calls of platform.h.
#pragma once

/// Lets go of the kept reading of the registry file, so that the next key
/// opened from the root reads the file afresh; open keys keep theirs. For a
/// caller that frees every heap block of the launcher's between two runs.
void ForgetRegistryFileReading();
