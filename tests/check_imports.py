"""Checks that a Windows executable imports only Windows system DLLs.

Usage: check_imports.py OBJDUMP EXE. Lists the "DLL Name:" entries of the
import table and fails when any of them is not a system DLL.
"""
import subprocess
import sys

ALLOWED = {"kernel32.dll", "advapi32.dll", "msvcrt.dll"}


def imported_dlls(objdump, exe):
    dump = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    return [line.split(":", 1)[1].strip() for line in dump.splitlines() if "DLL Name:" in line]


def main():
    objdump, exe = sys.argv[1], sys.argv[2]
    dlls = imported_dlls(objdump, exe)
    print(f"{exe} imports: {', '.join(dlls)}")
    unexpected = [dll for dll in dlls if dll.lower() not in ALLOWED]
    if not dlls or unexpected:
        print(f"not a system DLL: {unexpected}" if dlls else "no import table found")
        sys.exit(1)


if __name__ == "__main__":
    main()
