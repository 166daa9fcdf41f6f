"""Makes the Wine prefixes that the Windows black-box tests run in.

Usage: wine_prefix.py DIR. Creates DIR/base (every test but those below),
DIR/registry-win32 and DIR/registry-win64 (the registry tests of each
build, which write keys and so must not share a registry with tests that
expect none, nor with the other build, whose launcher lists the runtimes of
the other view), DIR/runtimes (the tests that put
runtimes into the installers' folders below Program Files, where every
launch without a version requirement would find them) and DIR/windowed (the
tests of javaw.exe's message boxes, whose desktop is a virtual X server that
the tests start), each once, and leaves a wineserver running in each for a
while so that a launch costs tens of milliseconds instead of a Wine start-up.

A prefix holds over a gigabyte of Wine's own DLLs, which no test changes, so
only base is made by wineboot; the others are clones of it whose files
are hard links, except the registry files, which are their own copies.
"""
import os
import shutil
import subprocess
import sys

from file_copies import link_or_copy


def wine_environment(prefix):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


# Wine's server and service processes outlive the command that starts them;
# they must not inherit the caller's output pipes, or whoever reads those
# pipes (ctest) would wait for them to end.
QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start_prefix(prefix):
    env = wine_environment(prefix)
    # A persistent server: it outlives each launch and ends 300 s after the last.
    subprocess.run(["wineserver", "-p300"], env=env, check=False, **QUIET)
    # The first 32-bit and 64-bit programs of a prefix pay for its set-up; pay it here.
    for shell in (r"C:\windows\syswow64\cmd.exe", r"C:\windows\system32\cmd.exe"):
        subprocess.run(["wine", shell, "/c", "exit"], env=env, check=False, timeout=300, **QUIET)


def boot_prefix(prefix):
    env = wine_environment(prefix)
    os.makedirs(prefix, exist_ok=True)
    subprocess.run(["wineboot", "-i"], env=env, check=True, **QUIET)
    subprocess.run(["wineserver", "-w"], env=env, check=True, **QUIET)


def clone_prefix(base, prefix):
    """A prefix that shares base's files but owns its registry.

    Wine replaces a registry file when it saves one, but a copy keeps the
    clones apart whatever it does; the clone is made under a temporary name
    and renamed, so that a clone cut short is never taken for a whole one.
    """
    partial = prefix + ".partial"
    shutil.rmtree(partial, ignore_errors=True)
    shutil.copytree(base, partial, symlinks=True, copy_function=link_or_copy)
    for name in os.listdir(base):
        if name.endswith(".reg"):
            os.remove(os.path.join(partial, name))
            shutil.copy2(os.path.join(base, name), os.path.join(partial, name))
    os.rename(partial, prefix)


def is_made(prefix):
    return os.path.exists(os.path.join(prefix, "system.reg"))


def main():
    root = sys.argv[1]
    base = os.path.join(root, "base")
    if not is_made(base):
        boot_prefix(base)
    for kind in ("registry-win32", "registry-win64", "runtimes", "windowed"):
        prefix = os.path.join(root, kind)
        if not is_made(prefix):
            shutil.rmtree(prefix, ignore_errors=True)
            clone_prefix(base, prefix)
    procs = [subprocess.Popen([sys.executable, __file__, "--one", os.path.join(root, k)])
             for k in ("base", "registry-win32", "registry-win64", "runtimes", "windowed")]
    sys.exit(max(p.wait() for p in procs))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--one":
        start_prefix(sys.argv[2])
    else:
        main()
