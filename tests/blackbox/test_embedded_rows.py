"""Descriptor rows embedded in the launcher by the pack command.

They are read when no descriptor file is beside the launcher, exactly as a
file's rows are read (format, tokens, limits); a file beside it wins, so an
installed application is reconfigured by dropping one there. The trace says
which was read. The launcher sits in app/bin, where it finds no JRE by
itself: a run that reaches the VM shows that row 1 designated the JRE.
"""
import re
import subprocess

import pytest

from embedded_rows import ROWS_MARKER, ROWS_ROOM, embed_rows
from testvm_lines import ran, ran_jar, stored_jar

DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}
TIMING = r"-?\d+ micro seconds to parse java\.cfg\n"


def packed_app(sandbox, rows, launcher="app/bin/myapp", append=b""):
    """A JRE in a tree of its own, and a launcher with `rows` (a text; {home} is the JRE's) embedded."""
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher(launcher)
    embed_rows(sandbox, exe, rows.format(home=sandbox.native(home)).encode("latin-1"))
    if append:
        with open(exe, "ab") as file:
            file.write(append)
    return home, exe


def test_embedded_rows_are_used_without_a_file_beside(sandbox):
    _, exe = packed_app(sandbox, "#packed\n{home}\nHello\nrow one\n\nrow three")
    assert sandbox.run(exe, "a").out_err_status == (ran("Hello", "row one", "", "row three", "a"), "", 0)


def test_file_beside_wins_over_embedded_rows(sandbox):
    home, exe = packed_app(sandbox, "{home}\nHello\nembedded\n")
    exe.with_suffix(".vuze").write_bytes(f"{sandbox.native(home)}\nHello\nfrom the file\n".encode("latin-1"))
    assert sandbox.run(exe, "a").out_err_status == (ran("Hello", "from the file", "a"), "", 0)


def test_an_empty_file_beside_leaves_no_rows(sandbox):
    # The file is read, and holds none: the launcher runs as a plain one,
    # which finds no JRE beside app/bin.
    _, exe = packed_app(sandbox, "{home}\nHello\nembedded\n")
    exe.with_suffix(".vuze").write_bytes(b"#no rows\n")
    result = sandbox.run(exe, "Hello")
    assert (result.stdout, result.status) == ("", 2)


def test_embedded_rows_expand_their_tokens(sandbox, target):
    _, exe = packed_app(sandbox, "{home}\nHello\n$APP_DIR$\n${{APP_NAME}}-x\n$JARS_PATH$\n")
    folder = sandbox.native(exe.parent)
    jars = folder + target.sep + "patch.jar"
    assert sandbox.run(exe, env={"APP_NAME": "demo"}).out_err_status == (
        ran("Hello", folder, "demo-x", jars), "", 0)


def test_an_unset_variable_names_the_launcher(sandbox):
    _, exe = packed_app(sandbox, "{home}\nHello\n${{NOT_SET_HERE}}\n")
    assert sandbox.run(exe).out_err_status == (
        "", f"Error: environment variable NOT_SET_HERE is not set ({sandbox.native(exe)}, row 3: ${{NOT_SET_HERE}})\n",
        1)


def test_embedded_rows_read_as_a_file_reads(sandbox):
    # CR LF, a 300-character line split at 259, and a Ctrl-Z that ends the text.
    long = "x" * 300
    _, exe = packed_app(sandbox, "{home}\r\nHello\r\n" + long + "\r\nlast\r\n\x1aignored\n")
    assert sandbox.run(exe).out_err_status == (ran("Hello", long[:259], long[259:], "last"), "", 0)


def test_the_hundred_and_first_embedded_row_warns_with_the_launchers_name(sandbox):
    rows = "{home}\nHello\n" + "".join(f"r{n}\n" for n in range(3, 102))
    _, exe = packed_app(sandbox, rows)
    assert sandbox.run(exe).out_err_status == (
        ran("Hello", *[f"r{n}" for n in range(3, 101)]),
        f"Warning: can't read more than 100 entries from\n`{sandbox.native(exe)}'\n", 0)


def test_one_embedded_row_designates_the_runtime_of_an_appended_jar(sandbox):
    _, exe = packed_app(sandbox, "{home}\n", append=stored_jar())
    assert sandbox.run(exe, "a").out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)


# ---------------------------------------------------------------------------
# The trace
# ---------------------------------------------------------------------------

def test_trace_says_the_embedded_rows_were_read(sandbox):
    home, exe = packed_app(sandbox, "{home}\nHello\n")
    result = sandbox.run(exe, env=DEBUG)
    expected = (f"----_JAVA_LAUNCHER_DEBUG----\n"
                f"Reading the descriptor rows embedded in `{sandbox.native(exe)}'\n"
                f"java.cfg[0] = ->{sandbox.native(home)}<-\njava.cfg[1] = ->Hello<-\n")
    assert re.match(re.escape(expected) + TIMING, result.stdout), result.stdout
    assert result.status == 0


def test_trace_says_the_file_was_read_in_their_place(sandbox):
    home, exe = packed_app(sandbox, "{home}\nHello\nembedded\n")
    descriptor = exe.with_suffix(".vuze")
    descriptor.write_bytes(f"{sandbox.native(home)}\nHello\n".encode("latin-1"))
    result = sandbox.run(exe, env=DEBUG)
    expected = (f"----_JAVA_LAUNCHER_DEBUG----\n"
                f"java.cfg[0] = ->{sandbox.native(home)}<-\njava.cfg[1] = ->Hello<-\n")
    overridden = f"`{sandbox.native(descriptor)}' is read in place of the descriptor rows embedded in the launcher\n"
    assert re.match(re.escape(expected) + TIMING + re.escape(overridden) + "JRE path is ", result.stdout), \
        result.stdout
    assert result.status == 0


def test_trace_of_a_file_without_embedded_rows_is_unchanged(sandbox):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/bin/myapp")
    exe.with_suffix(".vuze").write_bytes(f"{sandbox.native(home)}\nHello\n".encode("latin-1"))
    result = sandbox.run(exe, env=DEBUG)
    assert re.match(re.escape(f"----_JAVA_LAUNCHER_DEBUG----\njava.cfg[0] = ->{sandbox.native(home)}<-\n"
                              "java.cfg[1] = ->Hello<-\n") + TIMING + "JRE path is ", result.stdout), result.stdout
    assert "embedded" not in result.stdout


# ---------------------------------------------------------------------------
# The POSIX rows block
# ---------------------------------------------------------------------------

@pytest.mark.posix_only
def test_rows_block_is_found_once_and_survives_strip(sandbox):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/bin/myapp")
    subprocess.run(["strip", str(exe)], check=True)
    image = exe.read_bytes()
    at = image.find(ROWS_MARKER)
    assert at >= 0 and image.find(ROWS_MARKER, at + 1) < 0
    assert image[at + len(ROWS_MARKER):at + len(ROWS_MARKER) + 4 + ROWS_ROOM] == bytes(4 + ROWS_ROOM)
    size = len(image)
    embed_rows(sandbox, exe, f"{sandbox.native(home)}\nHello\n".encode())
    assert exe.stat().st_size == size
    assert sandbox.run(exe, "a").out_err_status == (ran("Hello", "a"), "", 0)


@pytest.mark.posix_only
def test_a_full_rows_block_is_read_to_its_last_byte(sandbox):
    # 32,744 bytes: the JRE and the class, comment lines, and a last row
    # without a line feed whose last byte is the block's.
    home = sandbox.make_jre("runtimes/jre")
    head = f"{sandbox.native(home)}\nHello\n"
    last = "the last row"
    filler = ROWS_ROOM - len(head) - len(last)
    comments = "#" + "c" * 198 + "\n"
    count, rest = divmod(filler, len(comments))
    if rest < 2:
        count, rest = count - 1, rest + len(comments)
    text = head + comments * count + "#" + "c" * (rest - 2) + "\n" + last
    assert len(text) == ROWS_ROOM
    exe = sandbox.install_launcher("app/bin/myapp")
    embed_rows(sandbox, exe, text.encode())
    assert sandbox.run(exe).out_err_status == (ran("Hello", last), "", 0)
