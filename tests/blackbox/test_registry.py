"""The registered JRE: HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment.

On POSIX the registry is the REGEDIT4 file that JLAUNCH_REGISTRY_FILE names;
under Wine the same keys are imported into the prefix of this file's tests,
in the view of the build (32-bit or 64-bit). The launcher sits in app/bin,
where it finds no JRE beside it, so that every lookup reaches the registry.
"""
import os
import re
from pathlib import Path

import pytest

from testvm_lines import ran

DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}
BANNER = "----_JAVA_LAUNCHER_DEBUG----\n"
NO_JRE = "Error: could not find Java 2 Runtime Environment.\n"
JRE_KEY = "Software\\JavaSoft\\Java Runtime Environment"
FIXTURES = Path(__file__).resolve().parent.parent / "fixtures" / "registry"


def unusable(sandbox, home):
    """The candidate line of a registered home that is no runtime home."""
    return f"{sandbox.native(home)} (registry): not a runtime home"


def unreadable(value_path):
    return f"Failed reading value of registry key:\n\t{JRE_KEY}\\{value_path}\n"


def wrong_version(version):
    return f"Registry key '{JRE_KEY}\\CurrentVersion'\nhas value '{version}', but '1.4' is required.\n"


def ran_hello():
    """The test VM's output for a plain run of Hello without arguments."""
    return ran("Hello")


def timings_fixed(text):
    return re.sub(r"^-?\d+ micro seconds to ", "N micro seconds to ", text, flags=re.M)


def vm_library_text(sandbox, home_text, vm_type="server"):
    rel = sandbox.target.vm_dir_rel(vm_type) + "/" + sandbox.target.vm_lib_name
    return home_text + sandbox.target.sep + rel.replace("/", sandbox.target.sep)


def no_vm(sandbox, home_text):
    return f"Error: no `server' JVM at `{vm_library_text(sandbox, home_text)}'.\n"


def trace_until_no_vm(home_text, version_lines):
    """The trace of a launch that finds the registered home and stops for want of a VM library."""
    return (BANNER + version_lines + f"JRE path is {home_text}\n"
            + "jvm.cfg[0] = ->-server<-\nN micro seconds to parse jvm.cfg\n")


def app_launcher(sandbox):
    return sandbox.install_launcher("app/bin/myapp")


def write_descriptor(exe, first_row):
    exe.with_suffix(".vuze").write_bytes(first_row.encode("latin-1") + b"\n")



def hex_bytes(text):
    return ",".join(f"{b:02x}" for b in text.encode("latin-1"))


# ---- a usable registered JRE ----------------------------------------------------------------

def test_registered_home_is_used_without_looking_for_its_marker(sandbox):
    home = sandbox.make_jre("registered", marker=False)
    exe = app_launcher(sandbox)
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": sandbox.native(home)})
    assert sandbox.run(exe, "Hello").out_err_status == (ran_hello(), "", 0)


@pytest.mark.parametrize("micro, version_lines", [
    ("2", "Version major.minor.micro = 1.4.2\n"),
    (None, "Warning: Can't read MicroVersion\nVersion major.minor.micro = 1.4.\n"),
    (("hex(2)", "32,00"), "Warning: Can't read MicroVersion\nVersion major.minor.micro = 1.4.\n"),
    ("9" * 259, "Warning: Can't read MicroVersion\nVersion major.minor.micro = 1.4.\n"),
], ids=["micro version", "no micro version", "expandable micro version", "micro version of 260 bytes"])
def test_trace_shows_the_registered_version(sandbox, micro, version_lines):
    home = sandbox.make_jre("registered", vm_library=None)
    exe = app_launcher(sandbox)
    values = {"CurrentVersion": "1.4", "1.4/JavaHome": sandbox.native(home)}
    if micro is not None:
        values["1.4/MicroVersion"] = micro
    sandbox.set_registry(values)
    result = sandbox.run(exe, "Hello", env=DEBUG)
    assert (timings_fixed(result.stdout), result.stderr, result.status) == (
        trace_until_no_vm(sandbox.native(home), version_lines), no_vm(sandbox, sandbox.native(home)), 4)


def test_without_trace_a_missing_micro_version_prints_nothing(sandbox):
    home = sandbox.make_jre("registered")
    exe = app_launcher(sandbox)
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": sandbox.native(home)})
    assert sandbox.run(exe, "Hello").out_err_status == (ran_hello(), "", 0)


def test_home_stored_without_its_terminating_zero(sandbox):
    home = sandbox.make_jre("registered")
    exe = app_launcher(sandbox)
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": ("hex(1)", hex_bytes(sandbox.native(home)))})
    assert sandbox.run(exe, "Hello").out_err_status == (ran_hello(), "", 0)


def long_home_text(sandbox, length):
    """A home directory text of exactly `length` characters below the sandbox (it need not exist)."""
    start = sandbox.native(sandbox.root) + sandbox.target.sep
    return start + "h" * (length - len(start))


def test_home_of_259_bytes_with_its_zero_is_accepted(sandbox):
    # 258 characters and the zero: the lookup succeeds, and the launch goes on to jvm.cfg below it.
    home_text = long_home_text(sandbox, 258)
    exe = app_launcher(sandbox)
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": home_text})
    cfg = home_text + sandbox.target.sep + sandbox.target.jvm_cfg_rel.replace("/", sandbox.target.sep)
    assert sandbox.run(exe, "Hello").out_err_status == ("", f"Error: could not open `{cfg}'\n", 1)


def test_home_of_260_bytes_with_its_zero_is_refused(sandbox):
    exe = app_launcher(sandbox)
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": long_home_text(sandbox, 259)})
    assert sandbox.run(exe, "Hello").out_err_status == (
        "", unreadable("1.4\\JavaHome") + sandbox.registry_lookup_failed(exe), 2)


# ---- lookups that fail ----------------------------------------------------------------------

def test_no_jre_key_gives_three_lines_and_status_2(sandbox):
    # JavaSoft holds another key, but not the JRE's.
    path = sandbox.root / "other.reg"
    path.write_bytes(b"REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Plug-in]\r\n"
                     b"\"JavaHome\"=\"C:\\\\jre\"\r\n")
    sandbox.import_registry(path)
    exe = app_launcher(sandbox)
    assert sandbox.run(exe, "Hello").out_err_status == (
        "", f"Error opening registry key '{JRE_KEY}'\n" + sandbox.registry_lookup_failed(exe), 2)


# The classic lookup takes no home below: each is no runtime home, so that
# the search of installed runtimes, which reads the same keys, finds none.

@pytest.mark.parametrize("version", ["1.4.2", "1.3", "1.5", "1.4 ", " 1.4", "1.40"])
def test_current_version_other_than_1_4_is_refused(sandbox, version):
    home = sandbox.make_jre("registered", marker=False)
    exe = app_launcher(sandbox)
    # Both the named version and 1.4 name the home; the classic lookup takes neither.
    sandbox.set_registry({"CurrentVersion": version, f"{version}/JavaHome": sandbox.native(home),
                          "1.4/JavaHome": sandbox.native(home)})
    assert sandbox.run(exe, "Hello").out_err_status == (
        "", wrong_version(version) + sandbox.registry_lookup_failed(exe, [unusable(sandbox, home)]), 2)


def test_the_classic_key_of_java_8_runs_through_the_search_of_installed_runtimes(sandbox):
    home = sandbox.make_jre("registered")
    exe = app_launcher(sandbox)
    sandbox.set_registry({"CurrentVersion": "1.8", "1.8/JavaHome": sandbox.native(home)})
    assert sandbox.run(exe, "Hello").out_err_status == (ran_hello(), "", 0)


@pytest.mark.parametrize("current", [None, ("hex(2)", "31,2e,34,00"), ("dword", "00000001"), "1" * 259],
                         ids=["missing", "expandable", "dword", "260 bytes"])
def test_unreadable_current_version(sandbox, current):
    home = sandbox.make_jre("registered", marker=False)
    exe = app_launcher(sandbox)
    values = {"1.4/JavaHome": sandbox.native(home)}
    if current is not None:
        values["CurrentVersion"] = current
    sandbox.set_registry(values)
    assert sandbox.run(exe, "Hello").out_err_status == (
        "", unreadable("CurrentVersion") + sandbox.registry_lookup_failed(exe, [unusable(sandbox, home)]), 2)


def test_missing_version_key(sandbox):
    home = sandbox.make_jre("registered", marker=False)
    exe = app_launcher(sandbox)
    sandbox.set_registry({"CurrentVersion": "1.4", "1.3/JavaHome": sandbox.native(home)})
    assert sandbox.run(exe, "Hello").out_err_status == (
        "", f"Error opening registry key '{JRE_KEY}\\1.4'\n"
        + sandbox.registry_lookup_failed(exe, [unusable(sandbox, home)]), 2)


@pytest.mark.parametrize("java_home", [None, "expandable", ("dword", "00000001"), ("hex", "43,00")],
                         ids=["missing", "expandable", "dword", "binary"])
def test_unreadable_java_home(sandbox, java_home):
    home = sandbox.make_jre("registered")
    exe = app_launcher(sandbox)
    values = {"CurrentVersion": "1.4", "1.4/MicroVersion": "2"}
    if java_home == "expandable":
        java_home = ("hex(2)", hex_bytes(sandbox.native(home)) + ",00")
    if java_home is not None:
        values["1.4/JavaHome"] = java_home
    sandbox.set_registry(values)
    result = sandbox.run(exe, "Hello", env=DEBUG)
    assert (result.stderr, result.status) == (unreadable("1.4\\JavaHome") + sandbox.registry_lookup_failed(exe), 2)
    assert result.stdout.startswith(BANNER) and "Version major" not in result.stdout


# ---- the registry in the order of the search ------------------------------------------------

def usable_registry(sandbox):
    home = sandbox.make_jre("registered")
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": sandbox.native(home)})
    return home


def test_jre_beside_the_launcher_wins_over_the_registry(sandbox):
    usable_registry(sandbox)
    home = sandbox.make_jre("jre", vm_library=None)
    exe = sandbox.install_launcher("jre/bin/myapp")
    assert sandbox.run(exe, "Hello").out_err_status == ("", no_vm(sandbox, sandbox.native(home)), 4)


def test_designated_home_without_its_marker_does_not_read_the_registry(sandbox):
    usable_registry(sandbox)
    other = sandbox.make_jre("other", marker=False)
    exe = app_launcher(sandbox)
    write_descriptor(exe, sandbox.native(other))
    marker = sandbox.target.marker_rel.replace("/", sandbox.target.sep)
    assert sandbox.run(exe, "Hello").out_err_status == (
        "", f"Error: could not find {sandbox.native(other)}{sandbox.target.sep}{marker}\n" + NO_JRE, 2)


@pytest.mark.parametrize("row", ["1.3", "1.5", "1.4.2"])
def test_designated_version_is_compared_with_nothing(sandbox, row):
    usable_registry(sandbox)
    exe = app_launcher(sandbox)
    write_descriptor(exe, row)
    assert sandbox.run(exe, "Hello").out_err_status == (ran_hello(), "", 0)


# ---- registry files of the fixtures ---------------------------------------------------------

def test_fixture_with_a_relative_home_written_with_a_backslash(sandbox):
    # The home "jres\registered": a directory below another on Windows, one
    # directory whose name holds a backslash on POSIX.
    rel = "jres\\registered" if not sandbox.target.is_windows else "jres/registered"
    sandbox.make_jre(rel, vm_library=None)
    exe = app_launcher(sandbox)
    sandbox.import_registry(FIXTURES / "javasoft_relative_home.reg")
    result = sandbox.run(exe, "Hello", env=DEBUG)
    assert (timings_fixed(result.stdout), result.stderr, result.status) == (
        trace_until_no_vm("jres\\registered", "Version major.minor.micro = 1.4.2\n"),
        no_vm(sandbox, "jres\\registered"), 4)


def test_fixture_with_typed_values_and_an_unterminated_home(sandbox):
    sandbox.make_jre("registered", vm_library=None)
    exe = app_launcher(sandbox)
    sandbox.import_registry(FIXTURES / "javasoft_typed_values.reg")
    result = sandbox.run(exe, "Hello", env=DEBUG)
    assert (timings_fixed(result.stdout), result.stderr, result.status) == (
        trace_until_no_vm("registered", "Warning: Can't read MicroVersion\nVersion major.minor.micro = 1.4.\n"),
        no_vm(sandbox, "registered"), 4)


# ---- registry files that are no registry (POSIX) --------------------------------------------

@pytest.mark.posix_only
@pytest.mark.parametrize("content", [
    None,
    b"",
    b"\x7fELF\x02\x01\x01\x00\x00\x00",
    b"[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment]\n\"CurrentVersion\"=\"1.4\"\n",
    "directory",
    "fifo",
], ids=["missing file", "empty file", "binary file", "no header", "a directory", "a fifo"])
def test_file_that_is_no_registry_opens_no_key(sandbox, content):
    # A FIFO that no one writes to would keep an open waiting for ever: it is
    # refused without being opened for reading.
    path = sandbox.root / "registry.reg"
    if content == "directory":
        path.mkdir()
    elif content == "fifo":
        os.mkfifo(path)
    elif content is not None:
        path.write_bytes(content)
    exe = app_launcher(sandbox)
    assert sandbox.run(exe, "Hello", env={"JLAUNCH_REGISTRY_FILE": str(path)}).out_err_status == (
        "", f"Error opening registry key '{JRE_KEY}'\n" + sandbox.registry_lookup_failed(exe), 2)


@pytest.mark.posix_only
def test_malformed_lines_make_values_unreadable_not_the_file(sandbox):
    home = sandbox.make_jre("registered")
    path = sandbox.root / "registry.reg"
    path.write_bytes(
        b"REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment]\n"
        b"\"CurrentVersion\"=\"1.4\"\n[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment\\1.4]\n"
        b"\"JavaHome\"=\"" + str(home).encode() + b"\n"  # no closing quote
        b"\"MicroVersion\"=hex:zz\n\x00\xff garbage\n")
    exe = app_launcher(sandbox)
    assert sandbox.run(exe, "Hello", env={"JLAUNCH_REGISTRY_FILE": str(path)}).out_err_status == (
        "", unreadable("1.4\\JavaHome") + sandbox.registry_lookup_failed(exe), 2)
