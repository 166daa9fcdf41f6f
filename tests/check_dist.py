#!/usr/bin/env python3
"""Checks what the release zip holds: every file it must carry and no other.

Usage: check_dist.py <zip> <source-dir> <posix-build> <win32-build> <win64-build>

tests/blackbox/test_appended_jar.py makes the zip (the dist target) and
runs this check on it.

The zip's one folder, jlaunch-<version>/, holds the launchers and the pack
command of the three builds (byte for byte those of the builds, each
launcher's size stamp true), the user guide, the release README, LICENSE
(the MIT licence), the example descriptor and pack file, and SHA256SUMS,
which gives the right hash of every other file. The POSIX programs keep
their execute permission. Exit status 0 when all holds; 1 with the
differences.
"""
import hashlib
import struct
import sys
import zipfile
from pathlib import Path

SIZE_MARKER = b"jlaunch:size\xa5\x5a\xc3\x3c"


def expected_files(source, posix, win32, win64):
    """Each file's name in the release folder, and the file it must equal."""
    files = {
        "LICENSE": source / "LICENSE",
        "README.md": source / "release/README.md",
        "user-guide.md": source / "docs/user-guide.md",
        "examples/myapp.vuze": source / "release/examples/myapp.vuze",
        "examples/myapp.pack": source / "release/examples/myapp.pack",
        "posix/java": posix / "java",
        "posix/jlaunch-pack": posix / "jlaunch-pack",
    }
    for kind, build in (("win32", win32), ("win64", win64)):
        for program in ("java", "javaw", "jlaunch-pack"):
            files[f"{kind}/{program}.exe"] = build / f"{program}.exe"
    return files


def stamp_is_true(data):
    at = data.find(SIZE_MARKER)
    return at >= 0 and struct.unpack_from("<I", data, at + len(SIZE_MARKER))[0] == len(data)


def check(zip_path, source, posix, win32, win64):
    problems = []
    expected = expected_files(source, posix, win32, win64)
    with zipfile.ZipFile(zip_path) as archive:
        entries = {info.filename: info for info in archive.infolist() if not info.filename.endswith("/")}
        folders = {name.split("/", 1)[0] for name in entries}
        if len(folders) != 1 or not next(iter(folders)).startswith("jlaunch-"):
            return [f"the zip holds one folder jlaunch-<version>, not {sorted(folders)}"]
        root = next(iter(folders)) + "/"
        names = {name[len(root):] for name in entries}
        wanted = set(expected) | {"SHA256SUMS"}
        for name in sorted(wanted - names):
            problems.append(f"missing: {name}")
        for name in sorted(names - wanted):
            problems.append(f"not expected: {name}")
        contents = {name: archive.read(root + name) for name in names & wanted}
    for name, original in expected.items():
        if name in contents and contents[name] != original.read_bytes():
            problems.append(f"{name} differs from {original}")
    if "LICENSE" in contents:
        licence = contents["LICENSE"].decode("utf-8")
        if not licence.startswith("MIT License\n") or "Copyright (c) 2026 the jlaunch developers" not in licence:
            problems.append("LICENSE is not the MIT licence of the jlaunch developers")
    for name, data in contents.items():
        if name.endswith("java.exe") or name.endswith("javaw.exe") or name == "posix/java":
            if not stamp_is_true(data):
                problems.append(f"{name}: its size stamp is not its size")
    for name in ("posix/java", "posix/jlaunch-pack"):
        if root + name in entries:
            mode = entries[root + name].external_attr >> 16
            if mode & 0o111 == 0:
                problems.append(f"{name} is not executable ({oct(mode)})")
    sums = contents.get("SHA256SUMS", b"").decode("ascii").splitlines()
    listed = {}
    for line in sums:
        digest, _, name = line.partition("  ")
        listed[name] = digest
    if sorted(listed) != sorted(names - {"SHA256SUMS"}):
        problems.append(f"SHA256SUMS lists {sorted(listed)}, the zip holds {sorted(names - {'SHA256SUMS'})}")
    for name, digest in listed.items():
        if name in contents and hashlib.sha256(contents[name]).hexdigest() != digest:
            problems.append(f"SHA256SUMS: wrong hash for {name}")
    return problems


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__)
    problems = check(Path(argv[1]), *(Path(arg) for arg in argv[2:]))
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"{argv[1]}: every file present and right")


if __name__ == "__main__":
    main(sys.argv)
