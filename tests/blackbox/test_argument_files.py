"""@argument files, JDK_JAVA_OPTIONS and class path wildcards.

The test VM prints every option it receives and the arguments main gets, so
each case compares what the expansion made of the command line exactly; the
real VMs on POSIX run the same forms end to end.
"""
import os
import re
import shutil

import pytest

from testvm_lines import DETACH_DESTROY, JARFILE, command_property, created, find, main_of, ran, stored_jar

DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}
BANNER = "----_JAVA_LAUNCHER_DEBUG----\n"
REFUSED_IN_ENVIRONMENT = ("Error: JDK_JAVA_OPTIONS may hold options only, not a main class, -jar or a module "
                          "to run: {}\n")


def launch_tree(sandbox, **jre):
    """A JRE with the launcher in its bin directory."""
    sandbox.make_jre("jre", **jre)
    return sandbox.install_launcher("jre/bin/myapp")


def class_run(name, options, args=()):
    """The test VM's whole output for class `name` run with these options (after
    the default class path) and arguments."""
    return ran(name, *args, options=["-Djava.class.path=."] + list(options) + [command_property(name, args)])


def write(sandbox, name, text):
    (sandbox.root / name).write_bytes(text.encode("latin-1"))


# ---- argument files ---------------------------------------------------------------

APP_ARGS = r"""# the options of the application
-cp "lib dir"
-Dgreeting="hello world" '-Dsingle=a "b"'
  # an indented comment
-Dpath="C:\\apps\\x" -Descaped="q\"q" -Dtab="a\tb"
-Dlong=one,\
      two
-Dwin=C:\apps\y
"""
APP_OPTIONS = ["-Djava.class.path=lib dir", "-Dgreeting=hello world", '-Dsingle=a "b"', r"-Dpath=C:\apps\x",
               '-Descaped=q"q', "-Dtab=a\tb", "-Dlong=one,two", r"-Dwin=C:\apps\y"]


def test_an_argument_file_stands_for_its_arguments(sandbox):
    exe = launch_tree(sandbox)
    write(sandbox, "app.args", APP_ARGS)
    result = sandbox.run(exe, "-Dbefore", "@app.args", "-Dafter", "Hello", "x")
    assert result.out_err_status == (class_run("Hello", ["-Dbefore"] + APP_OPTIONS + ["-Dafter"], ["x"]), "", 0)


def test_windows_line_ends_read_alike(sandbox):
    exe = launch_tree(sandbox)
    write(sandbox, "app.args", APP_ARGS.replace("\n", "\r\n"))
    result = sandbox.run(exe, "@app.args", "Hello")
    assert result.out_err_status == (class_run("Hello", APP_OPTIONS), "", 0)


def test_a_file_may_name_the_class_and_its_arguments(sandbox):
    exe = launch_tree(sandbox)
    write(sandbox, "run.args", "-Dk=v Hello a 'b c' @literal\n")
    result = sandbox.run(exe, "@run.args", "d", "@run.args")
    args = ["a", "b c", "@literal", "d", "@run.args"]
    assert result.out_err_status == (class_run("Hello", ["-Dk=v"], args), "", 0)


def test_after_the_main_class_an_at_argument_is_the_applications(sandbox):
    exe = launch_tree(sandbox)
    write(sandbox, "app.args", "-Dnot=read\n")
    result = sandbox.run(exe, "Hello", "@app.args", "@missing.args")
    assert result.out_err_status == (class_run("Hello", [], ["@app.args", "@missing.args"]), "", 0)


def test_expansion_stops_at_the_jar(sandbox):
    exe = launch_tree(sandbox)
    (sandbox.root / "app.jar").write_text("Manifest-Version: 1.0\nMain-Class: Hello\n")
    write(sandbox, "jar.args", "-Dk=v\n")
    result = sandbox.run(exe, "-jar", "@jar.args", "app.jar", "@jar.args")
    options = ["-Djava.class.path=.", "-Dk=v", "-Djava.class.path=app.jar", command_property("app.jar", ["@jar.args"])]
    assert result.out_err_status == (
        created(*options) + find(JARFILE, "Hello") + main_of("Hello", ["@jar.args"]) + DETACH_DESTROY, "", 0)


@pytest.mark.parametrize("args, options", [
    (["-cp", "@@lib", "Hello"], ["-Djava.class.path=@lib"]),
    (["--disable-@files", "-cp", "@app.args", "-D@@x", "Hello"], ["-Djava.class.path=@app.args", "-D@@x"]),
    (["@app.args", "--disable-@files", "-cp", "@@lib", "Hello"], ["-Dfrom=file", "-Djava.class.path=@@lib"]),
])
def test_double_at_and_disable_at_files(sandbox, args, options):
    exe = launch_tree(sandbox)
    write(sandbox, "app.args", "-Dfrom=file\n")
    result = sandbox.run(exe, *args)
    assert result.out_err_status == (class_run("Hello", options), "", 0)


def test_files_are_not_expanded_inside_files(sandbox):
    exe = launch_tree(sandbox)
    write(sandbox, "inner.args", "-Dinner\n")
    write(sandbox, "outer.args", "-cp @inner.args\n")
    result = sandbox.run(exe, "@outer.args", "Hello")
    assert result.out_err_status == (class_run("Hello", ["-Djava.class.path=@inner.args"]), "", 0)


def test_a_file_that_cannot_be_read_ends_the_launch(sandbox):
    exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-Dk=v", "@missing.args", "Hello")
    assert result.out_err_status == ("", "Error: could not read the argument file missing.args\n", 1)


@pytest.mark.posix_only
def test_a_fifo_as_argument_file_ends_the_launch_without_waiting(sandbox):
    exe = launch_tree(sandbox)
    os.mkfifo(sandbox.root / "fifo.args")
    # No one writes to the FIFO: a read that waited would never end (the run's time-out).
    result = sandbox.run(exe, "@fifo.args", "Hello", timeout=30)
    assert result.out_err_status == ("", "Error: could not read the argument file fifo.args\n", 1)


def test_descriptor_rows_name_argument_files_beside_the_launcher(sandbox):
    # Started from a folder that holds a planted app.args, the launcher
    # still reads the one beside it: a row's file is the application's.
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/myapp")
    (exe.parent / "myapp.vuze").write_text(f"{sandbox.native(home)}\n@app.args\nHello\n")
    (exe.parent / "app.args").write_text("-Dfrom=file\n")
    write(sandbox, "app.args", "-Dfrom=planted -XXaltjvm=./evilvm\n")
    for cwd in (sandbox.root, exe.parent):
        result = sandbox.run(exe, "x", cwd=cwd)
        assert result.out_err_status == (class_run("Hello", ["-Dfrom=file"], ["x"]), "", 0)


def test_a_missing_argument_file_of_a_row_is_named_in_the_launcher_folder(sandbox, target):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/myapp")
    (exe.parent / "myapp.vuze").write_text(f"{sandbox.native(home)}\n@app.args\nHello\n")
    write(sandbox, "app.args", "-Dfrom=planted\n")
    result = sandbox.run(exe, "x")
    missing = sandbox.native(exe.parent) + target.sep + "app.args"
    assert result.out_err_status == ("", f"Error: could not read the argument file {missing}\n", 1)


def test_a_nul_byte_ends_its_argument_with_a_warning_naming_the_file(sandbox):
    exe = launch_tree(sandbox)
    (sandbox.root / "zero.args").write_bytes(b"-Da=1\0-Db=2 -Dc=3\n")
    result = sandbox.run(exe, "@zero.args", "Hello")
    warning = "Warning: NUL byte in the argument file `zero.args'; the argument ends there\n"
    assert result.out_err_status == (class_run("Hello", ["-Da=1", "-Dc=3"]), warning, 0)


# ---- JDK_JAVA_OPTIONS ---------------------------------------------------------------

def test_environment_options_go_before_the_command_lines(sandbox):
    exe = launch_tree(sandbox)
    write(sandbox, "env.args", "-Dfrom=file\n")
    env = {"JDK_JAVA_OPTIONS": "-Denv='a b'  -Dorder=env @env.args"}
    result = sandbox.run(exe, "-Dorder=cmd", "Hello", "x", env=env)
    options = ["-Denv=a b", "-Dorder=env", "-Dfrom=file", "-Dorder=cmd"]
    assert result.out_err_status == (class_run("Hello", options, ["x"]), "", 0)


def test_environment_options_go_after_the_descriptor_rows(sandbox):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/myapp")
    (exe.parent / "myapp.vuze").write_text(f"{sandbox.native(home)}\n-Drow\nHello\nrow\n")
    result = sandbox.run(exe, "arg", env={"JDK_JAVA_OPTIONS": "-Denv"})
    assert result.out_err_status == (class_run("Hello", ["-Drow", "-Denv"], ["row", "arg"]), "", 0)


@pytest.mark.parametrize("value, named", [
    ("Hello", "Hello"),
    ("-Dk=v -jar app.jar", "-jar"),
    ("-m app", "-m"),
    ("--module=app/app.Main", "--module=app/app.Main"),
])
def test_environment_options_may_not_name_what_to_run(sandbox, value, named):
    exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Hello", env={"JDK_JAVA_OPTIONS": value})
    assert result.out_err_status == ("", REFUSED_IN_ENVIRONMENT.format(named), 1)


LACKING_VALUE = {
    "-cp": "-cp requires class path specification\n",
    "-classpath": "-classpath requires class path specification\n",
    "--class-path": "--class-path requires class path specification\n",
    "-p": "Error: -p requires a value\n",
    "--module-path": "Error: --module-path requires a value\n",
    "--add-opens": "Error: --add-opens requires a value\n",
}


@pytest.mark.parametrize("source", ["command line", "descriptor", "appended JAR"])
@pytest.mark.parametrize("option", sorted(LACKING_VALUE))
def test_an_environment_option_never_takes_its_value_from_outside_the_variable(sandbox, option, source):
    # Whatever follows the variable's arguments (the command line, the rows,
    # the appended JAR's -jar and path), its last option lacks its value:
    # the usage error of that option, and nothing runs.
    exe = launch_tree(sandbox)
    usage = sandbox.run(exe, "-help").stdout
    if source == "appended JAR":
        exe = sandbox.install_launcher("jre/bin/myapp", append=stored_jar())
    if source == "descriptor":
        (exe.parent / "myapp.vuze").write_text(f"{sandbox.native(sandbox.root / 'jre')}\n-Drow\nHello\nrow\n")
    result = sandbox.run(exe, "lib", "Hello", env={"JDK_JAVA_OPTIONS": f"-Denv {option}"})
    assert result.out_err_status == (usage, LACKING_VALUE[option], 1)


def test_environment_options_with_an_open_quote_are_refused(sandbox):
    exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Hello", env={"JDK_JAVA_OPTIONS": "-Dk='v"})
    assert result.out_err_status == ("", "Error: JDK_JAVA_OPTIONS has a quote that is not closed\n", 1)


def timings_fixed(text):
    """Trace output with the microsecond counts of its timing lines replaced by N."""
    return re.sub(r"^-?\d+ micro seconds to ", "N micro seconds to ", text, flags=re.M)


def traced_run_of_hello(sandbox, options):
    """The trace of a run of Hello without arguments by the launcher of launch_tree, interleaved with the
    test VM's output (timings as N)."""
    home = sandbox.root / "jre"
    library = sandbox.native(home / sandbox.target.vm_dir_rel("server") / sandbox.target.vm_lib_name)
    listing = "".join(f"    option[{i:2}] = '{option}'\n" for i, option in enumerate(options))
    return (f"JRE path is {sandbox.native(home)}\njvm.cfg[0] = ->-server<-\nN micro seconds to parse jvm.cfg\n"
            f"JVM path is {library}\nN micro seconds to LoadJavaVM\nJavaVM args:\n"
            f"    version 0x00010002, ignoreUnrecognized is JNI_FALSE, nOptions is {len(options)}\n" + listing
            + created(*options) + "N micro seconds to InitializeJVM\nMain-Class is 'Hello'\nApps' argc is 0\n"
            + find("Hello") + "N micro seconds to load main class\n" + BANNER + main_of("Hello", [])
            + DETACH_DESTROY)


def test_trace_shows_what_was_picked_up(sandbox):
    exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Hello", env={**DEBUG, "JDK_JAVA_OPTIONS": "-Dk=v  -Dq"})
    options = ["-Djava.class.path=.", "-Dk=v", "-Dq", "-Dsun.java.command=Hello"]
    assert (timings_fixed(result.stdout), result.stderr, result.status) == (
        BANNER + "Picked up JDK_JAVA_OPTIONS: -Dk=v  -Dq\n" + traced_run_of_hello(sandbox, options), "", 0)
    quiet = sandbox.run(exe, "Hello", env={"JDK_JAVA_OPTIONS": "-Dk=v"})
    assert quiet.out_err_status == (class_run("Hello", ["-Dk=v"]), "", 0)


# ---- class path wildcards -----------------------------------------------------------

def jar_directory(sandbox, rel="lib"):
    """A directory with two JARs (one named in capitals) and what is not a JAR."""
    lib = sandbox.root / rel
    (lib / "sub").mkdir(parents=True)
    for name in ("b.JAR", "a.jar", "notes.txt", "c.zip", "d.jar.old", "sub/e.jar"):
        (lib / name).write_bytes(b"PK")
    return lib


def test_a_wildcard_entry_stands_for_the_jars_of_its_directory(sandbox, target):
    exe = launch_tree(sandbox)
    jar_directory(sandbox)
    s, ls = target.sep, target.list_sep
    result = sandbox.run(exe, "-cp", f"classes{ls}lib{s}*{ls}lib{s}*.jar", "Hello")
    expanded = f"classes{ls}lib{s}a.jar{ls}lib{s}b.JAR{ls}lib{s}*.jar"
    assert result.out_err_status == (class_run("Hello", ["-Djava.class.path=" + expanded]), "", 0)


def test_classpath_variable_and_a_lone_star(sandbox, target):
    exe = launch_tree(sandbox)
    lib = jar_directory(sandbox)
    s, ls = target.sep, target.list_sep
    result = sandbox.run(exe, "-classpath", "*", "Hello", env={"CLASSPATH": f"lib{s}*{ls}empty{s}*"}, cwd=sandbox.root)
    options = [f"-Djava.class.path=lib{s}a.jar{ls}lib{s}b.JAR", "-Djava.class.path=", "-Dsun.java.command=Hello"]
    assert result.out_err_status == (ran("Hello", options=options), "", 0)
    # A lone "*" lists the current directory, which holds no JAR here; run from lib it does.
    result = sandbox.run(exe, "-cp", "*", "Hello", cwd=lib)
    assert result.out_err_status == (class_run("Hello", [f"-Djava.class.path=a.jar{ls}b.JAR"]), "", 0)


@pytest.mark.windows_only
def test_a_wildcard_after_a_forward_slash_on_windows(sandbox):
    exe = launch_tree(sandbox)
    jar_directory(sandbox)
    result = sandbox.run(exe, "-cp", "lib/*", "Hello")
    assert result.out_err_status == (class_run("Hello", ["-Djava.class.path=lib/a.jar;lib/b.JAR"]), "", 0)


# ---- the real VMs -------------------------------------------------------------------

REAL = {"real17": "server", "real25": "server"}


@pytest.mark.realvm
@pytest.mark.parametrize("vm", sorted(REAL))
def test_argument_file_with_quotes_escapes_and_a_comment_on_a_real_vm(sandbox, vm):
    exe = launch_tree(sandbox, vm_library=vm)
    classes = sandbox.fixtures / "classes"
    write(sandbox, "app.args", f'# class path and properties\n-cp "{classes}"\n'
                               "-Dquoted=\"a b\" '-Descaped=x\\\\y\\tz' -Dlong=one,\\\n    two\n"
                               "ShowProperties quoted\n")
    result = sandbox.run(exe, "@app.args", "escaped", "long")
    assert result.out_err_status == ("quoted=a b\nescaped=x\\y\tz\nlong=one,two\n", "", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("vm", sorted(REAL))
def test_jdk_java_options_reach_a_real_vm(sandbox, vm):
    exe = launch_tree(sandbox, vm_library=vm)
    env = {"JDK_JAVA_OPTIONS": "-Dfrom.env=yes '-Dspaced=a b'"}
    result = sandbox.run(exe, "-cp", str(sandbox.fixtures / "classes"), "ShowProperties", "from.env", "spaced",
                         env=env)
    assert result.out_err_status == ("from.env=yes\nspaced=a b\n", "", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("vm", sorted(REAL))
def test_class_path_wildcard_with_two_jars_on_a_real_vm(sandbox, vm):
    exe = launch_tree(sandbox, vm_library=vm)
    lib = sandbox.root / "lib"
    lib.mkdir()
    for name in ("one.jar", "two.JAR"):
        shutil.copyfile(sandbox.fixtures / "wildcard" / name, lib / name)
    result = sandbox.run(exe, "-cp", "lib/*", "wild.Main")
    assert result.out_err_status == ("wild.Main with wild.Helper\n", "", 0)
    # Without the wildcard the JAR with the helper is missing.
    result = sandbox.run(exe, "-cp", "lib/one.jar", "wild.Main")
    # The frames of the runtime's own class loaders differ between runtimes.
    assert (result.stdout, result.status) == ("", 1)
    assert result.stderr.startswith('Exception in thread "main" java.lang.NoClassDefFoundError: wild/Helper\n'
                                    "\tat wild.Main.main(Main.java:7)\n"
                                    "Caused by: java.lang.ClassNotFoundException: wild.Helper\n")
    assert result.stderr.endswith("\t... 1 more\n")
