"""Checks that a Windows executable imports only Windows system DLLs.

Usage: check_imports.py OBJDUMP EXE [--allow DLL]... Lists the "DLL Name:"
entries of the import table and fails when any of them is not one of the
system DLLs that every launcher may import (KERNEL32, ADVAPI32, msvcrt) or
one allowed for this executable (USER32 for another instance's window and
javaw.exe's boxes, SHELL32 for javaw.exe's opening of an address).
"""
import argparse
import subprocess
import sys

ALLOWED = {"kernel32.dll", "advapi32.dll", "msvcrt.dll"}


def imported_dlls(objdump, exe):
    dump = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    return [line.split(":", 1)[1].strip() for line in dump.splitlines() if "DLL Name:" in line]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("objdump")
    parser.add_argument("exe")
    parser.add_argument("--allow", action="append", default=[], help="one more DLL this executable may import")
    options = parser.parse_args()
    allowed = ALLOWED | {dll.lower() for dll in options.allow}
    dlls = imported_dlls(options.objdump, options.exe)
    print(f"{options.exe} imports: {', '.join(dlls)}")
    unexpected = [dll for dll in dlls if dll.lower() not in allowed]
    if not dlls or unexpected:
        print(f"not a system DLL: {unexpected}" if dlls else "no import table found")
        sys.exit(1)


if __name__ == "__main__":
    main()
