"""A VM library that does not load: after "Error loading: <path>" come the
system's reason and, for a library of another architecture than the
launcher's, a line that names the build that loads it. Status 6 as ever.

The libraries of other architectures are files that hold only the header
that tells the architecture (a DOS and PE header, or an ELF header): the
launcher reads that header, and no loader takes such a file.
"""
import os
import re
import struct
from pathlib import Path

import pytest


def pe_header(machine, magic):
    """A DLL's first bytes: DOS header, PE signature, COFF header, optional header magic."""
    data = bytearray(0x200)
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, 0x80)
    data[0x80:0x84] = b"PE\0\0"
    struct.pack_into("<HH", data, 0x84, machine, 3)
    struct.pack_into("<HH", data, 0x94, 0xE0, 0x2102)
    struct.pack_into("<H", data, 0x98, magic)
    return bytes(data)


def elf_header(elf_class, machine):
    """A shared object's ELF header of that class and machine, little-endian, of type ET_DYN."""
    data = bytearray(0x200)
    data[0:7] = b"\x7fELF" + bytes([elf_class, 1, 1])
    struct.pack_into("<HHI", data, 16, 3, machine, 1)
    return bytes(data)


HEADERS = {
    "pe32": (pe_header(0x014C, 0x10B), "32-bit Windows (x86)", "the 32-bit Windows build (java.exe)"),
    "pe64": (pe_header(0x8664, 0x20B), "64-bit Windows (x64)", "the 64-bit Windows build (java.exe)"),
    "elf32": (elf_header(1, 3), "32-bit Linux (x86)", None),
    "elf64": (elf_header(2, 62), "64-bit Linux (x86-64)", "the POSIX build for x86-64 (java)"),
}
OWN_HEADER = {"win32": "pe32", "win64": "pe64", "posix": "elf64"}


def install(sandbox, library_bytes=None, vm_library="testvm"):
    """A JRE whose server VM library is `library_bytes` (or a test-double VM), with the launcher in its bin."""
    home = sandbox.make_jre("jre", vm_library=vm_library)
    library = home / sandbox.target.vm_dir_rel("server") / sandbox.target.vm_lib_name
    if library_bytes is not None:
        library.write_bytes(library_bytes)
    return library, sandbox.install_launcher("jre/bin/myapp")


def architecture_line(target, header):
    _, library_name, build = HEADERS[header]
    launcher_name = HEADERS[OWN_HEADER[target.name]][1]
    advice = f"use {build}." if build else "no build of the launcher loads it."
    return f"The library is built for {library_name}, this launcher for {launcher_name}: {advice}\n"


@pytest.mark.parametrize("header", sorted(HEADERS))
def test_library_of_another_architecture_names_the_build_that_loads_it(sandbox, target, header):
    library, exe = install(sandbox, HEADERS[header][0])
    result = sandbox.run(exe, "Hello")
    # A library of the launcher's own kind that does not load gets no architecture line.
    expected_line = "" if header == OWN_HEADER[target.name] else architecture_line(target, header)
    reason = sandbox.loader_reason(library, "bad format")
    assert result.out_err_status == (
        "", f"Error loading: {sandbox.native(library)}\n{reason}\n{expected_line}", 6)


def test_text_file_named_like_the_library_gives_the_loaders_reason(sandbox, target):
    library, exe = install(sandbox, b"this is not a library\n" * 8)
    result = sandbox.run(exe, "Hello")
    reason = sandbox.loader_reason(library, "bad format")
    assert result.out_err_status == ("", f"Error loading: {sandbox.native(library)}\n{reason}\n", 6)


@pytest.mark.windows_only
def test_missing_dependency_is_named_as_the_reason(sandbox, target):
    # The dependency variant imports testvmdep.dll, which this JRE lacks.
    library, exe = install(sandbox, vm_library="testvm")
    library.write_bytes(sandbox.testvm_binary("testvm_dependency").read_bytes())
    result = sandbox.run(exe, "Hello")
    reason = sandbox.loader_reason(library, "module not found")
    assert result.out_err_status == ("", f"Error loading: {sandbox.native(library)}\n{reason}\n", 6)


def other_width_build(sandbox):
    """The test-double VM of the other Windows build, when that build is there."""
    other = {"win32": "WIN64", "win64": "WIN32"}[sandbox.target.name]
    cache = (sandbox.posix_build_dir / "CMakeCache.txt").read_text()
    found = re.search(rf"^JLAUNCH_{other}_BUILD_DIR:\w+=(.+)$", cache, re.M)
    library = Path(found.group(1)) / "testvm" / "jvm.dll" if found else None
    if library is None or not library.exists():
        pytest.skip(f"the {other.lower()} build is not there")
    return library


@pytest.mark.windows_only
def test_real_library_of_the_other_width(sandbox, target):
    library, exe = install(sandbox, other_width_build(sandbox).read_bytes())
    result = sandbox.run(exe, "Hello")
    other = "pe64" if target.name == "win32" else "pe32"
    reason = sandbox.loader_reason(library, "bad format")
    assert result.out_err_status == (
        "", f"Error loading: {sandbox.native(library)}\n{reason}\n{architecture_line(target, other)}", 6)


@pytest.mark.posix_only
def test_fifo_named_like_the_library_is_refused_without_waiting(sandbox):
    library, exe = install(sandbox)
    library.unlink()
    os.mkfifo(library)
    # Opening a FIFO that no one writes to would wait forever; the run's time-out ends a hang.
    result = sandbox.run(exe, "Hello", timeout=30)
    assert result.out_err_status == ("", f"Error loading: {library}\n{library}: not a regular file\n", 6)
