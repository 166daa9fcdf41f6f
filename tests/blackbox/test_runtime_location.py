"""Finding the JRE home and the VM library: beside the launcher, in the
development-kit layout, from the descriptor's first row, and the VM library of
a VM type or of an alternative VM directory.

None of these tests writes the registry: where the search reaches it, it
finds no JRE key (the registry cases are in test_registry.py). A home is shown
to be the one chosen by leaving its VM library out, so that the launch ends
with the message that names the library path below that home.
"""
import os
import re
from pathlib import Path

import pytest

from testvm_lines import ran

DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}
BANNER = "----_JAVA_LAUNCHER_DEBUG----\n"
NO_JRE = "Error: could not find Java 2 Runtime Environment.\n"


def missing_marker(target, home_text):
    """The two lines for a designated home without its marker file."""
    return f"Error: could not find {home_text}{target.sep}{target.marker_rel.replace('/', target.sep)}\n" + NO_JRE


def vm_library_text(sandbox, home, vm_type="server"):
    return sandbox.native(home / sandbox.target.vm_dir_rel(vm_type) / sandbox.target.vm_lib_name)


def no_vm(vm_type, library_text):
    return f"Error: no `{vm_type}' JVM at `{library_text}'.\n"


def ran_hello():
    """The test VM's output for a plain run of Hello without arguments."""
    return ran("Hello")


def timings_fixed(text):
    """Trace output with the microsecond counts of its timing lines replaced by N."""
    return re.sub(r"^-?\d+ micro seconds to ", "N micro seconds to ", text, flags=re.M)


def cfg_trace(timing=True):
    return "jvm.cfg[0] = ->-server<-\n" + ("N micro seconds to parse jvm.cfg\n" if timing else "")


def write_descriptor(exe, first_row):
    """A descriptor beside the launcher whose only row designates the JRE."""
    exe.with_suffix(".vuze").write_bytes(first_row.encode("latin-1") + b"\n")


# ---- the JRE beside the launcher --------------------------------------------------------------

def test_launcher_in_the_bin_directory_of_a_jre_runs_it(sandbox):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    assert sandbox.run(exe, "Hello").out_err_status == (ran_hello(), "", 0)


def test_launcher_in_the_bin_directory_of_a_kit_runs_its_jre(sandbox):
    sandbox.make_jre("kit/jre")
    exe = sandbox.install_launcher("kit/bin/myapp")
    assert sandbox.run(exe, "Hello").out_err_status == (ran_hello(), "", 0)


# Each layout: the JREs made (rel, with a VM library or not), where the launcher
# is, the descriptor's first row (a path below the sandbox, or None), and the
# home that the search must choose; that home lacks its VM library.
LAYOUTS = [
    ("jre bin directory", [("jre", False)], "jre/bin/myapp", None, "jre"),
    ("kit bin directory", [("kit/jre", False)], "kit/bin/myapp", None, "kit/jre"),
    ("kit with both markers", [("kit", False), ("kit/jre", True)], "kit/bin/myapp", None, "kit"),
    ("beside wins over the designated home", [("jre", False), ("other", True)], "jre/bin/myapp", "other", "jre"),
    ("kit wins over the designated home", [("kit/jre", False), ("other", True)], "kit/bin/myapp", "other",
     "kit/jre"),
    ("designated home", [("other", False)], "app/bin/myapp", "other", "other"),
]


def lay_out(sandbox, jres, launcher, designated):
    for rel, with_vm in jres:
        sandbox.make_jre(rel, vm_library="testvm" if with_vm else None)
    exe = sandbox.install_launcher(launcher)
    if designated is not None:
        write_descriptor(exe, sandbox.native(sandbox.root / designated))
    return exe


@pytest.mark.parametrize("what, jres, launcher, designated, chosen", LAYOUTS, ids=[c[0] for c in LAYOUTS])
def test_search_order_chooses_the_home(sandbox, what, jres, launcher, designated, chosen):
    exe = lay_out(sandbox, jres, launcher, designated)
    expected = no_vm("server", vm_library_text(sandbox, sandbox.root / chosen))
    assert sandbox.run(exe, "Hello").out_err_status == ("", expected, 4)


@pytest.mark.parametrize("what, jres, launcher, designated, chosen", LAYOUTS[:4], ids=[c[0] for c in LAYOUTS[:4]])
def test_trace_shows_the_chosen_home_once(sandbox, what, jres, launcher, designated, chosen):
    exe = lay_out(sandbox, jres, launcher, designated)
    result = sandbox.run(exe, "Hello", env=DEBUG)
    descriptor_trace = ""
    if designated is not None:
        descriptor_trace = f"java.cfg[0] = ->{sandbox.native(sandbox.root / designated)}<-\n" \
                           "N micro seconds to parse java.cfg\n"
    home_text = sandbox.native(sandbox.root / chosen)
    assert (timings_fixed(result.stdout), result.stderr, result.status) == (
        BANNER + descriptor_trace + f"JRE path is {home_text}\n" + cfg_trace(),
        no_vm("server", vm_library_text(sandbox, sandbox.root / chosen)), 4)


# ---- the designated home ----------------------------------------------------------------------

def test_designated_home_without_its_marker_ends_with_status_2(sandbox):
    home = sandbox.make_jre("other", marker=False)
    exe = sandbox.install_launcher("app/bin/myapp")
    write_descriptor(exe, sandbox.native(home))
    result = sandbox.run(exe, "Hello")
    assert result.out_err_status == ("", missing_marker(sandbox.target, sandbox.native(home)), 2)


def test_designated_home_without_its_marker_prints_no_jre_path(sandbox):
    home = sandbox.make_jre("other", marker=False)
    exe = sandbox.install_launcher("app/bin/myapp")
    write_descriptor(exe, sandbox.native(home))
    result = sandbox.run(exe, "Hello", env=DEBUG)
    assert (timings_fixed(result.stdout), result.stderr, result.status) == (
        BANNER + f"java.cfg[0] = ->{sandbox.native(home)}<-\nN micro seconds to parse java.cfg\n",
        missing_marker(sandbox.target, sandbox.native(home)), 2)


def test_designated_home_too_long_for_its_marker_is_not_found(sandbox):
    # A row of 259 characters, the longest a descriptor holds: its marker path does not fit.
    home = sandbox.root / sandbox.padded_rel("other", 259)
    exe = sandbox.install_launcher("app/bin/myapp")
    write_descriptor(exe, sandbox.native(home))
    result = sandbox.run(exe, "Hello")
    assert result.out_err_status == ("", missing_marker(sandbox.target, sandbox.native(home)), 2)


def other_separator_form(sandbox, path):
    """The path written with the other platform's separator only, so that it names no directory."""
    other = "/" if sandbox.target.is_windows else "\\"
    return sandbox.native(path).replace(sandbox.target.sep, other)


@pytest.mark.parametrize("row", ["none", "1.3", "1.4", "other separator"])
def test_designation_without_a_separator_leads_to_the_registry(sandbox, row):
    home = sandbox.make_jre("other")
    exe = sandbox.install_launcher("app/bin/myapp")
    expected = sandbox.no_runtime_at_all(exe)
    if row == "other separator":
        # A row of no known form: the classic lines, then the one line about the row.
        text = other_separator_form(sandbox, home)
        write_descriptor(exe, text)
        expected = (expected[:expected.index("Runtimes considered")] + f"The first row '{text}' of "
                    f"`{sandbox.native(exe.with_suffix('.vuze'))}' is of no known form: write a Java version (17), "
                    "a least version (17+), a range (11..17) or the path of a runtime home.\n")
    elif row != "none":
        write_descriptor(exe, row)
    assert sandbox.run(exe, "Hello").out_err_status == ("", expected, 2)


def test_nothing_found_with_trace_prints_no_jre_path(sandbox):
    exe = sandbox.install_launcher("app/bin/myapp")
    result = sandbox.run(exe, "Hello", env=DEBUG)
    assert (result.stderr, result.status) == (sandbox.no_runtime_at_all(exe), 2)
    assert result.stdout.startswith(BANNER) and "JRE path" not in result.stdout


@pytest.mark.windows_only
def test_launcher_in_a_drive_root_skips_the_checks_beside_it(sandbox):
    # A drive letter of the Wine prefix mapped to a sandbox directory: the
    # launcher is J:\myapp.exe, and J:\bin\java.dll would be found by a search
    # that took "J:" for a home.
    drive_root = sandbox.root / "drive"
    sandbox.make_jre("drive")
    exe = sandbox.install_launcher("drive/myapp")
    letter = {"win32": "j:", "win64": "k:"}[sandbox.target.name]
    link = sandbox.wine_root / "base" / "dosdevices" / letter
    if link.is_symlink():
        link.unlink()
    link.symlink_to(drive_root)
    try:
        result = sandbox.run(f"{letter.upper()}\\{exe.name}", "Hello")
    finally:
        link.unlink()
    expected = sandbox.no_runtime_at_all(exe).replace(sandbox.native(exe.with_suffix(".vuze")),
                                                      f"{letter.upper()}\\myapp.vuze")
    assert result.out_err_status == ("", expected, 2)


# ---- the VM library ---------------------------------------------------------------------------

def alt_vm_tree(sandbox):
    """A JRE without a VM library of its own, the launcher in its bin, and an alternative VM directory."""
    sandbox.make_jre("jre", vm_library=None)
    exe = sandbox.install_launcher("jre/bin/myapp")
    sandbox.place_vm_library(sandbox.root / "altvm", "testvm")
    return exe


def select_alt_vm(how, vm_dir):
    """Arguments and environment that select vm_dir as the alternative VM directory."""
    if how == "JDK_ALTERNATE_VM":
        return ["Hello"], {"JDK_ALTERNATE_VM": vm_dir}
    return [f"{how}={vm_dir}", "Hello"], None


@pytest.mark.parametrize("how", ["-XXaltjvm", "-J-XXaltjvm", "JDK_ALTERNATE_VM"])
def test_alternative_vm_directory_is_used_whatever_the_home(sandbox, how):
    exe = alt_vm_tree(sandbox)
    args, env = select_alt_vm(how, sandbox.native(sandbox.root / "altvm"))
    assert sandbox.run(exe, *args, env=env).out_err_status == (ran_hello(), "", 0)


@pytest.mark.parametrize("how", ["-XXaltjvm", "-J-XXaltjvm", "JDK_ALTERNATE_VM"])
def test_missing_alternative_vm_directory_ends_with_status_4(sandbox, how):
    exe = alt_vm_tree(sandbox)
    vm_dir = sandbox.native(sandbox.root / "novm")
    args, env = select_alt_vm(how, vm_dir)
    expected = no_vm(vm_dir, vm_dir + sandbox.target.sep + sandbox.target.vm_lib_name)
    assert sandbox.run(exe, *args, env=env).out_err_status == ("", expected, 4)


def test_other_separator_also_names_an_alternative_vm_directory(sandbox):
    exe = alt_vm_tree(sandbox)
    if sandbox.target.is_windows:
        vm_dir = other_separator_form(sandbox, sandbox.root / "altvm")
    else:
        # A relative directory whose name holds a backslash, below the working directory.
        vm_dir = "alt\\vm"
        sandbox.place_vm_library(sandbox.root / vm_dir, "testvm")
    assert sandbox.run(exe, f"-XXaltjvm={vm_dir}", "Hello").out_err_status == (ran_hello(), "", 0)


def test_vm_type_without_its_library_ends_with_status_4(sandbox):
    home = sandbox.make_jre("jre", jvm_cfg="-server KNOWN\n-client KNOWN\n", vm_types=("server",))
    exe = sandbox.install_launcher("jre/bin/myapp")
    expected = no_vm("client", vm_library_text(sandbox, home, "client"))
    assert sandbox.run(exe, "-client", "Hello").out_err_status == ("", expected, 4)


# ---- paths near the platform's limit of 259 characters ----------------------------------------

def vm_library_suffix_length(target):
    return len(target.sep + target.vm_dir_rel("server").replace("/", target.sep) + target.sep + target.vm_lib_name)


def test_vm_library_path_of_259_characters_is_loaded(sandbox):
    home = sandbox.root / sandbox.padded_rel("jre", 259 - vm_library_suffix_length(sandbox.target))
    sandbox.make_jre(str(home.relative_to(sandbox.root)))
    exe = sandbox.install_launcher(str(home.relative_to(sandbox.root) / "bin" / "a"))
    assert len(vm_library_text(sandbox, home)) == 259
    assert sandbox.run(exe, "Hello").out_err_status == (ran_hello(), "", 0)


def test_vm_library_path_of_260_characters_is_refused_as_missing(sandbox):
    home = sandbox.root / sandbox.padded_rel("jre", 260 - vm_library_suffix_length(sandbox.target))
    sandbox.make_jre(str(home.relative_to(sandbox.root)))
    exe = sandbox.install_launcher(str(home.relative_to(sandbox.root) / "bin" / "a"))
    library = vm_library_text(sandbox, home)
    assert len(library) == 260
    assert sandbox.run(exe, "Hello").out_err_status == ("", no_vm("server", library), 4)


def marker_suffix_length(target):
    return len(target.sep + target.marker_rel.replace("/", target.sep))


def test_home_whose_marker_path_has_259_characters_is_found(sandbox):
    home = sandbox.root / sandbox.padded_rel("jre", 259 - marker_suffix_length(sandbox.target))
    sandbox.make_jre(str(home.relative_to(sandbox.root)))
    exe = sandbox.install_launcher(str(home.relative_to(sandbox.root) / "bin" / "a"))
    # Found; its VM library path is then too long for the buffer and is named in full.
    result = sandbox.run(exe, "Hello", env=DEBUG)
    assert (timings_fixed(result.stdout), result.stderr, result.status) == (
        BANNER + f"JRE path is {sandbox.native(home)}\n" + cfg_trace(),
        no_vm("server", vm_library_text(sandbox, home)), 4)


def test_home_whose_marker_path_has_260_characters_is_not_found(sandbox):
    home = sandbox.root / sandbox.padded_rel("jre", 260 - marker_suffix_length(sandbox.target))
    sandbox.make_jre(str(home.relative_to(sandbox.root)))
    exe = sandbox.install_launcher(str(home.relative_to(sandbox.root) / "bin" / "a"))
    assert sandbox.run(exe, "Hello").out_err_status == ("", sandbox.no_runtime_at_all(exe), 2)


def test_long_alternative_vm_directory_is_named_in_full(sandbox):
    exe = alt_vm_tree(sandbox)
    vm_dir = sandbox.native(sandbox.root / "altvm") + sandbox.target.sep + "d" * 300
    expected = no_vm(vm_dir, vm_dir + sandbox.target.sep + sandbox.target.vm_lib_name)
    assert sandbox.run(exe, f"-XXaltjvm={vm_dir}", "Hello").out_err_status == ("", expected, 4)


def test_long_vm_type_is_named_in_full(sandbox):
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    vm_type = "t" * 300
    expected = no_vm(vm_type, vm_library_text(sandbox, home, vm_type))
    assert sandbox.run(exe, "Hello", env={"JDK_ALTERNATE_VM": vm_type}).out_err_status == ("", expected, 4)


# ---- a real VM ----------------------------------------------------------------------------------

@pytest.mark.realvm
@pytest.mark.parametrize("jre_rel, launcher_rel", [("jre", "jre/bin/myapp"), ("kit/jre", "kit/bin/myapp")])
def test_real_vm_runs_from_the_jre_beside_the_launcher(sandbox, jre_rel, launcher_rel):
    sandbox.make_jre(jre_rel, vm_library="real17")
    exe = sandbox.install_launcher(launcher_rel)
    result = sandbox.run(exe, "-cp", str(sandbox.fixtures / "classes"), "Hello", "x")
    assert result.out_err_status == ("Hello argc=1\narg[0]=x\n", "", 0)
