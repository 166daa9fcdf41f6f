// Every exit status of the launcher, and when each is given. The launch
// sequence is the one place that ends the process; the steps it calls hand
// their status back to it in a StepOutcome.
#pragma once

/// How a launch ended, as the process's exit status.
enum ExitStatus : int {
    /// main returned without an exception; -version printed without one; a
    /// help or version text was asked for (-help, -h, -?, -jpifhelp,
    /// -exejarhelp, -fullversion); -X printed the VM's help file.
    kExitSuccess = 0,
    /// Most failures: a command-line error (usage or a class path option
    /// without a path), -X without a help file, an allocation that failed,
    /// jvm.cfg unreadable or listing no VM, an alias that cannot be resolved,
    /// a VM type marked ERROR, the VM not created, no class or JAR given, and
    /// every failure once the VM exists (main throwing included).
    kExitFailure = 1,
    /// No Java runtime found.
    kExitNoRuntime = 2,
    /// No VM library for the chosen VM type.
    kExitNoVmLibrary = 4,
    /// The VM library cannot be loaded or lacks its JNI entry points.
    kExitVmLibraryNotLoaded = 6,
};
