"""Descriptor rows embedded in a copy of the launcher, as the pack command embeds them.

Windows: the resource RT_RCDATA "JLAUNCH_ROWS" (language neutral), written
with the system's resource functions (resource_probe set-rows under Wine);
the size stamp is then written anew, as the pack command does after it
rebuilds the resources. POSIX: the 32,768-byte rows block found by its
marker, its length and rows written in place, so the file keeps its size.
"""
import subprocess
import sys
from pathlib import Path

PATCHER = Path(__file__).resolve().parents[2] / "cmake" / "patch_launcher_size.py"
ROWS_MARKER = b"jlaunch:rows\xa5\x5a\xc3\x3c"
ROWS_ROOM = 32768 - len(ROWS_MARKER) - 4


def embed_rows(sandbox, exe, rows):
    """Embeds `rows` (the bytes of a descriptor file) in the launcher copy `exe`."""
    if sandbox.target.is_windows:
        rows_file = exe.with_name(exe.name + ".rows")
        rows_file.write_bytes(rows)
        done = sandbox.probe_resources("set-rows", sandbox.native(exe), sandbox.native(rows_file))
        rows_file.unlink()
        assert done.out_err_status == ("", "", 0), done
        subprocess.run([sys.executable, str(PATCHER), str(exe)], check=True)
        return
    image = bytearray(exe.read_bytes())
    at = image.find(ROWS_MARKER)
    assert at >= 0 and image.find(ROWS_MARKER, at + 1) < 0, "the rows marker occurs exactly once"
    assert len(rows) <= ROWS_ROOM
    block = at + len(ROWS_MARKER)
    image[block:block + 4 + ROWS_ROOM] = len(rows).to_bytes(4, "little") + rows + bytes(ROWS_ROOM - len(rows))
    exe.write_bytes(bytes(image))
