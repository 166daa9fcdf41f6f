"""Makes the Wine prefixes that the Windows black-box tests run in.

Usage: wine_prefix.py DIR. Creates DIR/base (every test but the registry
tests), DIR/registry (the registry tests, which write keys and so must not
share a registry with tests that expect none) and DIR/windowed (the tests of
javaw.exe's message boxes, whose desktop is a virtual X server that the
tests start), each once, and leaves a wineserver running in each for a
while so that a launch costs tens of milliseconds instead of a Wine start-up.
"""
import os
import subprocess
import sys


def wine_environment(prefix):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


# Wine's server and service processes outlive the command that starts them;
# they must not inherit the caller's output pipes, or whoever reads those
# pipes (ctest) would wait for them to end.
QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_prefix(prefix):
    env = wine_environment(prefix)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        subprocess.run(["wineboot", "-i"], env=env, check=True, **QUIET)
        subprocess.run(["wineserver", "-w"], env=env, check=True, **QUIET)
    # A persistent server: it outlives each launch and ends 300 s after the last.
    subprocess.run(["wineserver", "-p300"], env=env, check=False, **QUIET)
    # The first 32-bit and 64-bit programs of a prefix pay for its set-up; pay it here.
    for shell in (r"C:\windows\syswow64\cmd.exe", r"C:\windows\system32\cmd.exe"):
        subprocess.run(["wine", shell, "/c", "exit"], env=env, check=False, timeout=300, **QUIET)


def main():
    root = sys.argv[1]
    kinds = ["base", "registry", "windowed"]
    procs = [subprocess.Popen([sys.executable, __file__, "--one", os.path.join(root, k)]) for k in kinds]
    sys.exit(max(p.wait() for p in procs))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--one":
        make_prefix(sys.argv[2])
    else:
        main()
