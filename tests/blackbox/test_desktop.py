"""The settings of a desktop application, as java (and java.exe) take them.

The launcher's own options (--jlaunch-log, --jlaunch-single-instance,
--jlaunch-java-missing, --jlaunch-java-download) and -splash: never reach
the VM; a log takes the standard streams that a
launch has nowhere to write to; a second launch of one instance name ends
with status 0 and creates no VM; a launch that finds no runtime adds the
application's own words. javaw.exe's log, window and boxes are
in test_desktop_windowed.py; -splash: is passed over.
"""
import fcntl
import os
import signal
import subprocess
import time

import pytest

from testvm_lines import DETACH_DESTROY, command_property, created, find, main_of, ran

DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}


def launch_tree(sandbox):
    sandbox.make_jre("jre")
    return sandbox.install_launcher("jre/bin/myapp")


def ran_desktop(*args):
    """A launch of the test VM's Desktop class, as ran() tells that of Hello."""
    options = ["-Djava.class.path=.", command_property("Desktop", args)]
    return created(*options) + find("Desktop") + main_of("Desktop", args) + DETACH_DESTROY


@pytest.fixture
def instance_env(tmp_path, target):
    """A runtime folder of the test's own for the POSIX lock files."""
    if target.is_windows:
        return {}
    folder = tmp_path / "runtime-folder"
    folder.mkdir()
    return {"XDG_RUNTIME_DIR": str(folder)}


# ---------------------------------------------------------------------------
# The options: never for the VM, their value after "=" or as the next argument
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("settings", [
    ["--jlaunch-log=log.txt"], ["--jlaunch-log", "log.txt"],
    ["--jlaunch-single-instance=one"], ["--jlaunch-single-instance", "one"],
    ["--jlaunch-java-missing=Install Java", "--jlaunch-java-download", "https://example.org/java"],
    ["-splash:splash.png"],
    ["-cp", "--jlaunch-log=as-class-path"],
])
def test_settings_never_reach_the_vm(sandbox, settings, instance_env):
    exe = launch_tree(sandbox)
    result = sandbox.run(exe, *settings, "Hello", "a", env=instance_env)
    if settings[0] == "-cp":
        options = ["-Djava.class.path=.", "-Djava.class.path=--jlaunch-log=as-class-path", command_property("Hello", ["a"])]
        assert result.out_err_status == (ran("Hello", "a", options=options), "", 0)
    else:
        assert result.out_err_status == (ran("Hello", "a"), "", 0)
    assert not (sandbox.root / "log.txt").exists()


def test_settings_after_the_class_are_the_application_arguments(sandbox):
    exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Hello", "--jlaunch-log=log.txt", "-splash:x.png")
    assert result.out_err_status == (ran("Hello", "--jlaunch-log=log.txt", "-splash:x.png"), "", 0)


@pytest.mark.parametrize("option", ["--jlaunch-log", "--jlaunch-single-instance", "--jlaunch-java-missing",
                                    "--jlaunch-java-download"])
def test_a_setting_without_its_value_ends_with_the_usage_text(sandbox, option):
    exe = launch_tree(sandbox)
    result = sandbox.run(exe, option)
    assert (result.stderr, result.status) == (f"Error: {option} requires a value\n", 1)
    assert result.stdout.startswith("Usage: myapp")


def test_settings_in_descriptor_rows(sandbox, target, instance_env):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/myapp")
    log = sandbox.root / "app" / "logs" / "myapp.log"
    rows = [sandbox.native(home), "--jlaunch-log", "$APP_DIR$" + target.sep + "logs" + target.sep + "myapp.log",
            "--jlaunch-single-instance=rows", "Hello"]
    exe.with_suffix(".vuze").write_bytes(("\n".join(rows) + "\n").encode("latin-1"))
    assert sandbox.run(exe, "x", env=instance_env).out_err_status == (ran("Hello", "x"), "", 0)
    assert not log.exists()  # the streams were usable


# The java command allows -splash: in JDK_JAVA_OPTIONS too.
@pytest.mark.parametrize("arguments, env", [
    (["-splash:nowhere.png", "Hello"], {}),
    (["Hello"], {"JDK_JAVA_OPTIONS": "-splash:nowhere.png"}),
])
def test_splash_is_passed_over_with_a_trace_line(sandbox, arguments, env):
    exe = launch_tree(sandbox)
    assert sandbox.run(exe, *arguments, env=env).out_err_status == (ran("Hello"), "", 0)
    traced = sandbox.run(exe, *arguments, env={**env, **DEBUG})
    assert "-splash:nowhere.png passed over: this launcher shows no splash screen\n" in traced.stdout
    assert (traced.stderr, traced.status) == ("", 0)


# ---------------------------------------------------------------------------
# The log: the streams that have nowhere to go, and only those
# ---------------------------------------------------------------------------

def run_with_closed(sandbox, exe, closed, *args):
    """Runs exe with the standard streams `closed` (1, 2) closed, as a program started without them."""
    redirections = " ".join(f"{fd}>&-" for fd in closed)
    command = ["sh", "-c", f'exec "$0" "$@" {redirections}', str(exe), *args]
    env = {k: v for k, v in os.environ.items() if k not in ("_JAVA_LAUNCHER_DEBUG", "CLASSPATH")}
    done = subprocess.run(command, cwd=sandbox.root, capture_output=True, env=env, timeout=60)
    return done.stdout.decode("latin-1"), done.stderr.decode("latin-1"), done.returncode


@pytest.mark.posix_only
def test_without_standard_streams_the_log_takes_the_launcher_and_the_vm(sandbox):
    exe = launch_tree(sandbox)
    log = sandbox.root / "made" / "for" / "it" / "app.log"
    assert run_with_closed(sandbox, exe, (1, 2), f"--jlaunch-log={log}", "-cs", "Hello", "a") == ("", "", 0)
    assert log.read_text() == "Warning: -cs option is no longer supported.\n" + ran("Hello", "a")
    # Appended, never replaced.
    assert run_with_closed(sandbox, exe, (1, 2), f"--jlaunch-log={log}", "NotPublic") == ("", "", 1)
    # In the order written: the log's output stream is not buffered.
    assert log.read_text().endswith(ran("Hello", "a") + created("-Djava.class.path=.", "-Dsun.java.command=NotPublic")
                                    + find("NotPublic") + "testvm: DestroyJavaVM\n" + "Main method not public.\n")


@pytest.mark.posix_only
def test_only_the_stream_without_a_place_goes_to_the_log(sandbox):
    exe = launch_tree(sandbox)
    log = sandbox.root / "app.log"
    stdout, stderr, status = run_with_closed(sandbox, exe, (2,), f"--jlaunch-log={log}", "-cs", "Hello")
    assert (stdout, stderr, status) == (ran("Hello"), "", 0)
    assert log.read_text() == "Warning: -cs option is no longer supported.\n"


@pytest.mark.posix_only
def test_a_log_that_cannot_be_opened_leaves_the_launch_as_it_was(sandbox):
    exe = launch_tree(sandbox)
    (sandbox.root / "file").write_bytes(b"")
    log = sandbox.root / "file" / "app.log"
    assert run_with_closed(sandbox, exe, (1, 2), f"--jlaunch-log={log}", "Hello") == ("", "", 0)
    assert not log.exists()


# ---------------------------------------------------------------------------
# One instance: a second launch of the same name ends with status 0 and no VM
# ---------------------------------------------------------------------------

def wait_for(path, process, seconds=60):
    deadline = time.monotonic() + seconds
    while not path.exists():
        assert process.poll() is None, f"the first launch ended: {process.communicate()}"
        assert time.monotonic() < deadline, f"{path} never came"
        time.sleep(0.1)


def first_instance(sandbox, exe, name, release, env):
    """Starts a launch of Desktop that holds `name` and waits in main until `release` exists."""
    first = sandbox.start(exe, f"--jlaunch-single-instance={name}", "Desktop",
                          env={**env, "TESTVM_MAIN_WAIT": sandbox.native(release)})
    wait_for(release.with_name(release.name + ".running"), first)
    return first


def test_a_second_launch_of_one_name_ends_with_status_0_and_no_vm(sandbox, instance_env):
    exe = launch_tree(sandbox)
    release = sandbox.root / "release"
    first = first_instance(sandbox, exe, "editor", release, instance_env)
    try:
        second = sandbox.run(exe, "--jlaunch-single-instance=editor", "Hello", env={**instance_env, **DEBUG})
        other = sandbox.run(exe, "--jlaunch-single-instance=viewer", "Hello", env=instance_env)
    finally:
        release.write_bytes(b"")
    assert (second.stderr, second.status) == ("", 0)
    assert "testvm:" not in second.stdout
    line = [text for text in second.stdout.splitlines() if text.startswith("Single instance")]
    assert len(line) == 1 and line[0].startswith(f"Single instance 'editor' runs already as process ")
    assert line[0].endswith("): this launch ends with status 0")
    assert other.out_err_status == (ran("Hello"), "", 0)
    assert sandbox.finish(first).out_err_status == (ran_desktop(), "", 0)
    # Once the first has ended, the name is free again.
    assert sandbox.run(exe, "--jlaunch-single-instance=editor", "Hello", env=instance_env).out_err_status == (
        ran("Hello"), "", 0)


def test_a_killed_first_instance_never_blocks_the_next(sandbox, instance_env):
    exe = launch_tree(sandbox)
    release = sandbox.root / "release"
    first = first_instance(sandbox, exe, "crashes", release, instance_env)
    first.send_signal(signal.SIGKILL)
    first.communicate(timeout=60)
    time.sleep(0.5)  # Wine's server lets go of a killed process's objects
    result = sandbox.run(exe, "--jlaunch-single-instance=crashes", "Hello", env=instance_env)
    assert result.out_err_status == (ran("Hello"), "", 0)


@pytest.mark.posix_only
def test_the_lock_file_names_its_holder_and_falls_back_to_the_temporary_folder(sandbox, tmp_path):
    exe = launch_tree(sandbox)
    temporary = tmp_path / "temporary"
    temporary.mkdir()
    env = {"XDG_RUNTIME_DIR": "", "TMPDIR": str(temporary)}
    release = sandbox.root / "release"
    first = first_instance(sandbox, exe, "a/b", release, env)
    try:
        lock = temporary / f"jlaunch-{os.getuid()}-a_b.lock"
        assert lock.read_text() == f"{first.pid}\n"
        second = sandbox.run(exe, "--jlaunch-single-instance=a/b", "Hello", env={**env, **DEBUG})
    finally:
        release.write_bytes(b"")
    sandbox.finish(first)
    assert f"Single instance 'a/b' runs already as process {first.pid} ({lock}): this launch ends with status 0\n" \
        in second.stdout
    lock.unlink()


@pytest.mark.posix_only
@pytest.mark.skipif(os.geteuid() != 0, reason="making a file of another user needs root")
def test_a_lock_file_of_another_user_never_ends_the_launch(sandbox, instance_env):
    """In a folder that everyone writes to, another user's file of the lock's name, held, is not this user's lock."""
    exe = launch_tree(sandbox)
    folder = instance_env["XDG_RUNTIME_DIR"]
    os.chmod(folder, 0o1777)
    path = os.path.join(folder, f"jlaunch-{os.getuid()}-shared.lock")
    try:
        with open(path, "w") as planted:
            os.chmod(path, 0o666)
            os.chown(path, 65534, 65534)
            fcntl.flock(planted, fcntl.LOCK_EX | fcntl.LOCK_NB)
            result = sandbox.run(exe, "--jlaunch-single-instance=shared", "Hello", env=instance_env)
    finally:
        os.unlink(path)
    assert result.out_err_status == (ran("Hello"), "", 0)


@pytest.mark.posix_only
def test_a_lock_name_that_is_a_second_name_of_another_file_leaves_that_file_as_it_was(sandbox, instance_env):
    exe = launch_tree(sandbox)
    precious = sandbox.root / "precious.txt"
    precious.write_text("kept\n")
    path = os.path.join(instance_env["XDG_RUNTIME_DIR"], f"jlaunch-{os.getuid()}-linked.lock")
    os.link(precious, path)
    try:
        result = sandbox.run(exe, "--jlaunch-single-instance=linked", "Hello", env=instance_env)
    finally:
        os.unlink(path)
    assert result.out_err_status == (ran("Hello"), "", 0)
    assert precious.read_text() == "kept\n"


# ---------------------------------------------------------------------------
# No runtime: the application's own words after the closing message
# ---------------------------------------------------------------------------

MISSING = ["--jlaunch-java-missing=MyApp needs Java 17 or newer.", "--jlaunch-java-download",
           "https://example.org/java"]
OWN_WORDS = "MyApp needs Java 17 or newer.\nhttps://example.org/java\n"


@pytest.mark.parametrize("descriptor", [None, b"99+\n"], ids=["classic", "requirement"])
def test_no_runtime_adds_the_application_s_words(sandbox, descriptor):
    exe = sandbox.install_launcher("app/bin/myapp")
    if descriptor is not None:
        exe.with_suffix(".vuze").write_bytes(descriptor)
    args = ["Hello"]
    plain = sandbox.run(exe, *args)
    assert plain.status == 2 and plain.stderr
    result = sandbox.run(exe, *MISSING, *args)
    assert result.out_err_status == ("", plain.stderr + OWN_WORDS, 2)
    only_address = sandbox.run(exe, *MISSING[1:], *args)
    assert only_address.out_err_status == ("", plain.stderr + "https://example.org/java\n", 2)


def test_the_words_are_for_a_missing_runtime_only(sandbox):
    exe = launch_tree(sandbox)
    result = sandbox.run(exe, *MISSING, "NotPublic")
    assert (result.stderr, result.status) == ("Main method not public.\n", 1)
