"""The launcher's limits, each tried at and past its edge.

Every fixed buffer of the launcher refuses a text that does not fit; these
cases show what the launcher then does, and that the texts without a fixed
limit (argument vectors, the VM option list, the JAR list, the known-VM
table, environment values) are passed on whole. docs/limits.md lists every
limit with the test that shows it; the limits that the subsystems' own test
files already show are not repeated here. The limits that need a registered
JRE are in test_registry_limits.py.

Lengths are counted on the path as the launcher sees it (sandbox.native:
Z:\\... under Wine).
"""
import os
import subprocess

import pytest

from testvm_lines import command_property, ran as ran_with_options

# The locale of the runs that pass non-ASCII texts: Wine's ANSI code page is
# then 1252, and a real VM decodes UTF-8.
UTF8_LOCALE = {"LC_ALL": "C.UTF-8"}


def ran(class_name, *args, options=("-Djava.class.path=.",)):
    """The test VM's whole output for a run of class_name's main with args (texts as latin-1),
    with these VM options before the command property."""
    return ran_with_options(class_name, *args, options=[*options, command_property(class_name, args)])


def write_rows(path, *rows):
    path.write_bytes(b"".join((row if isinstance(row, bytes) else row.encode("latin-1")) + b"\n" for row in rows))


def seen(target, text):
    """A text as the launcher receives it from the system, read back as latin-1: the UTF-8
    bytes of file names and arguments (on Windows the process's code page is UTF-8 under
    the launcher's manifest)."""
    return text.encode("utf-8").decode("latin-1")


# ---------------------------------------------------------------------------
# The executable's descriptor name: no fixed buffer
# ---------------------------------------------------------------------------

def install_with_descriptor_name(sandbox, length, name):
    """A launcher `name` whose descriptor name is `length` characters: on Windows name.exe
    gives name.vuze (one more), on POSIX name gives name.vuze (five more)."""
    suffix = sandbox.target.exe_suffix
    rel = sandbox.padded_rel("app", length - len(".vuze") + len(suffix), name + suffix)
    exe = sandbox.install_launcher(rel[:len(rel) - len(suffix)])
    assert len(sandbox.native(exe.with_suffix(".vuze"))) == length
    return exe


def test_descriptor_name_of_259_characters_is_read(sandbox):
    home = sandbox.make_jre("jre")
    exe = install_with_descriptor_name(sandbox, 259, "a")
    write_rows(exe.with_suffix(".vuze"), sandbox.native(home), "Hello", "row")
    assert sandbox.run(exe, "cmd").out_err_status == (ran("Hello", "row", "cmd"), "", 0)


@pytest.mark.parametrize("length", [260, 1200])
def test_descriptor_name_past_259_characters_is_read(sandbox, target, length):
    # The name is composed on the heap from the launcher's own path, which
    # has no limit either; the first name is read, not a.vuze.
    if length > 260 and target.name == "win64":
        pytest.skip("64-bit Wine does not start a program whose path is longer than 259 characters")
    home = sandbox.make_jre("jre")
    exe = install_with_descriptor_name(sandbox, length, "ab")
    write_rows(exe.with_suffix(".vuze"), sandbox.native(home), "Hello", "row")
    write_rows(exe.with_name("a.vuze"), sandbox.native(home), "Hello", "wrong")
    assert sandbox.run(exe, "cmd").out_err_status == (ran("Hello", "row", "cmd"), "", 0)


# ---------------------------------------------------------------------------
# The argument vector: no limit of 100 entries, no limit of 1000 on argv[0]
# ---------------------------------------------------------------------------

def test_hundred_rows_and_a_hundred_and_fifty_arguments_all_reach_main(sandbox):
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("app/bin/myapp")
    rows = [f"r{n}" for n in range(3, 101)]
    write_rows(exe.with_suffix(".vuze"), sandbox.native(home), "Hello", *rows)
    args = [f"a{n}" for n in range(150)]
    # argv[0], 99 rows and 150 arguments: 250 entries.
    assert sandbox.run(exe, *args).out_err_status == (ran("Hello", *rows, *args), "", 0)


@pytest.mark.posix_only  # under Wine argv[0] is the full path that Wine resolved
def test_argv0_of_more_than_a_thousand_characters_leaves_the_jar_list_to_the_real_folder(sandbox, target):
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("app/bin/myapp")
    write_rows(exe.with_suffix(".vuze"), sandbox.native(home), "-cp", "$JARS_PATH$", "Hello")
    (exe.parent / "lib.jar").write_bytes(b"")
    argv0 = "./" * 600 + "myapp"
    assert len(argv0) > 1000
    directory = str(exe.parent)
    class_path = f"{directory}/patch.jar:{directory}/lib.jar"
    result = sandbox.run(argv0, "x", cwd=exe.parent)
    assert result.out_err_status == (
        ran("Hello", "x", options=("-Djava.class.path=.", "-Djava.class.path=" + class_path)), "", 0)


@pytest.mark.posix_only
def test_program_name_comes_from_an_argv0_of_any_length(sandbox):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    result = sandbox.run("./" * 600 + "myapp", "-fullversion", cwd=exe.parent)
    assert result.out_err_status == ("", 'myapp full version "1.4"\n', 0)


@pytest.mark.posix_only
def test_empty_argv0_gives_an_empty_program_name(sandbox):
    # What a POSIX system hands a program started with no arguments at all.
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    env = {k: v for k, v in os.environ.items()
           if k not in ("CLASSPATH", "JDK_ALTERNATE_VM", "_JAVA_LAUNCHER_DEBUG", "JLAUNCH_REGISTRY_FILE")}
    done = subprocess.run(["", "-fullversion"], executable=str(exe), env=env, cwd=sandbox.root,
                          capture_output=True, timeout=60)
    assert (done.stdout, done.stderr, done.returncode) == (b"", b' full version "1.4"\n', 0)


# ---------------------------------------------------------------------------
# Paths of 259 characters in buffers of 260 bytes
# ---------------------------------------------------------------------------

def kit_marker_rel(target):
    return "jre/" + target.marker_rel


@pytest.mark.parametrize("length", [259, 260])
def test_kit_jre_marker_path_at_the_limit(sandbox, target, length):
    # A launcher in kit/bin finds kit/jre by its marker, kit/jre/<marker>;
    # this case's home is then too long for its VM library path.
    sep = target.sep
    tail = sep + kit_marker_rel(target).replace("/", sep)
    kit_rel = sandbox.padded_rel("kit", length - len(tail), "k")
    home = sandbox.make_jre(kit_rel + "/jre")
    exe = sandbox.install_launcher(kit_rel + "/bin/a")
    marker = sandbox.native(sandbox.root / kit_rel) + tail
    assert len(marker) == length
    result = sandbox.run(exe, "Hello")
    if length == 259:
        library = sandbox.native(home / target.vm_dir_rel("server") / target.vm_lib_name)
        assert result.out_err_status == ("", f"Error: no `server' JVM at `{library}'.\n", 4)
    else:
        assert result.out_err_status == ("", sandbox.no_runtime_at_all(exe), 2)


# ---------------------------------------------------------------------------
# jvm.cfg: 279 characters a read, the line feed counted
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("length, warnings", [
    (278, []),
    # The line fills the buffer without its line feed, which then comes as line 2 of its own.
    (279, ["no leading - on line 2", "missing VM type on line 2"]),
])
def test_jvm_cfg_line_at_the_read_limit(sandbox, target, length, warnings):
    line = "-server KNOWN"
    line += "S" * (length - len(line))  # the keyword field KNOWNSSS... still reads as KNOWN
    home = sandbox.make_jre("jre", jvm_cfg=line + "\n-client KNOWN\n")
    exe = sandbox.install_launcher("jre/bin/myapp")
    cfg = sandbox.native(home / target.jvm_cfg_rel)
    stderr = "".join(f"Warning: {warning} of `{cfg}'\n" for warning in warnings)
    assert sandbox.run(exe, "Hello").out_err_status == (ran("Hello"), stderr, 0)


# ---------------------------------------------------------------------------
# Texts that grow as needed
# ---------------------------------------------------------------------------

def test_two_thousand_vm_options_reach_the_vm_in_order(sandbox):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    options = [f"-Dk{n}=v" for n in range(2000)]
    result = sandbox.run(exe, *options, "Hello")
    assert result.out_err_status == (ran("Hello", options=["-Djava.class.path=.", *options]), "", 0)


def test_class_path_variable_of_thirty_thousand_bytes_is_whole(sandbox):
    # Windows keeps an environment value to 32,767 characters.
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    class_path = "c" * 30000
    result = sandbox.run(exe, "Hello", env={"CLASSPATH": class_path})
    assert result.out_err_status == (ran("Hello", options=["-Djava.class.path=" + class_path]), "", 0)


def test_forty_five_vm_types_the_last_one_selected(sandbox):
    cfg = "".join(f"-t{n} KNOWN\n" for n in range(45))
    sandbox.make_jre("jre", jvm_cfg=cfg, vm_types=("t44",))
    exe = sandbox.install_launcher("jre/bin/myapp")
    assert sandbox.run(exe, "-t44", "Hello").out_err_status == (ran("Hello"), "", 0)


# ---------------------------------------------------------------------------
# Non-ASCII texts reach Java as the process received them
# ---------------------------------------------------------------------------

def test_non_ascii_bytes_of_rows_reach_main_as_the_process_reads_them(sandbox):
    # POSIX hands Java the bytes; Windows their characters in the process's
    # code page, UTF-8, where a byte that is no character becomes U+FFFD.
    home = sandbox.make_jre("jre")
    exe = sandbox.install_launcher("app/bin/myapp")
    rows = [b"\xe9t\xe9", b"\x80\x9f\xa0\xff", b"caf\xc3\xa9", b"tab\there\x7f"]
    write_rows(exe.with_suffix(".vuze"), sandbox.native(home), "Hello", *rows)
    args = [row.decode("latin-1") for row in rows]
    assert sandbox.run(exe, env=UTF8_LOCALE).out_err_status == (ran("Hello", *args), "", 0)


def test_non_ascii_arguments_reach_main_as_the_system_passes_them(sandbox, target):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    args = ["\u00e9t\u00e9", "\u00ff\u00a0", "\u20ac"]
    expected = [seen(target, arg) for arg in args]
    assert sandbox.run(exe, "Hello", *args, env=UTF8_LOCALE).out_err_status == (ran("Hello", *expected), "", 0)


@pytest.mark.posix_only  # POSIX hands arguments over as bytes, whatever they are
def test_arbitrary_argument_bytes_reach_main_unchanged(sandbox):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    args = [b"\xff\xfe", b"\x80", b"\xc3(", b"\x01\x1f"]
    expected = [arg.decode("latin-1") for arg in args]
    assert sandbox.run(exe, "Hello", *args).out_err_status == (ran("Hello", *expected), "", 0)


def test_non_ascii_paths_reach_the_vm_unchanged(sandbox, target):
    # The JRE designated in a folder with a non-ASCII name, the launcher and
    # a JAR in others: the JAR list is the class path the VM receives.
    home = sandbox.make_jre("r\u00e9/jre")
    exe = sandbox.install_launcher("\u00e4pp/bin/myapp")
    (exe.parent / "l\u00efb.jar").write_bytes(b"")
    home_row = seen(target, sandbox.native(home)).encode("latin-1")
    write_rows(exe.with_suffix(".vuze"), home_row, "-cp", "$JARS_PATH$", "Hello")
    directory = seen(target, sandbox.native(exe.parent))
    class_path = directory + target.sep + "patch.jar" + target.list_sep + directory + target.sep + seen(target, "l\u00efb.jar")
    result = sandbox.run(exe, env=UTF8_LOCALE)
    assert result.out_err_status == (
        ran("Hello", options=("-Djava.class.path=.", "-Djava.class.path=" + class_path)), "", 0)


@pytest.mark.realvm
def test_non_ascii_texts_reach_a_real_vm_unchanged(sandbox):
    # Under a UTF-8 locale the VM decodes UTF-8: the code points it prints
    # are those of the texts the launcher was given, from the descriptor, the
    # command line and the file system.
    home = sandbox.make_jre("r\u00e9/jre", vm_library="real17")
    exe = sandbox.install_launcher("\u00e4pp/bin/myapp")
    classes = sandbox.root / "kl\u00e4sse"
    classes.mkdir()
    (classes / "PrintVm.class").write_bytes((sandbox.fixtures / "classes" / "PrintVm.class").read_bytes())
    row = "r\u00f6w \u20ac"
    write_rows(exe.with_suffix(".vuze"), str(home).encode(), "-cp", str(classes).encode(), "PrintVm",
               row.encode())
    arg = "\u00e9\u4e2d\U0001f600"
    result = sandbox.run(exe, arg, env=UTF8_LOCALE)

    def points(text):
        return "arg=" + " ".join(f"{ord(c):x}" for c in text) + "\n"

    command = f"PrintVm {row} {arg}".encode().decode("latin-1")
    assert result.out_err_status == (
        f"vm=OpenJDK 64-Bit Server VM\ncommand={command}\n" + points(row) + points(arg), "", 0)
