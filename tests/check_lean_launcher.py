"""Checks that the launcher executables stay lean, and prints what they weigh.

Usage:
  check_lean_launcher.py size BUDGET EXE...
      Prints the size of every EXE and fails when one is missing or larger
      than BUDGET bytes.
  check_lean_launcher.py needs READELF EXE...
      Prints the shared libraries every EXE needs (the NEEDED entries of its
      dynamic section) and fails when one needs any library but the C
      library (and libdl, where it is a library of its own), or none at all.
"""
import os
import subprocess
import sys

C_LIBRARY = {"libc.so.6", "libdl.so.2"}


def check_sizes(budget, executables):
    failed = False
    for exe in executables:
        if not os.path.isfile(exe):
            print(f"{exe}: missing")
            failed = True
            continue
        size = os.path.getsize(exe)
        verdict = "within" if size <= budget else "OVER"
        print(f"{exe}: {size:,} bytes, {verdict} the budget of {budget:,} bytes ({budget - size:+,})")
        failed |= size > budget
    return failed


def needed_libraries(readelf, exe):
    dump = subprocess.run([readelf, "-d", exe], capture_output=True, text=True, check=True).stdout
    return [line.split("[", 1)[1].rstrip("]").strip() for line in dump.splitlines() if "(NEEDED)" in line]


def check_needs(readelf, executables):
    failed = False
    for exe in executables:
        libraries = needed_libraries(readelf, exe)
        print(f"{exe}: {os.path.getsize(exe):,} bytes, needs {', '.join(libraries) if libraries else 'nothing'}")
        extra = [library for library in libraries if library not in C_LIBRARY]
        if extra:
            print(f"{exe}: needs more than the C library: {', '.join(extra)}")
        if not libraries:
            print(f"{exe}: no dynamic section found")
        failed |= bool(extra) or not libraries
    return failed


def main(argv):
    if len(argv) < 4 or argv[1] not in ("size", "needs"):
        sys.exit(__doc__)
    if argv[1] == "size":
        failed = check_sizes(int(argv[2]), argv[3:])
    else:
        failed = check_needs(argv[2], argv[3:])
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(sys.argv)
