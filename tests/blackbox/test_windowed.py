"""javaw.exe, the windowed twin: the same launch as java.exe's.

Each case lays out a tree and runs javaw.exe under box_probe.exe on a
virtual X server, which reports every message box the program shows:
javaw.exe writes to the standard streams exactly what java.exe writes and
ends with the same status. Windows builds only.
"""
import io
import shutil
import zipfile

import pytest

from testvm_lines import find, ran, ran_jar

pytestmark = pytest.mark.windows_only

NO_JRE = "Error: could not find Java 2 Runtime Environment.\n"
# The three lines of a search for a JRE that ends in a registry without the JRE's key.
NOTHING_FOUND = ("Error opening registry key 'Software\\JavaSoft\\Java Runtime Environment'\n"
                 "Error: could not find java.dll\n" + NO_JRE)
DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}


def hello_jar():
    """A JAR holding only a manifest naming Hello, stored uncompressed (the test VM reads it as text)."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as jar:
        jar.writestr("META-INF/MANIFEST.MF", b"Manifest-Version: 1.0\nMain-Class: Hello\n")
    return buffer.getvalue()


def launch_tree(sandbox, **jre):
    """A JRE with the launcher in its bin directory, so no descriptor or registry is needed."""
    home = sandbox.make_jre("jre", **jre)
    return home, sandbox.install_launcher("jre/bin/myapp")


def as_windowed(sandbox, exe):
    """javaw.exe in the place of the java.exe at exe."""
    shutil.copyfile(sandbox.windowed_launcher_binary, exe)
    return exe


def test_successful_launch_shows_no_box(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "Hello", "a b")
    assert result.out_err_status == (ran("Hello", "a b"), "", 0)
    assert result.boxes == []


def test_warnings_of_a_launch_that_goes_on_show_no_box(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "-cs", "Hello")
    assert result.out_err_status == (ran("Hello"), "Warning: -cs option is no longer supported.\n", 0)
    assert result.boxes == []


def test_console_launcher_never_shows_a_box(sandbox):
    exe = sandbox.install_launcher("app/bin/myapp")
    result = sandbox.run_windowed(exe, "Hello")
    assert result.out_err_status == ("", NOTHING_FOUND, 2)
    assert result.boxes == []


def test_without_standard_handles_a_launch_runs_as_usual(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "Hello", env=DEBUG, handles=False)
    assert result.out_err_status == ("", "", 0)
    assert result.boxes == []


# ---------------------------------------------------------------------------
# Packaging: the descriptor and the appended JAR
# ---------------------------------------------------------------------------

def test_windowed_copy_shares_the_descriptor_one_character_shorter(sandbox):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/bin/myappw", windowed=True)
    (exe.parent / "myapp.vuze").write_bytes(f"{sandbox.native(home)}\nHello\nshared\n".encode("latin-1"))
    result = sandbox.run_windowed(exe, "x")
    assert result.out_err_status == (ran("Hello", "shared", "x"), "", 0)
    assert result.boxes == []


def test_windowed_copy_with_an_appended_jar_runs_it(sandbox):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp", append=hello_jar(), windowed=True)
    result = sandbox.run_windowed(exe, "a")
    assert result.out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)
    assert result.boxes == []


def test_windowed_launcher_as_built_is_no_jar(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "Hello")
    assert (result.stdout, result.status) == (ran("Hello"), 0)
    assert find("java/util/jar/JarFile") not in result.stdout
