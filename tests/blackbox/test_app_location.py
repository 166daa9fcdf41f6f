"""Everything found beside the launcher is found from its own location: the
folder of the running executable's real path, however it was started (by its
full path, by its bare name from its own folder or through PATH, through a
symlink, from any current directory), and whatever that path's length.

That folder gives the $JARS_PATH$ list, the -jar operand of an appended JAR,
the base of a relative runtime home in the descriptor's first row, and the
$APP_DIR$ token of descriptor rows; ${NAME} rows take the environment.
"""
import os
import shutil
import zipfile

import pytest

from file_copies import link_or_copy
from testvm_lines import command_property, ran, ran_jar, stored_jar

STARTS = ["full path", "bare name in its folder", "bare name through PATH", "symlink", "other directory"]


def write_rows(exe, *rows):
    exe.with_suffix(".vuze").write_bytes(("\n".join(rows) + "\n").encode("latin-1"))


def planted_directory(sandbox, kind="folder"):
    """A current directory holding what a launcher led by argv[0] would take.

    kind "folder": a folder named after the launcher, with a JAR in it.
    kind "jar": JAR files named after the launcher whose Main-Class is
    Planted: myapp.jar, and on POSIX myapp (on Windows cmd would run a
    myapp.exe found there before any other, so there is none).
    """
    planted = sandbox.root / ("planted-" + kind)
    if planted.exists():
        return planted
    planted.mkdir()
    if kind == "folder":
        (planted / "myapp").mkdir()
        (planted / "myapp" / "inside.jar").write_bytes(b"")
        return planted
    for name in ["myapp.jar"] + ([] if sandbox.target.is_windows else ["myapp"]):
        (planted / name).write_bytes(stored_jar(b"Manifest-Version: 1.0\nMain-Class: Planted\n"))
    return planted


def start(sandbox, exe, how, *args, env=None, planted="folder"):
    """Runs the launcher `exe` (named myapp) as `how` says; every way but the
    first two runs it from a planted current directory."""
    env = dict(env or {})
    elsewhere = planted_directory(sandbox, planted)
    windows = sandbox.target.is_windows
    if how == "full path":
        return sandbox.run(exe, *args, env=env)
    if how == "other directory":
        return sandbox.run(exe, *args, env=env, cwd=elsewhere)
    if how == "symlink":
        link = sandbox.root / "links" / exe.name
        link.parent.mkdir()
        link.symlink_to(exe)
        return sandbox.run(link, *args, env=env, cwd=elsewhere)
    if how == "bare name in its folder":
        # As typed at a prompt in the launcher's folder: argv[0] is "myapp".
        if windows:
            return sandbox.run("cmd", "/c", "myapp", *args, env=env, cwd=exe.parent)
        env["PATH"] = "." + os.pathsep + os.environ.get("PATH", "")
        return sandbox.run("myapp", *args, env=env, cwd=exe.parent)
    if how == "bare name through PATH":
        if windows:
            env["WINEPATH"] = sandbox.native(exe.parent)
            return sandbox.run("cmd", "/c", "myapp", *args, env=env, cwd=elsewhere)
        env["PATH"] = str(exe.parent) + os.pathsep + os.environ.get("PATH", "")
        return sandbox.run("myapp", *args, env=env, cwd=elsewhere)
    raise ValueError(how)


def skip_unless_possible(sandbox, how):
    if how == "symlink" and sandbox.target.is_windows:
        pytest.skip("symlinks are a POSIX case")


def class_path_of(sandbox, folder, *names):
    sep, list_sep = sandbox.target.sep, sandbox.target.list_sep
    return list_sep.join(sandbox.native(folder) + sep + name for name in ("patch.jar",) + names)


def ran_with_class_path(class_path, *args, extra_options=()):
    return ran("Hello", *args, options=["-Djava.class.path=.", "-Djava.class.path=" + class_path,
                                        *extra_options, command_property("Hello", args)])


# ---------------------------------------------------------------------------
# $JARS_PATH$ and the appended JAR, however the launcher is started
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("how", STARTS)
def test_jars_path_lists_the_launchers_own_folder(sandbox, how):
    skip_unless_possible(sandbox, how)
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("app/myapp")
    (exe.parent / "a.jar").write_bytes(b"")
    write_rows(exe, sandbox.native(home), "-cp", "$JARS_PATH$", "Hello")
    result = start(sandbox, exe, how, "x")
    assert result.out_err_status == (ran_with_class_path(class_path_of(sandbox, exe.parent, "a.jar"), "x"), "", 0)


@pytest.mark.parametrize("how", STARTS)
def test_appended_jar_runs_the_launchers_own_file(sandbox, how):
    skip_unless_possible(sandbox, how)
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp", append=stored_jar())
    # The JARs named myapp in the current directory, whose Main-Class is
    # Planted, are never run.
    result = start(sandbox, exe, how, "a", planted="jar")
    assert result.out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)


# ---------------------------------------------------------------------------
# Relative runtime homes
# ---------------------------------------------------------------------------

# First rows naming the runtime at app/runtime, relative to the launcher in
# app/: (POSIX form, Windows form); None where a system has no such form.
RELATIVE_ROWS = {
    "dot": ("./runtime", ".\\runtime"),
    "plain": ("runtime/.", "runtime\\."),
    "forward slashes": (None, "./runtime"),
    "parent": ("../app/runtime", "..\\app\\runtime"),
}


def reported_by_vm(text):
    return "".join(line for line in text.splitlines(True) if line.startswith("testvm: "))


@pytest.mark.parametrize("form", sorted(RELATIVE_ROWS))
@pytest.mark.parametrize("how", ["full path", "other directory", "bare name through PATH", "symlink"])
def test_relative_home_lies_below_the_launchers_folder(sandbox, form, how):
    skip_unless_possible(sandbox, how)
    row = RELATIVE_ROWS[form][1 if sandbox.target.is_windows else 0]
    if row is None:
        pytest.skip(f"no {form} form on this system")
    sandbox.make_jre("app/runtime")
    exe = sandbox.install_launcher("app/myapp")
    write_rows(exe, row, "Hello")
    result = start(sandbox, exe, how, "x", env={"_JAVA_LAUNCHER_DEBUG": "1"})
    expected_home = sandbox.native(exe.parent) + sandbox.target.sep + row
    assert f"\nJRE path is {expected_home}\n" in result.stdout
    assert (reported_by_vm(result.stdout), result.stderr, result.status) == (ran("Hello", "x"), "", 0)


def missing_home(sandbox, home):
    marker = sandbox.target.marker_rel.replace("/", sandbox.target.sep)
    return (f"Error: could not find {home}{sandbox.target.sep}{marker}\n"
            "Error: could not find Java 2 Runtime Environment.\n")


def test_missing_relative_home_is_named_below_the_launchers_folder(sandbox):
    exe = sandbox.install_launcher("app/myapp")
    row = "..\\jre" if sandbox.target.is_windows else "../jre"
    write_rows(exe, row, "Hello")
    home = sandbox.native(exe.parent) + sandbox.target.sep + row
    result = sandbox.run(exe, "Hello", cwd=planted_directory(sandbox))
    assert result.out_err_status == ("", missing_home(sandbox, home), 2)


def test_relative_home_beside_the_current_directory_is_not_taken(sandbox):
    # A runtime at <current directory>/runtime is not the launcher's.
    planted = planted_directory(sandbox)
    sandbox.make_jre(str((planted / "runtime").relative_to(sandbox.root)))
    exe = sandbox.install_launcher("app/myapp")
    row = ".\\runtime" if sandbox.target.is_windows else "./runtime"
    write_rows(exe, row, "Hello")
    home = sandbox.native(exe.parent) + sandbox.target.sep + row
    assert sandbox.run(exe, cwd=planted).out_err_status == ("", missing_home(sandbox, home), 2)


# ---------------------------------------------------------------------------
# $APP_DIR$ and ${NAME}
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("how", ["full path", "bare name through PATH", "symlink"])
def test_app_dir_in_a_class_path_row_and_a_property_row(sandbox, how):
    skip_unless_possible(sandbox, how)
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("app/myapp")
    sep = sandbox.target.sep
    write_rows(exe, sandbox.native(home), "-cp", f"$APP_DIR${sep}lib{sep}app.jar", "-Dapp.home=$APP_DIR$", "Hello")
    folder = sandbox.native(exe.parent)
    result = start(sandbox, exe, how, "x")
    assert result.out_err_status == (
        ran_with_class_path(f"{folder}{sep}lib{sep}app.jar", "x", extra_options=[f"-Dapp.home={folder}"]), "", 0)


def test_app_dir_in_the_first_row_names_the_home(sandbox):
    sandbox.make_jre("app/runtime")
    exe = sandbox.install_launcher("app/myapp")
    write_rows(exe, f"$APP_DIR${sandbox.target.sep}runtime", "Hello")
    assert sandbox.run(exe, "x", cwd=planted_directory(sandbox)).out_err_status == (ran("Hello", "x"), "", 0)


def test_environment_variables_in_rows_and_in_the_first_row(sandbox):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/myapp")
    sep = sandbox.target.sep
    write_rows(exe, f"${{JLAUNCH_TEST_RUNTIMES}}{sep}jre", "-Dx=${JLAUNCH_TEST_DATA}/y",
               "-Dboth=${JLAUNCH_TEST_DATA}$APP_DIR$", "Hello", "${JLAUNCH_TEST_DATA}")
    env = {"JLAUNCH_TEST_RUNTIMES": sandbox.native(home.parent), "JLAUNCH_TEST_DATA": "data"}
    folder = sandbox.native(exe.parent)
    assert sandbox.run(exe, "x", env=env).out_err_status == (
        ran("Hello", "data", "x", options=["-Djava.class.path=.", "-Dx=data/y", f"-Dboth=data{folder}",
                                           command_property("Hello", ["data", "x"])]), "", 0)


@pytest.mark.parametrize("row_number, rows", [
    (3, ["{home}", "-Dok=$APP_DIR$", "-Dx=${{JLAUNCH_UNSET_VARIABLE}}/y", "Hello"]),
    (1, ["${{JLAUNCH_UNSET_VARIABLE}}", "Hello"]),
    (4, ["{home}", "#a comment is not a row", "-Dset=${{JLAUNCH_TEST_DATA}}", "Hello",
         "a${{JLAUNCH_UNSET_VARIABLE}}${{JLAUNCH_OTHER_UNSET}}"]),
], ids=["class path row", "first row", "after a comment"])
def test_unset_variable_is_an_error_naming_it_and_the_row(sandbox, row_number, rows):
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("app/myapp")
    rows = [row.format(home=sandbox.native(home)) for row in rows]
    write_rows(exe, *rows)
    stored = [row for row in rows if not row.startswith("#")]
    descriptor = sandbox.native(exe.with_suffix(".vuze"))
    result = sandbox.run(exe, "x", env={"JLAUNCH_TEST_DATA": "data"})
    assert result.out_err_status == (
        "", f"Error: environment variable JLAUNCH_UNSET_VARIABLE is not set "
            f"({descriptor}, row {row_number}: {stored[row_number - 1]})\n", 1)


@pytest.mark.windows_only
def test_variable_names_take_any_letter_case_on_windows(sandbox):
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("app/myapp")
    write_rows(exe, sandbox.native(home), "Hello", "${jlaunch_test_data}")
    assert sandbox.run(exe, env={"JLAUNCH_TEST_DATA": "data"}).out_err_status == (ran("Hello", "data"), "", 0)


def test_rows_without_tokens_and_incomplete_tokens_are_passed_as_written(sandbox):
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("app/myapp")
    rows = ["$app_dir$", "$APP_DIR", "x$JARS_PATH$", "${", "${}", "$HOME", "{HOME}"]
    write_rows(exe, sandbox.native(home), "Hello", *rows)
    assert sandbox.run(exe).out_err_status == (ran("Hello", *rows), "", 0)


# ---------------------------------------------------------------------------
# A launcher folder longer than the classic path limit
# ---------------------------------------------------------------------------

def long_folder_launcher(sandbox, length=300):
    if sandbox.target.name == "win64":
        pytest.skip("64-bit Wine cannot start a program whose path is this long")
    exe = sandbox.install_launcher(sandbox.padded_rel("app", length, "myapp"))
    assert len(sandbox.native(exe.parent)) > 260
    return exe


def test_launcher_in_a_folder_longer_than_260_characters_runs_normally(sandbox):
    home = sandbox.make_jre("jre")
    exe = long_folder_launcher(sandbox)
    (exe.parent / "a.jar").write_bytes(b"")
    write_rows(exe, sandbox.native(home), "-cp", "$JARS_PATH$", "-Dapp.home=$APP_DIR$", "Hello")
    folder = sandbox.native(exe.parent)
    result = sandbox.run(exe, "x", cwd=planted_directory(sandbox))
    assert result.out_err_status == (
        ran_with_class_path(class_path_of(sandbox, exe.parent, "a.jar"), "x",
                            extra_options=[f"-Dapp.home={folder}"]), "", 0)


def test_relative_home_below_a_long_folder_is_refused_when_too_long(sandbox):
    # The runtime home and the paths below it keep the platform's path limit.
    exe = long_folder_launcher(sandbox)
    sandbox.make_jre(str((exe.parent / "runtime").relative_to(sandbox.root)))
    row = ".\\runtime" if sandbox.target.is_windows else "./runtime"
    write_rows(exe, row, "Hello")
    home = sandbox.native(exe.parent) + sandbox.target.sep + row
    assert sandbox.run(exe).out_err_status == ("", missing_home(sandbox, home), 2)


def test_runtime_around_a_launcher_too_long_for_the_home_buffer_is_passed_over(sandbox):
    # The launcher sits in <long>/jre/bin, whose home <long>/jre does not fit
    # in the home's 260-byte buffer: the search goes on to the descriptor.
    if sandbox.target.name == "win64":
        pytest.skip("64-bit Wine cannot start a program whose path is this long")
    home = sandbox.make_jre("jre")
    rel = sandbox.padded_rel("deep", 270, "jre")
    sandbox.make_jre(rel)
    exe = sandbox.install_launcher(rel + "/bin/myapp")
    write_rows(exe, sandbox.native(home), "Hello")
    result = sandbox.run(exe, "x", env={"_JAVA_LAUNCHER_DEBUG": "1"})
    assert f"JRE path is {sandbox.native(home)}\n" in result.stdout
    assert (result.stderr, result.status) == ("", 0)


# ---------------------------------------------------------------------------
# A real VM: an application shipped with its own runtime in a subfolder
# ---------------------------------------------------------------------------

@pytest.mark.realvm
@pytest.mark.parametrize("runtime", ["symlink", "copy"])
def test_application_with_its_runtime_in_a_subfolder_runs_from_anywhere(sandbox, runtime):
    jdk = REAL_17
    app = sandbox.root / "apps" / "demo"
    app.mkdir(parents=True)
    if runtime == "symlink":
        (app / "runtime").symlink_to(jdk)
    else:
        copy_runtime_parts(jdk, app / "runtime")
    exe = sandbox.install_launcher("apps/demo/demo")
    with zipfile.ZipFile(app / "homes.jar", "w") as jar:
        jar.write(sandbox.fixtures / "classes" / "PrintHomes.class", "PrintHomes.class")
    write_rows(exe, "./runtime", "-cp", "$JARS_PATH$", "-Dapp.home=$APP_DIR$", "PrintHomes")
    elsewhere = sandbox.root / "elsewhere"
    elsewhere.mkdir()
    result = sandbox.run(exe, "first", cwd=elsewhere)
    java_home = os.path.realpath(app / "runtime")
    assert result.out_err_status == (
        f"java.home={java_home}\napp.home={app}\njava.class.path={app}/patch.jar:{app}/homes.jar\narg=first\n",
        "", 0)


REAL_17 = "/usr/lib/jvm/java-17-openjdk-amd64"


def copy_runtime_parts(jdk, runtime):
    """The parts of a JDK that a launch needs: its lib and conf folders (files
    hard-linked where the file system allows it, else copied)."""
    for part in ("lib", "conf"):
        shutil.copytree(os.path.join(jdk, part), runtime / part, symlinks=True, copy_function=link_or_copy)
    link_or_copy(os.path.join(jdk, "release"), runtime / "release")
