"""The .vuze descriptor beside the launcher: its first row designates the JRE,
its other rows are arguments placed before the command line's.

The launcher sits in app/bin, where no JRE is found beside it, and the JRE in
a tree of its own that only the descriptor's first row leads to; so every
case that runs at all shows that row 1 was taken as the JRE home.
"""
import errno
import os
import re
import subprocess
from pathlib import Path

import pytest

from testvm_lines import created, ran

MANIFEST = b"Manifest-Version: 1.0\nMain-Class: Hello\n"
DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}
TIMING = r"-?\d+ micro seconds to parse java\.cfg\n"


def app_tree(sandbox, launcher="app/bin/myapp", **jre):
    """A JRE in its own tree and the launcher where it finds none by itself."""
    home = sandbox.make_jre("runtimes/jre", **jre)
    exe = sandbox.install_launcher(launcher)
    return home, exe


def write_descriptor(path, text, newline="\n"):
    path.write_bytes(text.replace("\n", newline).encode("latin-1"))
    return path


def descriptor_of(exe):
    """The file name's extension replaced, or ".vuze" added: myapp.exe and myapp give myapp.vuze."""
    return exe.with_suffix(".vuze")


# ---------------------------------------------------------------------------
# Rows as arguments
# ---------------------------------------------------------------------------

def test_jar_rows_come_before_the_command_line(sandbox):
    home, exe = app_tree(sandbox)
    (exe.parent / "myprogram.jar").write_bytes(MANIFEST)
    write_descriptor(descriptor_of(exe), f"{sandbox.native(home)}\n-jar\nmyprogram.jar\n")
    result = sandbox.run(exe, "a", "b", cwd=exe.parent)
    assert result.status == 0, result
    options = created("-Djava.class.path=.", "-Djava.class.path=myprogram.jar",
                      "-Dsun.java.command=myprogram.jar a b")
    assert result.stdout.startswith(options)
    assert result.stdout.endswith("testvm: main Hello argc=2\ntestvm: arg[0]=a\ntestvm: arg[1]=b\n"
                                  "testvm: DetachCurrentThread\ntestvm: DestroyJavaVM\n")
    assert result.stderr == ""


def test_jars_path_row_becomes_the_class_path(sandbox, target):
    home, exe = app_tree(sandbox)
    write_descriptor(descriptor_of(exe), f"{sandbox.native(home)}\n-cp\n$JARS_PATH$\napp.Main\n")
    directory = sandbox.native(exe.parent)
    jars = directory + target.sep + "patch.jar"
    assert sandbox.run(exe).out_err_status == (
        ran("app.Main", options=["-Djava.class.path=.", "-Djava.class.path=" + jars,
                                 "-Dsun.java.command=app.Main"]), "", 0)


def test_designation_alone_leaves_the_command_line(sandbox):
    home, exe = app_tree(sandbox)
    write_descriptor(descriptor_of(exe), f"{sandbox.native(home)}\n")
    assert sandbox.run(exe, "Hello", "x").out_err_status == (ran("Hello", "x"), "", 0)


LONG = "x" * 300
EXACT = "y" * 259


@pytest.mark.parametrize("body, args", [
    ("#one\nr1\n#two\nr2\n", ["r1", "r2"]),
    (" #blank first\n\t#tab first\n", [" #blank first", "\t#tab first"]),
    ("\nr1\n\n", ["", "r1", ""]),
    (" a b \n-jar app.jar\n", [" a b ", "-jar app.jar"]),
    (LONG + "\n", [LONG[:259], LONG[259:]]),
    (EXACT + "\nz\n", [EXACT, "", "z"]),
    (EXACT + "#rest of the line\nz\n", [EXACT, "z"]),
    ("x$JARS_PATH$\n$jars_path$\n$JARS_PATH$ \n", ["x$JARS_PATH$", "$jars_path$", "$JARS_PATH$ "]),
    ("last line without line feed", ["last line without line feed"]),
], ids=["comments", "blank-before-hash", "blank-lines", "blanks-kept", "300-chars", "259-chars",
        "split-piece-comment", "jars-path-lookalikes", "no-final-line-feed"])
def test_each_row_is_one_argument_as_written(sandbox, body, args):
    home, exe = app_tree(sandbox)
    write_descriptor(descriptor_of(exe), f"{sandbox.native(home)}\nHello\n{body}")
    assert sandbox.run(exe, "cmd").out_err_status == (ran("Hello", *args, "cmd"), "", 0)


def test_crlf_descriptor_reads_like_lf(sandbox):
    home, exe = app_tree(sandbox)
    write_descriptor(descriptor_of(exe), f"#c\n{sandbox.native(home)}\nHello\nr1\n\nr2\n", newline="\r\n")
    assert sandbox.run(exe).out_err_status == (ran("Hello", "r1", "", "r2"), "", 0)


# ---------------------------------------------------------------------------
# The row limit
# ---------------------------------------------------------------------------

def hundred_rows(sandbox, home):
    """Row 1 the JRE, row 2 the class, rows 3 to 100 the arguments r3..r100."""
    return f"{sandbox.native(home)}\nHello\n" + "".join(f"r{n}\n" for n in range(3, 101))


def test_hundred_and_first_row_warns_once_and_is_dropped(sandbox):
    home, exe = app_tree(sandbox)
    descriptor = write_descriptor(descriptor_of(exe), hundred_rows(sandbox, home) + "#c\nr101\nr102\n")
    result = sandbox.run(exe, "cmd")
    args = [f"r{n}" for n in range(3, 101)] + ["cmd"]
    assert result.out_err_status == (
        ran("Hello", *args),
        f"Warning: can't read more than 100 entries from\n`{sandbox.native(descriptor)}'\n", 0)


def test_comments_after_the_hundredth_row_draw_no_warning(sandbox):
    home, exe = app_tree(sandbox)
    write_descriptor(descriptor_of(exe), hundred_rows(sandbox, home) + "#c\n#d\n")
    args = [f"r{n}" for n in range(3, 101)]
    assert sandbox.run(exe).out_err_status == (ran("Hello", *args), "", 0)


# ---------------------------------------------------------------------------
# Which file is the descriptor
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("files, chosen", [
    ({"myapp.vuze": "short"}, "short"),
    ({"myapp.vuze": "short", "myappw.vuze": "full"}, "full"),
    ({"myappw.vuze": "full"}, "full"),
])
def test_descriptor_named_after_the_launcher_or_one_character_less(sandbox, files, chosen):
    home, exe = app_tree(sandbox, launcher="app/bin/myappw")
    for name, which in files.items():
        write_descriptor(exe.parent / name, f"{sandbox.native(home)}\nHello\n{which}\n")
    assert sandbox.run(exe).out_err_status == (ran("Hello", chosen), "", 0)


def test_no_other_name_is_tried(sandbox):
    home = sandbox.make_jre("app")  # the launcher in app/bin finds this JRE by itself
    exe = sandbox.install_launcher("app/bin/myapp")
    for name in ("mya.vuze", "myapp.exe.vuze", "myapp.cfg", "java.vuze"):
        write_descriptor(exe.parent / name, f"{sandbox.native(home)}\nHello\nwrong\n")
    assert sandbox.run(exe, "Hello").out_err_status == (ran("Hello"), "", 0)


def test_dot_in_a_directory_name_is_not_an_extension(sandbox):
    home, exe = app_tree(sandbox, launcher="my.apps/bin/myapp")
    write_descriptor(exe.parent / "myapp.vuze", f"{sandbox.native(home)}\nHello\nfound\n")
    assert sandbox.run(exe).out_err_status == (ran("Hello", "found"), "", 0)


def test_only_the_last_dot_of_the_file_name_goes(sandbox, target):
    home, exe = app_tree(sandbox, launcher="app/bin/my.app")
    # my.app.exe on Windows reads my.app.vuze; my.app on POSIX reads my.vuze.
    name = "my.app.vuze" if target.is_windows else "my.vuze"
    write_descriptor(exe.parent / name, f"{sandbox.native(home)}\nHello\nfound\n")
    assert sandbox.run(exe).out_err_status == (ran("Hello", "found"), "", 0)


@pytest.mark.parametrize("text", ["", "#only a comment\n#and another\n"], ids=["empty", "comments-only"])
def test_descriptor_without_rows_counts_as_none(sandbox, text):
    sandbox.make_jre("app")
    exe = sandbox.install_launcher("app/bin/myapp")
    write_descriptor(descriptor_of(exe), text)
    assert sandbox.run(exe, "Hello", "a").out_err_status == (ran("Hello", "a"), "", 0)


# ---------------------------------------------------------------------------
# Trace output
# ---------------------------------------------------------------------------

def test_trace_echoes_rows_numbered_by_row_then_the_timing(sandbox):
    home, exe = app_tree(sandbox)
    native_home = sandbox.native(home)
    write_descriptor(descriptor_of(exe), f"#c\n{native_home}\n#c\nHello\n\n#c\nr1\n")
    result = sandbox.run(exe, env=DEBUG)
    echo = (f"java.cfg[0] = ->{native_home}<-\n"
            "java.cfg[1] = ->Hello<-\n"
            "java.cfg[2] = -><-\n"
            "java.cfg[3] = ->r1<-\n")
    assert re.match(re.escape("----_JAVA_LAUNCHER_DEBUG----\n" + echo) + TIMING, result.stdout), result.stdout
    assert result.stdout.count("java.cfg[") == 4
    assert result.stdout.count("micro seconds to parse java.cfg") == 1
    assert (result.stderr, result.status) == ("", 0)


def test_trace_without_descriptor_prints_no_descriptor_lines(sandbox):
    sandbox.make_jre("app")
    exe = sandbox.install_launcher("app/bin/myapp")
    result = sandbox.run(exe, "Hello", env=DEBUG)
    assert result.status == 0
    assert "java.cfg[" not in result.stdout
    assert "micro seconds to parse java.cfg" not in result.stdout


# ---------------------------------------------------------------------------
# A real VM
# ---------------------------------------------------------------------------

@pytest.mark.realvm
def test_descriptor_runs_a_class_from_a_jar_beside_the_launcher(sandbox):
    home, exe = app_tree(sandbox, vm_library="real17")
    (exe.parent / "hello.jar").write_bytes((sandbox.fixtures / "hello.jar").read_bytes())
    write_descriptor(descriptor_of(exe), f"{home}\n-cp\n$JARS_PATH$\nHello\nfrom the descriptor\n")
    assert sandbox.run(exe, "a", "b").out_err_status == (
        "Hello argc=3\narg[0]=from the descriptor\narg[1]=a\narg[2]=b\n", "", 0)


@pytest.mark.realvm
def test_the_bundled_sample_runs(sandbox):
    script = Path(__file__).resolve().parents[2] / "sample" / "run-sample.sh"
    done = subprocess.run([str(script), str(sandbox.posix_build_dir), str(sandbox.root / "sample")],
                          capture_output=True, text=True, timeout=300)
    assert done.stderr == ""
    assert done.returncode == 0
    assert done.stdout.endswith(
        "Hello from the jlaunch sample, run by Java 17.\n"
        "The words came from words.jar, found through $JARS_PATH$.\n"
        "Arguments: [first, second argument]\n")


@pytest.mark.parametrize("body, args", [
    ("r1\nr2\n\x1ar3\n", ["r1", "r2"]),
    ("r1\nr\x1a2\nr3\n", ["r1", "r"]),
    ("r1\r\n\x1a", ["r1"]),
], ids=["after-a-row", "inside-a-row", "last-byte"])
def test_ctrl_z_ends_the_descriptor_on_every_build(sandbox, body, args):
    # Windows text mode stops at a 0x1A byte; every build reads a descriptor so.
    home, exe = app_tree(sandbox)
    write_descriptor(descriptor_of(exe), f"{sandbox.native(home)}\nHello\n{body}")
    assert sandbox.run(exe, "cmd").out_err_status == (ran("Hello", *args, "cmd"), "", 0)


# ---------------------------------------------------------------------------
# Descriptors that are there but cannot be read, and rows with a NUL byte
# ---------------------------------------------------------------------------

def unreadable(sandbox, path, reason):
    return f"Warning: could not read `{sandbox.native(path)}': {reason}\n"


def make_unreadable(path, kind):
    """Something named like a descriptor that is not a file one can read."""
    if kind == "directory":
        path.mkdir()
    elif kind == "fifo":
        os.mkfifo(path)  # no one writes to it: an open that waited would never end
    elif kind == "symlink loop":
        path.symlink_to(path.name)
    elif kind == "no permission":
        path.write_bytes(b"never read\n")
        path.chmod(0)
    else:
        raise ValueError(kind)


NOT_REGULAR = "not a regular file"
UNREADABLE_KINDS = [
    ("directory", NOT_REGULAR),
    pytest.param("fifo", NOT_REGULAR, marks=pytest.mark.posix_only),
    pytest.param("symlink loop", os.strerror(errno.ELOOP), marks=pytest.mark.posix_only),
    pytest.param("no permission", os.strerror(errno.EACCES), marks=[
        pytest.mark.posix_only,
        pytest.mark.skipif(os.geteuid() == 0, reason="permissions do not bind root")]),
]


@pytest.mark.parametrize("kind, reason", UNREADABLE_KINDS)
def test_unreadable_descriptor_warns_then_the_shorter_name_is_read(sandbox, kind, reason):
    home, exe = app_tree(sandbox, launcher="app/bin/myappw")
    make_unreadable(exe.parent / "myappw.vuze", kind)
    write_descriptor(exe.parent / "myapp.vuze", f"{sandbox.native(home)}\nHello\nshort\n")
    result = sandbox.run(exe, timeout=30)
    assert result.out_err_status == (
        ran("Hello", "short"), unreadable(sandbox, exe.parent / "myappw.vuze", reason), 0)


@pytest.mark.parametrize("kind, reason", UNREADABLE_KINDS)
def test_unreadable_descriptor_alone_warns_and_counts_as_none(sandbox, kind, reason):
    home = sandbox.make_jre("app")  # the launcher in app/bin finds this JRE by itself
    exe = sandbox.install_launcher("app/bin/myapp")
    make_unreadable(descriptor_of(exe), kind)
    result = sandbox.run(exe, "Hello", timeout=30)
    assert result.out_err_status == (ran("Hello"), unreadable(sandbox, descriptor_of(exe), reason), 0)


def test_nul_byte_in_a_row_warns_with_the_row_number_and_keeps_the_row_up_to_it(sandbox):
    home, exe = app_tree(sandbox)
    path = descriptor_of(exe)
    # Rows 1 to 5 (the comment is no row); rows 3 and 5 hold NUL bytes, row 5 two of them.
    path.write_bytes(f"{sandbox.native(home)}\nHello\n#a comment\x00\nab\x00cd\nplain\n\x00x\x00y\n".encode())
    result = sandbox.run(exe)
    name = sandbox.native(path)
    assert result.out_err_status == (
        ran("Hello", "ab", "plain", ""),
        f"Warning: NUL byte in row 3 of `{name}'; the row ends there\n"
        f"Warning: NUL byte in row 5 of `{name}'; the row ends there\n", 0)


# ---------------------------------------------------------------------------
# Descriptors saved with a byte order mark, or as UTF-16
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("encoding", ["utf-8-sig", "utf-16-le-bom", "utf-16-be-bom"])
def test_a_descriptor_with_a_byte_order_mark_reads_as_its_text(sandbox, encoding):
    # PowerShell's `>` writes UTF-16 little-endian with its mark and CR LF line ends.
    home, exe = app_tree(sandbox)
    text = f"{sandbox.native(home)}\r\n-Dname=\u00e9t\u00e9\r\nHello\r\n"
    if encoding == "utf-8-sig":
        data = text.encode("utf-8-sig")
    else:
        codec = "utf-16-le" if encoding == "utf-16-le-bom" else "utf-16-be"
        data = "\ufeff".encode(codec) + text.encode(codec)
    descriptor_of(exe).write_bytes(data)
    # The row reaches the VM in UTF-8: the code page of the manifest on Windows, UTF-8 on POSIX.
    name = "\u00e9t\u00e9".encode("utf-8").decode("latin-1")
    options = ["-Djava.class.path=.", f"-Dname={name}", "-Dsun.java.command=Hello a"]
    assert sandbox.run(exe, "a").out_err_status == (ran("Hello", "a", options=options), "", 0)
