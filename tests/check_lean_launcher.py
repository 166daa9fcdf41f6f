"""Checks that the launcher executables stay lean, and prints what they weigh.

Usage:
  check_lean_launcher.py size BUDGET EXE...
      Prints the size of every EXE and fails when one is missing or larger
      than BUDGET bytes.
  check_lean_launcher.py needs READELF EXE...
      Prints the shared libraries every EXE needs (the NEEDED entries of its
      dynamic section) and fails when one needs any library but the C
      library (and libdl, where it is a library of its own), or none at all.
  check_lean_launcher.py startup MAP...
      Reads the link map of every Windows launcher and fails when the link
      took in anything of mingw's C runtime start-up (its start-up objects or
      any member of libmingw32), or anything that only that start-up would
      have run and the launcher's own start-up does not: static constructors
      or destructors, C runtime initialisers, TLS data or callbacks.
"""
import os
import re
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
    if failed:
        print("How the room is shared, and ways to stay within it: docs/performance.md, "
              "'The room that is left, and how it is shared'")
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


# An input section of a link map: its name, then (on the same line or the
# next, when the name is long) its address, its size and the file it came from.
INPUT_SECTION_NAME = re.compile(r"^ (\.\S+)(.*)$")
INPUT_SECTION_PLACE = re.compile(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)\s*$")
MINGW_STARTUP_FILES = re.compile(r"(^|/)(crt2|dllcrt2|crtbegin|crtend)\.o$|(^|/)libmingw32\.a\(")
# What mingw's start-up runs or sets up for the program: .ctors/.dtors
# (static constructors and destructors), .CRT$XC*/$XI* (initialisers),
# .CRT$XL* (TLS callbacks) and .tls (thread-local data).
STARTUP_ONLY_SECTIONS = re.compile(r"^\.(ctors|dtors|tls)(\$|\.|$)|^\.CRT\$X[CIL]")


def input_sections(map_text):
    """Yields (section, size, source file) for every input section of a link map."""
    lines = map_text.splitlines()
    for number, line in enumerate(lines):
        name = INPUT_SECTION_NAME.match(line)
        if not name:
            continue
        place = INPUT_SECTION_PLACE.match(name.group(2))
        if not place and not name.group(2).strip() and number + 1 < len(lines):
            place = INPUT_SECTION_PLACE.match(lines[number + 1])
        if place:
            yield name.group(1), int(place.group(1), 16), place.group(2)


def startup_findings(map_text):
    findings = set()
    for section, size, source in input_sections(map_text):
        if MINGW_STARTUP_FILES.search(source):
            findings.add(f"mingw's start-up: {source}")
        elif STARTUP_ONLY_SECTIONS.search(section) and size > 0:
            findings.add(f"{section} ({size} bytes), which the launcher's start-up does not run: {source}")
    return sorted(findings)


def check_startup(maps):
    failed = False
    for link_map in maps:
        if not os.path.isfile(link_map):
            print(f"{link_map}: missing")
            failed = True
            continue
        with open(link_map, encoding="utf-8", errors="replace") as text:
            findings = startup_findings(text.read())
        print(f"{link_map}: {'linked with' if findings else 'nothing of'} mingw's start-up")
        for finding in findings:
            print(f"  {finding}")
        failed |= bool(findings)
    return failed


def main(argv):
    if len(argv) < 3 or argv[1] not in ("size", "needs", "startup") or (argv[1] != "startup" and len(argv) < 4):
        sys.exit(__doc__)
    if argv[1] == "size":
        failed = check_sizes(int(argv[2]), argv[3:])
    elif argv[1] == "startup":
        failed = check_startup(argv[2:])
    else:
        failed = check_needs(argv[2], argv[3:])
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main(sys.argv)
