"""The limits that need a registered JRE: the launcher's own path, and the
registry's values at the edges of their 260-byte buffers.

On POSIX the registry is the REGEDIT4 file that JLAUNCH_REGISTRY_FILE names;
under Wine the keys are imported into the registry prefix (this module's
name holds "registry" for that). docs/limits.md lists every limit; the
registry's limits that test_registry.py shows (a JavaHome of 259 and 260
bytes with its zero, a CurrentVersion and a MicroVersion of 260 bytes, a
JavaHome without its zero) are not repeated here.
"""
import re

import pytest

from testvm_lines import ran, ran_jar, stored_jar

DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}
JRE_KEY = "Software\\JavaSoft\\Java Runtime Environment"


def hex_bytes(text):
    return ",".join(f"{b:02x}" for b in text.encode("latin-1"))


def registered_jre(sandbox, **jre):
    home = sandbox.make_jre("registered", **jre)
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": sandbox.native(home)})
    return home


def text_of_length(sandbox, length):
    """A home directory text of exactly `length` characters below the sandbox (it need not exist)."""
    start = sandbox.native(sandbox.root) + sandbox.target.sep
    return start + "h" * (length - len(start))


def jvm_cfg_text(sandbox, home_text):
    return home_text + sandbox.target.sep + sandbox.target.jvm_cfg_rel.replace("/", sandbox.target.sep)


# ---------------------------------------------------------------------------
# The launcher's own path: no fixed buffer
# ---------------------------------------------------------------------------

def install_launcher_of_length(sandbox, length):
    suffix = sandbox.target.exe_suffix
    rel = sandbox.padded_rel("deep", length, "app" + suffix)
    exe = sandbox.install_launcher(rel[:len(rel) - len(suffix)])
    assert len(sandbox.native(exe)) == length
    return exe


def test_launcher_path_of_259_characters_runs_normally(sandbox):
    registered_jre(sandbox)
    exe = install_launcher_of_length(sandbox, 259)
    assert sandbox.run(exe, "Hello", "x").out_err_status == (ran("Hello", "x"), "", 0)


@pytest.mark.parametrize("length", [260, 1200])
@pytest.mark.parametrize("packaging", ["descriptor", "appended JAR"])
def test_launcher_path_past_259_characters_runs_normally(sandbox, target, length, packaging):
    # The launcher has its own path whatever its length: it reads its
    # descriptor, or it runs its appended JAR with its whole path as the
    # -jar operand.
    if target.name == "win64":
        pytest.skip("64-bit Wine does not start a program whose path is longer than 259 characters")
    registered_jre(sandbox)
    exe = install_launcher_of_length(sandbox, length)
    if packaging == "descriptor":
        exe.with_suffix(".vuze").write_bytes(b"1.4\nHello\nrow\n")
        expected = ran("Hello", "row", "x")
    else:
        with open(exe, "ab") as file:
            file.write(stored_jar())
        expected = ran_jar(sandbox.native(exe), "x")
    assert sandbox.run(exe, "x").out_err_status == (expected, "", 0)


# ---------------------------------------------------------------------------
# Values without their terminating zero, or with one inside
# ---------------------------------------------------------------------------

def test_current_version_without_its_terminating_zero_is_1_4(sandbox):
    home = sandbox.make_jre("registered")
    sandbox.set_registry({"CurrentVersion": ("hex(1)", hex_bytes("1.4")), "1.4/JavaHome": sandbox.native(home)})
    exe = sandbox.install_launcher("app/bin/myapp")
    assert sandbox.run(exe, "Hello").out_err_status == (ran("Hello"), "", 0)


def test_home_holding_a_zero_ends_there(sandbox):
    home = sandbox.make_jre("registered")
    data = hex_bytes(sandbox.native(home)) + ",00," + hex_bytes("junk") + ",00"
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": ("hex(1)", data)})
    exe = sandbox.install_launcher("app/bin/myapp")
    assert sandbox.run(exe, "Hello").out_err_status == (ran("Hello"), "", 0)


@pytest.mark.parametrize("length", [258, 259, 260])
def test_home_without_its_zero_at_the_limit(sandbox, target, length):
    # The value's bytes are all the text. Accepted while the size that the
    # registry reports is below 260: on POSIX that is the stored size; the
    # Windows registry (Wine's, at least) counts a zero of its own for a
    # string stored without one, so there 259 stored bytes are refused too.
    home_text = text_of_length(sandbox, length)
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": ("hex(1)", hex_bytes(home_text))})
    exe = sandbox.install_launcher("app/bin/myapp")
    reported_size = length + 1 if target.is_windows else length
    if reported_size < 260:
        # Accepted, and terminated by the launcher: the launch goes on to jvm.cfg below it.
        expected = ("", f"Error: could not open `{jvm_cfg_text(sandbox, home_text)}'\n", 1)
    else:
        expected = ("", f"Failed reading value of registry key:\n\t{JRE_KEY}\\1.4\\JavaHome\n"
                    + sandbox.registry_lookup_failed(exe), 2)
    assert sandbox.run(exe, "Hello").out_err_status == expected


# ---------------------------------------------------------------------------
# The other two values at 259 bytes, their zero included: read whole
# ---------------------------------------------------------------------------

def test_current_version_of_259_bytes_is_read_and_refused_by_its_value(sandbox, target):
    version = "1" * 258
    # No runtime home, so that the search of installed runtimes, which reads the key too, finds none.
    home = sandbox.make_jre("registered", marker=False)
    sandbox.set_registry({"CurrentVersion": version, "1.4/JavaHome": sandbox.native(home)})
    exe = sandbox.install_launcher("app/bin/myapp")
    assert sandbox.run(exe, "Hello").out_err_status == (
        "", f"Registry key '{JRE_KEY}\\CurrentVersion'\nhas value '{version}', but '1.4' is required.\n"
        + sandbox.registry_lookup_failed(exe, [f"{sandbox.native(home)} (registry): not a runtime home"]), 2)


def test_micro_version_of_259_bytes_is_shown_whole(sandbox, target):
    # No VM library: the launch ends right after the trace of the runtime's location.
    home = sandbox.make_jre("registered", vm_library=None)
    micro = "9" * 258
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": sandbox.native(home), "1.4/MicroVersion": micro})
    exe = sandbox.install_launcher("app/bin/myapp")
    result = sandbox.run(exe, "Hello", env=DEBUG)
    library = sandbox.native(home / target.vm_dir_rel("server") / target.vm_lib_name)
    stdout = re.sub(r"^-?\d+ micro seconds", "N micro seconds", result.stdout, flags=re.M)
    assert (stdout, result.stderr, result.status) == (
        "----_JAVA_LAUNCHER_DEBUG----\n"
        f"Version major.minor.micro = 1.4.{micro}\n"
        f"JRE path is {sandbox.native(home)}\n"
        "jvm.cfg[0] = ->-server<-\nN micro seconds to parse jvm.cfg\n",
        f"Error: no `server' JVM at `{library}'.\n", 4)


# ---------------------------------------------------------------------------
# Windows: the VM library's own DLLs, for a registered home near the limit
# ---------------------------------------------------------------------------

@pytest.mark.windows_only
@pytest.mark.parametrize("length", [
    255,
    256,
])
def test_planted_dependency_is_not_loaded_whatever_the_home_length(sandbox, target, length):
    # The VM library's own DLLs are looked up in <home>\bin instead of the
    # current directory. That path is 259 characters for a home of 255 and
    # 260 for a home of 256. A registered home is not tested for its marker,
    # and an alternative VM directory holds the VM library, so both launches
    # reach the loading of the library. Its dependency lies neither in the
    # bin directory nor beside it; only a planted copy in the current
    # directory could be found, and must not be: the library does not load.
    home = sandbox.root / sandbox.padded_rel("jre", length, "h")
    cfg = home / target.jvm_cfg_rel
    cfg.parent.mkdir(parents=True)
    cfg.write_bytes(b"-server KNOWN\n")
    sandbox.set_registry({"CurrentVersion": "1.4", "1.4/JavaHome": sandbox.native(home)})
    altvm = sandbox.root / "altvm"
    sandbox.place_vm_library(altvm, "testvm_dependency")
    exe = sandbox.install_launcher("app/bin/myapp")
    planted = sandbox.root / "planted"
    planted.mkdir()
    (planted / "testvmdep.dll").write_bytes(sandbox.testvm_dependency("planted").read_bytes())
    result = sandbox.run(exe, "-XXaltjvm=" + sandbox.native(altvm), "Hello", cwd=planted)
    library = altvm / target.vm_lib_name
    reason = sandbox.loader_reason(library, "module not found")
    assert result.out_err_status == ("", f"Error loading: {sandbox.native(library)}\n{reason}\n", 6)
