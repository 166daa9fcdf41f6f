"""Desktop applications on Windows, on the virtual display: the log of
javaw.exe started without standard handles, one instance that brings the
first one's window to the front, and the missing-Java box.

The test VM's class Desktop counts the visible top-level windows of its
process other than its own when main begins and when it ends, and may show
a window of its own in between (TESTVM_WINDOW), or wait for a file
(TESTVM_MAIN_WAIT). Windows builds only.
"""
import time

import pytest

from testvm_lines import DETACH_DESTROY, command_property, created, find, main_of

pytestmark = pytest.mark.windows_only


def ran_desktop(*args, options=None):
    options = options or ["-Djava.class.path=.", command_property("Desktop", args)]
    return created(*options) + find("Desktop") + main_of("Desktop", args)


def launch_tree(sandbox, windowed):
    sandbox.make_jre("jre")
    return sandbox.install_launcher("jre/bin/myapp", windowed=windowed)


def run(sandbox, exe, windowed, *args, env=None, **kwargs):
    return sandbox.run_windowed(exe, *args, env=env, **kwargs) if windowed else sandbox.run(exe, *args, env=env)


# ---------------------------------------------------------------------------
# The log of javaw.exe started without standard handles
# ---------------------------------------------------------------------------

def test_javaw_without_handles_writes_the_launcher_and_the_vm_into_the_log(sandbox):
    exe = launch_tree(sandbox, True)
    log = sandbox.root / "logs" / "of" / "myapp.log"
    args = [f"--jlaunch-log={sandbox.native(log)}", "-cs", "Desktop", "a"]
    result = sandbox.run_windowed(exe, *args, handles=False)
    assert (result.stdout, result.stderr, result.status, result.boxes) == ("", "", 0, [])
    text = log.read_bytes().decode("latin-1").replace("\r\n", "\n")
    assert text == "Warning: -cs option is no longer supported.\n" + ran_desktop("a") + DETACH_DESTROY
    # With its handles, javaw writes there and nothing goes into the log.
    log.unlink()
    handled = sandbox.run_windowed(exe, *args)
    assert (handled.stderr, handled.status) == ("Warning: -cs option is no longer supported.\n", 0)
    assert not log.exists()


def test_javaw_without_handles_logs_the_message_it_ends_with_beside_its_box(sandbox):
    exe = launch_tree(sandbox, True)
    log = sandbox.root / "myapp.log"
    result = sandbox.run_windowed(exe, f"--jlaunch-log={sandbox.native(log)}", "NotPublic", handles=False)
    assert (result.status, [box.texts for box in result.boxes]) == (1, [["Main method not public."]])
    assert log.read_bytes().decode("latin-1").replace("\r\n", "\n").endswith(
        "testvm: DestroyJavaVM\nMain method not public.\n")


def test_javaw_without_handles_and_a_log_that_cannot_be_opened_launches_as_before(sandbox):
    exe = launch_tree(sandbox, True)
    (sandbox.root / "file").write_bytes(b"")
    log = sandbox.root / "file" / "myapp.log"
    # The Desktop class marks that its main ran with "ran.running"; "ran" is there, so it does not wait.
    (sandbox.root / "ran").write_bytes(b"")
    result = sandbox.run_windowed(exe, f"--jlaunch-log={sandbox.native(log)}", "Desktop", handles=False,
                                  env={"TESTVM_MAIN_WAIT": sandbox.native(sandbox.root / "ran")})
    assert (result.stdout, result.stderr, result.status, result.boxes) == ("", "", 0, [])
    assert (sandbox.root / "ran.running").exists()
    assert not log.exists()


# ---------------------------------------------------------------------------
# One instance: the first one's window comes to the front
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("second_name, raised", [("editor", True), ("other", False)])
def test_a_second_launch_brings_the_first_instance_s_window_to_the_front(sandbox, second_name, raised):
    exe = launch_tree(sandbox, True)
    release = sandbox.root / "release"
    env = {"TESTVM_WINDOW": "0,minimized", "TESTVM_MAIN_WAIT": sandbox.native(release)}
    first = sandbox.start(exe, "--jlaunch-single-instance=editor", "Desktop", env=env, windowed=True)
    try:
        deadline = time.monotonic() + 60
        while not release.with_name("release.running").exists():
            assert first.poll() is None and time.monotonic() < deadline
            time.sleep(0.1)
        second = sandbox.run_windowed(exe, f"--jlaunch-single-instance={second_name}", "Hello")
        time.sleep(0.5)
    finally:
        release.write_bytes(b"")
    first_result = sandbox.finish(first)
    assert first_result.status == 0
    assert f"testvm: window minimized={'no' if raised else 'yes'}\n" in first_result.stdout
    assert second.status == 0 and second.boxes == []
    assert ("testvm:" in second.stdout) != raised


# ---------------------------------------------------------------------------
# No runtime: the application's words in javaw's box, which offers the address
# ---------------------------------------------------------------------------

MISSING = ["--jlaunch-java-missing=MyApp needs Java 17 or newer.", "--jlaunch-java-download=jlaunch-test:java"]


@pytest.fixture
def address_handler(sandbox):
    """A handler of the address scheme jlaunch-test: that writes the address it was given into a file, whose
    path it yields; the handler goes with the test."""
    marker = sandbox.root / "opened.txt"
    register_address_handler(sandbox, marker)
    yield marker
    sandbox._wine_registry(["reg", "delete", r"HKCR\jlaunch-test", "/f"], check=False)


def register_address_handler(sandbox, marker):
    command = f'cmd.exe /c echo %1> "{sandbox.native(marker)}"'
    escaped = command.replace("\\", "\\\\").replace('"', '\\"')
    key = r"HKEY_CLASSES_ROOT\jlaunch-test"
    path = sandbox.root / "handler.reg"
    path.write_bytes("\r\n".join([
        "REGEDIT4", "", f"[{key}]", '@="URL:jlaunch test"', '"URL Protocol"=""', "",
        f"[{key}\\shell\\open\\command]", f'@="{escaped}"', "", ""]).encode("latin-1"))
    sandbox._wine_registry(["reg", "import", sandbox.native(path)], check=True)


@pytest.mark.parametrize("answer_yes", [False, True], ids=["no", "yes"])
def test_no_runtime_shows_the_application_s_words_and_offers_the_address(sandbox, address_handler, answer_yes):
    exe = sandbox.install_launcher("app/bin/myapp", windowed=True)
    marker = address_handler
    result = sandbox.run_windowed(exe, *MISSING, "Hello", answer_yes=answer_yes)
    words = "MyApp needs Java 17 or newer.\njlaunch-test:java\n"
    closing = sandbox.no_runtime_at_all(exe)
    assert result.out_err_status == ("", closing + words, 2)
    assert [(box.texts, box.buttons, box.icon) for box in result.boxes] == [(
        [closing + words + "\nOpen jlaunch-test:java in your web browser now?"], ["&Yes", "&No"], True)]
    if answer_yes:
        deadline = time.monotonic() + 30
        while not marker.exists() and time.monotonic() < deadline:
            time.sleep(0.2)
        assert marker.read_text().strip() == "jlaunch-test:java"
    else:
        time.sleep(1)
        assert not marker.exists()


def test_no_runtime_without_an_address_shows_the_words_in_the_usual_box(sandbox):
    exe = sandbox.install_launcher("app/bin/myapp", windowed=True)
    result = sandbox.run_windowed(exe, MISSING[0], "Hello")
    closing = sandbox.no_runtime_at_all(exe)
    assert result.out_err_status == ("", closing + "MyApp needs Java 17 or newer.\n", 2)
    assert [(box.texts, box.buttons) for box in result.boxes] == [
        ([closing + "MyApp needs Java 17 or newer."], ["OK"])]
