"""The $JARS_PATH$ row: the list of the JAR files in the launcher's folder
(the folder of its own file's real path), patch.jar first.

Each case hands the list to the test VM as the class path (-cp $JARS_PATH$)
and reads it back from the VM's option listing. The directory search returns
entries in the platform's order, so the entries behind the fixed patch.jar
are compared as a set, and the whole output is then compared exactly in the
order the launcher produced.
"""
import os

import pytest

from testvm_lines import command_property, ran

CLASS_PATH_PREFIX = "testvm: option[1]=-Djava.class.path="


def ran_hello(class_path, *args):
    """The test VM's whole output for -cp class_path Hello args."""
    return ran("Hello", *args, options=["-Djava.class.path=.", "-Djava.class.path=" + class_path,
                                        command_property("Hello", args)])


def app_with_jars_path(sandbox, launcher="app/bin/myapp", extra_rows=""):
    """A launcher whose descriptor gives -cp $JARS_PATH$ Hello, and a JRE elsewhere."""
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher(launcher)
    rows = f"{sandbox.native(home)}\n-cp\n$JARS_PATH$\nHello\n{extra_rows}"
    exe.with_suffix(".vuze").write_bytes(rows.encode("latin-1"))
    return exe


def listed_class_path(result):
    for line in result.stdout.splitlines():
        if line.startswith(CLASS_PATH_PREFIX):
            return line[len(CLASS_PATH_PREFIX):]
    raise AssertionError(f"no class path option in {result.stdout!r}")


def check_list(sandbox, target, result, directory, names, *args):
    """patch.jar first, then exactly `names` in some order; and nothing else differs."""
    class_path = listed_class_path(result)
    entries = class_path.split(target.list_sep)
    assert entries[0] == directory + target.sep + "patch.jar"
    assert sorted(entries[1:]) == sorted(directory + target.sep + name for name in names)
    assert result.out_err_status == (ran_hello(class_path, *args), "", 0)


def test_directory_without_jars_gives_patch_jar_alone(sandbox, target):
    exe = app_with_jars_path(sandbox)
    (exe.parent / "readme.txt").write_bytes(b"")
    directory = sandbox.native(exe.parent)
    assert sandbox.run(exe).out_err_status == (ran_hello(directory + target.sep + "patch.jar"), "", 0)


def test_every_match_is_listed_unfiltered_and_patch_jar_twice(sandbox, target):
    exe = app_with_jars_path(sandbox)
    for name in ("a.jar", "patch.jar", "B.JAR", "notes.txt", "x.jarx", "jar"):
        (exe.parent / name).write_bytes(b"")
    (exe.parent / "lib.jar").mkdir()
    result = sandbox.run(exe)
    names = ["a.jar", "patch.jar", "B.JAR", "lib.jar"]
    if target.is_windows:
        # Windows' own wildcard search: "*.jar" also matches an extension that
        # begins with "jar", through the entry's short 8.3 name.
        names.append("x.jarx")
    check_list(sandbox, target, result, sandbox.native(exe.parent), names)


def test_a_list_longer_than_twenty_thousand_bytes_is_whole(sandbox, target):
    exe = app_with_jars_path(sandbox)
    names = [f"a-library-with-a-rather-long-file-name-{n:04d}.jar" for n in range(450)]
    for name in names:
        (exe.parent / name).write_bytes(b"")
    result = sandbox.run(exe)
    assert len(listed_class_path(result)) > 20000
    check_list(sandbox, target, result, sandbox.native(exe.parent), names)


def test_jars_path_as_an_application_argument_is_the_same_text(sandbox, target):
    exe = app_with_jars_path(sandbox, extra_rows="$JARS_PATH$\n")
    (exe.parent / "a.jar").write_bytes(b"")
    result = sandbox.run(exe, "cmd")
    class_path = listed_class_path(result)
    check_list(sandbox, target, result, sandbox.native(exe.parent), ["a.jar"], class_path, "cmd")


# However argv[0] names the launcher, the folder is its own file's.
# (test_app_location.py starts it in every other way too.)

@pytest.mark.posix_only
def test_relative_argv0_gives_the_launchers_real_folder(sandbox, target):
    exe = app_with_jars_path(sandbox)
    (exe.parent / "a.jar").write_bytes(b"")
    result = sandbox.run("./app/bin/myapp", cwd=sandbox.root)
    check_list(sandbox, target, result, str(exe.parent), ["a.jar"])


@pytest.mark.posix_only
def test_argv0_without_a_separator_gives_the_launchers_real_folder(sandbox, target):
    exe = app_with_jars_path(sandbox)
    (exe.parent / "beside.jar").write_bytes(b"")
    # Started by its bare name through PATH, from a directory that holds a
    # folder of that name: that folder is not searched.
    (sandbox.root / "myapp").mkdir()
    (sandbox.root / "myapp" / "inside.jar").write_bytes(b"")
    path = str(exe.parent) + os.pathsep + os.environ.get("PATH", "")
    result = sandbox.run("myapp", cwd=sandbox.root, env={"PATH": path})
    check_list(sandbox, target, result, str(exe.parent), ["beside.jar"])


# ---- names and folders that hold the path-list separator -----------------------------

def separator_warning(path, target):
    return f"Warning: `{path}' is left off the class path: its name holds the path separator `{target.list_sep}'\n"


def test_a_jar_whose_name_holds_the_path_list_separator_is_left_off_with_a_warning(sandbox, target):
    # Listed as it stands, b:evil.jar (b;evil.jar on Windows) would give the
    # entries D/b and evil.jar, the second found in the current directory.
    exe = app_with_jars_path(sandbox)
    evil = f"b{target.list_sep}evil.jar"
    for name in ("a.jar", evil):
        (exe.parent / name).write_bytes(b"")
    result = sandbox.run(exe)
    directory = sandbox.native(exe.parent)
    class_path = listed_class_path(result)
    assert class_path.split(target.list_sep) == [directory + target.sep + "patch.jar", directory + target.sep + "a.jar"]
    assert result.out_err_status == (ran_hello(class_path), separator_warning(directory + target.sep + evil, target), 0)


def test_a_wildcard_leaves_out_a_jar_whose_name_holds_the_separator(sandbox, target):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    evil = f"b{target.list_sep}evil.jar"
    for name in ("a.jar", evil):
        (sandbox.root / "lib" / name).parent.mkdir(exist_ok=True)
        (sandbox.root / "lib" / name).write_bytes(b"")
    result = sandbox.run(exe, "-cp", "lib/*", "Hello")
    expected = ran("Hello", options=["-Djava.class.path=.", "-Djava.class.path=lib/a.jar",
                                     command_property("Hello", ())])
    assert result.out_err_status == (expected, separator_warning("lib/" + evil, target), 0)


@pytest.mark.parametrize("spelling", ["-cp", "-classpath", "--class-path"])
def test_a_launcher_folder_holding_the_separator_leaves_the_jars_path_row_out(sandbox, target, spelling):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher(f"ap{target.list_sep}p/bin/myapp")
    rows = f"{sandbox.native(home)}\n{spelling}\n$JARS_PATH$\nHello\n"
    exe.with_suffix(".vuze").write_bytes(rows.encode("latin-1"))
    (exe.parent / "a.jar").write_bytes(b"")
    result = sandbox.run(exe, "first")
    folder = sandbox.native(exe.parent)
    warning = (f"Warning: the launcher's folder `{folder}' holds the path separator `{target.list_sep}'; "
               "the $JARS_PATH$ row is left out\n")
    # The class path option goes with the row: Hello stays the main class,
    # on the default class path, and the user's argument stays its argument.
    expected = ran("Hello", "first", options=["-Djava.class.path=.", command_property("Hello", ("first",))])
    assert result.out_err_status == (expected, warning, 0)
