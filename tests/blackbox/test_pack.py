"""jlaunch-pack: an application executable made from a launcher of this project.

The pack command writes a new file: the launcher with its resources rebuilt
(Windows: icon, version information, manifest, embedded rows) or its rows
array filled (POSIX), its size stamp updated, and the JAR appended. Its
output is read back by tools that are not ours: icoutils' wrestool, Wine's
version and resource functions (resource_probe), osslsigncode, which signs
and verifies it, and the real VMs, which run the appended JAR as packed and
as signed, ZIP64 JARs included.

Most runs use the POSIX pack command, which a build machine runs for every
target; the Windows builds' own pack command runs under Wine where it shows
that it writes the same bytes and the same messages.
"""
import io
import re
import shutil
import struct
import subprocess
import zipfile
from pathlib import Path

import pytest

from authenticode import certificate_table, make_certificate, sign
from conftest import Result
from embedded_rows import ROWS_MARKER, ROWS_ROOM
from testvm_lines import ran, ran_jar, stored_jar

ROOT = Path(__file__).resolve().parents[2]
HELLO_JAR = stored_jar()
REAL_JDKS = {"real17": Path("/usr/lib/jvm/java-17-openjdk-amd64"), "real25": Path("/usr/lib/jvm/temurin-25-jdk-amd64")}


def pack(sandbox, *args):
    """The POSIX pack command, run in the sandbox (texts given as str, bytes that are no UTF-8 as surrogate escapes)."""
    arguments = [str(arg).encode("utf-8", "surrogateescape") for arg in args]
    done = subprocess.run([str(sandbox.posix_build_dir / "jlaunch-pack"), *arguments], cwd=sandbox.root,
                          capture_output=True, timeout=120)
    return Result(done.stdout.decode("utf-8"), done.stderr.decode("utf-8"), done.returncode)


def pack_native(sandbox, *args):
    """The target's own pack command: under Wine for the Windows builds, given native paths."""
    if not sandbox.target.is_windows:
        return pack(sandbox, *args)
    args = [sandbox.native(arg) if isinstance(arg, Path) else arg for arg in args]
    result = sandbox.run(sandbox.build_dir / "jlaunch-pack.exe", *args)
    return Result(result.stdout.encode("latin-1").decode("utf-8"), result.stderr.encode("latin-1").decode("utf-8"),
                  result.status)


def exe_name(sandbox, stem):
    return stem + sandbox.target.exe_suffix


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))
    return path


def png(side, extra=b"IDAT-and-IEND"):
    """A PNG image's bytes as far as the pack command reads them: signature and IHDR."""
    return (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
            + b"\0\0\0\0" + extra)


def ico(*sides):
    """An .ico file of 32-bit bitmap images, laid out as icon editors write it."""
    images = []
    for side in sides:
        header = struct.pack("<IiiHHIIiiII", 40, side, side * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        images.append(header + bytes([side % 251]) * (side * side * 4) + b"\0" * (side * ((side + 31) // 32) * 4))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for side, image in zip(sides, images):
        directory += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def zip64_jar(sandbox, hello):
    """hello.jar with 70,000 more entries: a ZIP64 JAR, as Python's zipfile writes it."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(hello) as source, zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        for info in source.infolist():
            archive.writestr(info, source.read(info))
        for n in range(70000):
            archive.writestr(f"pad/{n // 1000}/{n}.txt", b"")
    data = buffer.getvalue()
    assert data[data.rfind(b"PK\x05\x06") - 20:][:4] == b"PK\x06\x07", "a ZIP64 locator before the end record"
    return write(sandbox.root / "big.jar", data)


# ---------------------------------------------------------------------------
# The command line
# ---------------------------------------------------------------------------

def test_help_lists_every_option(sandbox):
    done = pack_native(sandbox, "--help")
    assert (done.stderr, done.status) == ("", 0)
    assert done.stdout.startswith("Usage: jlaunch-pack --launcher <file> --out <file> [options]\n")
    for option in ["--launcher", "--out", "--jar <app.jar>", "--rows <descriptor file>", "--row <text>",
                   "--icon <file.ico|image.png>", "--product-name", "--file-description", "--company", "--copyright",
                   "--version <n[.n[.n[.n]]]>", "--execution-level asInvoker|highestAvailable|requireAdministrator",
                   "--dpi-aware, --no-dpi-aware", "@<file>", "--help"]:
        assert option in done.stdout


def test_packed_jar_runs_and_the_inputs_stay_as_they_were(sandbox):
    home = sandbox.make_jre("jre")
    jar = write(sandbox.root / "app.jar", HELLO_JAR)
    launcher_bytes = sandbox.launcher_binary.read_bytes()
    exe = home / "bin" / exe_name(sandbox, "myapp")
    exe.parent.mkdir(exist_ok=True)
    assert pack_native(sandbox, "--launcher", sandbox.launcher_binary, "--out", exe, "--jar", jar).out_err_status \
        == ("", "", 0)
    assert sandbox.launcher_binary.read_bytes() == launcher_bytes
    assert jar.read_bytes() == HELLO_JAR
    assert exe.read_bytes().endswith(HELLO_JAR)
    assert sandbox.run(exe, "a", "b c").out_err_status == (ran_jar(sandbox.native(exe), "a", "b c"), "", 0)


def test_argument_file_gives_what_the_command_line_gives(sandbox):
    jar = write(sandbox.root / "my app.jar", HELLO_JAR)
    out_a, out_b = sandbox.root / "a" / exe_name(sandbox, "MyApp"), sandbox.root / "b" / exe_name(sandbox, "MyApp")
    out_a.parent.mkdir()
    out_b.parent.mkdir()
    windows_only = ["--product-name", "My App", "--version", "2.5"] if sandbox.target.is_windows else []
    assert pack(sandbox, "--launcher", sandbox.launcher_binary, "--out", out_a, "--jar", jar,
                *windows_only).status == 0
    write(sandbox.root / "pack.txt",
          "# the pack file of MyApp\n"
          f"--launcher {sandbox.launcher_binary}\n"
          f"--out={out_b}\n"
          f"--jar \"{jar}\"\n"
          + ("--product-name 'My App' --version 2.5\n" if sandbox.target.is_windows else ""))
    assert pack(sandbox, "@pack.txt").out_err_status == ("", "", 0)
    assert out_b.read_bytes() == out_a.read_bytes()


@pytest.mark.windows_only
def test_the_releases_example_pack_file_packs_an_application(sandbox):
    shutil.copyfile(ROOT / "release" / "examples" / "myapp.pack", sandbox.root / "myapp.pack")
    icon = write(sandbox.root / "src" / "main" / "packaging" / "myapp.ico", ico(16, 32))
    jar = write(sandbox.root / "myapp.jar", HELLO_JAR)
    exe = sandbox.root / "MyApp.exe"
    assert pack(sandbox, "@myapp.pack", "--launcher", sandbox.windowed_launcher_binary, "--jar", jar,
                "--out", exe).out_err_status == ("", "", 0)
    assert extracted_icon(exe) == icon.read_bytes()
    assert sandbox.probe_resources("version", sandbox.native(exe)).stdout.splitlines()[4] == "ProductName=My App"


# ---------------------------------------------------------------------------
# Embedded rows
# ---------------------------------------------------------------------------

def test_packed_rows_are_used_a_file_beside_wins_and_the_trace_says_which(sandbox):
    home = sandbox.make_jre("runtimes/jre")
    rows = write(sandbox.root / "myapp.vuze", f"# the packed rows\n{sandbox.native(home)}\nHello")
    exe = sandbox.root / "app" / "bin" / exe_name(sandbox, "myapp")
    exe.parent.mkdir(parents=True)
    assert pack(sandbox, "--launcher", sandbox.launcher_binary, "--out", exe, "--rows", rows,
                "--row", "$APP_DIR$", "--row", "last row").out_err_status == ("", "", 0)
    assert sandbox.run(exe, "a").out_err_status == (ran("Hello", sandbox.native(exe.parent), "last row", "a"), "", 0)
    traced = sandbox.run(exe, "a", env={"_JAVA_LAUNCHER_DEBUG": "1"})
    assert traced.stdout.startswith("----_JAVA_LAUNCHER_DEBUG----\n"
                                    f"Reading the descriptor rows embedded in `{sandbox.native(exe)}'\n")
    exe.with_suffix(".vuze").write_bytes(f"{sandbox.native(home)}\nHello\nfrom the file\n".encode("latin-1"))
    assert sandbox.run(exe, "a").out_err_status == (ran("Hello", "from the file", "a"), "", 0)


@pytest.mark.posix_only
def test_posix_rows_fill_the_rows_block_to_its_last_byte(sandbox):
    rows = b"r" * 32744
    exe = sandbox.root / "myapp"
    assert pack(sandbox, "--launcher", sandbox.launcher_binary, "--out", exe,
                "--rows", write(sandbox.root / "rows.vuze", rows)).out_err_status == ("", "", 0)
    image, built = exe.read_bytes(), sandbox.launcher_binary.read_bytes()
    assert len(image) == len(built)
    at = image.find(ROWS_MARKER) + len(ROWS_MARKER)
    assert image[at:at + 4 + len(rows) + 4] == len(rows).to_bytes(4, "little") + rows + b"\0" * 4
    end = at + 4 + ROWS_ROOM
    assert image[:at] == built[:at] and image[end:] == built[end:]


# ---------------------------------------------------------------------------
# Bad input: a message, status 1, no output file
# ---------------------------------------------------------------------------

BAD_INPUTS = {
    # name: (the arguments, the message after "jlaunch-pack: "); "..." stands for
    # --launcher {root}/own (a copy of the launcher) --out {out} (in an empty folder)
    "missing launcher": (["--launcher", "{root}/missing", "--out", "{out}"], "cannot read the launcher {root}/missing: no such file"),
    "launcher that is no launcher": (["--launcher", "{root}/notes.txt", "--out", "{out}"],
                                     "{root}/notes.txt is not a launcher of this project (it has no size stamp)"),
    "launcher that carries a JAR": (["--launcher", "{root}/joined", "--out", "{out}"],
                                    "{root}/joined is not a launcher of this project as built (its size stamp does not"
                                    " match its size: it was changed after its build, or it carries a JAR already)"),
    "missing JAR": (["...", "--jar", "{root}/missing.jar"], "cannot read the JAR {root}/missing.jar: no such file"),
    "JAR that is no ZIP": (["...", "--jar", "{root}/notes.txt"], "{root}/notes.txt is not a JAR (no ZIP end record at its end)"),
    "missing rows file": (["...", "--rows", "{root}/missing.vuze"], "cannot read the rows file {root}/missing.vuze: no such file"),
    "row of two lines": (["...", "--row", "a\nb"], "--row takes one row: a line feed or carriage return cannot be part of it"),
    "unknown option": (["...", "--colour", "red"], "unknown option --colour (jlaunch-pack --help lists the options)"),
    "stray argument": (["...", "app.jar"], "unexpected argument app.jar (jlaunch-pack --help lists the options)"),
    "option without its value": (["...", "--jar"], "--jar needs a value"),
    "out given twice": (["...", "--out", "{root}/other"], "--out is given twice"),
    "out over the launcher": (["--launcher", "{root}/own", "--out", "{root}/own"],
                              "--out {root}/own names an input file, which the pack command never changes"),
    "missing output folder": (["--launcher", "{root}/own", "--out", "{root}/nowhere/MyApp"],
                              "cannot write {root}/nowhere/MyApp: its folder does not exist"),
    "missing argument file": (["@{root}/missing.txt"], "cannot read the argument file {root}/missing.txt: no such file"),
    "argument file ending in a quote": (["@{root}/open-quote.txt"],
                                        "the argument file {root}/open-quote.txt ends inside a quote"),
    "both DPI choices": (["...", "--dpi-aware", "--no-dpi-aware"], "--dpi-aware and --no-dpi-aware exclude each other"),
    "unknown execution level": (["...", "--execution-level", "root"],
                                "--execution-level root: expected asInvoker, highestAvailable or requireAdministrator"),
}
WINDOWS_BAD_INPUTS = {
    "icon that is no icon": (["...", "--icon", "{root}/notes.txt"], "{root}/notes.txt: not an icon (an .ico file or a PNG image)"),
    "missing icon": (["...", "--icon", "{root}/missing.ico"], "cannot read the icon {root}/missing.ico: no such file"),
    "PNG too large": (["...", "--icon", "{root}/huge.png"],
                      "{root}/huge.png: a PNG image of 512x512 pixels; an icon image has at most 256 pixels a side"),
    "version of five numbers": (["...", "--version", "1.2.3.4.5"],
                                "--version 1.2.3.4.5: expected one to four numbers from 0 to 65535, separated by dots"),
    "version number too large": (["...", "--version", "1.65536"],
                                 "--version 1.65536: expected one to four numbers from 0 to 65535, separated by dots"),
    "version that is no number": (["...", "--version", "1.x"],
                                  "--version 1.x: expected one to four numbers from 0 to 65535, separated by dots"),
    "text that is no UTF-8": (["...", "--company", "\udcff"], "CompanyName is not valid UTF-8"),
}
POSIX_BAD_INPUTS = {
    "icon for the POSIX launcher": (["...", "--icon", "{root}/icon.ico"],
                                    "--icon applies to Windows launchers only; {root}/own is a POSIX launcher,"
                                    " which has no resources"),
    "rows that do not fit": (["...", "--rows", "{root}/big.vuze"],
                             "the rows take 32745 bytes; the POSIX launcher holds at most 32744"),
    "version for the POSIX launcher": (["...", "--version", "1.0"],
                                       "--version applies to Windows launchers only; {root}/own is a POSIX launcher,"
                                       " which has no resources"),
}


def bad_input_cases():
    cases = [pytest.param(name, *case, id=name) for name, case in BAD_INPUTS.items()]
    cases += [pytest.param(name, *case, id=name, marks=pytest.mark.windows_only)
              for name, case in WINDOWS_BAD_INPUTS.items()]
    cases += [pytest.param(name, *case, id=name, marks=pytest.mark.posix_only) for name, case in POSIX_BAD_INPUTS.items()]
    return cases


def lay_out_bad_inputs(sandbox):
    root = sandbox.root
    own = root / "own"
    shutil.copyfile(sandbox.launcher_binary, own)
    write(root / "notes.txt", "not a launcher, a JAR or an icon\n")
    write(root / "joined", sandbox.launcher_binary.read_bytes() + HELLO_JAR)
    write(root / "open-quote.txt", "--jar 'app.jar")
    write(root / "icon.ico", ico(16))
    write(root / "huge.png", png(512))
    write(root / "big.vuze", "r" * 32745)
    return own


@pytest.mark.parametrize("name, extra, message", bad_input_cases())
def test_bad_input_gets_its_message_status_1_and_no_output_file(sandbox, name, extra, message):
    own = lay_out_bad_inputs(sandbox)
    root = str(sandbox.root)
    out = sandbox.root / "out" / exe_name(sandbox, "MyApp")
    out.parent.mkdir()
    args = []
    for arg in extra:
        args += ["--launcher", str(own), "--out", str(out)] if arg == "..." else [arg.format(root=root, out=out)]
    inputs = {path: path.read_bytes() for path in sandbox.root.iterdir() if path.is_file()}
    done = pack(sandbox, *args)
    assert done.out_err_status == ("", f"jlaunch-pack: {message.format(root=root, out=out)}\n", 1)
    assert list(out.parent.iterdir()) == []
    assert {path: path.read_bytes() for path in inputs} == inputs


@pytest.mark.windows_only
def test_windows_pack_command_gives_the_same_message_and_bytes(sandbox):
    own = lay_out_bad_inputs(sandbox)
    out = sandbox.root / "out" / "MyApp.exe"
    out.parent.mkdir()
    done = pack_native(sandbox, "--launcher", own, "--out", out, "--icon", sandbox.root / "notes.txt")
    assert done.out_err_status == ("", f"jlaunch-pack: {sandbox.native(sandbox.root / 'notes.txt')}:"
                                       " not an icon (an .ico file or a PNG image)\n", 1)
    assert list(out.parent.iterdir()) == []

    jar = write(sandbox.root / "app.jar", HELLO_JAR)
    rows = write(sandbox.root / "app.vuze", "C:\\jre\n-Dfrom=file")
    args = ["--jar", jar, "--rows", rows, "--row", "Main", "--icon", sandbox.root / "icon.ico",
            "--icon", write(sandbox.root / "big.png", png(256)), "--product-name", "Mÿ App", "--version", "3.1.4",
            "--company", "ACME", "--execution-level", "highestAvailable", "--dpi-aware"]
    by_wine = sandbox.root / "wine" / "MyApp.exe"
    by_posix = sandbox.root / "posix" / "MyApp.exe"
    by_wine.parent.mkdir()
    by_posix.parent.mkdir()
    assert pack_native(sandbox, "--launcher", own, "--out", by_wine, *args).out_err_status == ("", "", 0)
    assert pack(sandbox, "--launcher", own, "--out", by_posix, *args).out_err_status == ("", "", 0)
    assert by_wine.read_bytes() == by_posix.read_bytes()


# ---------------------------------------------------------------------------
# Windows resources, read by tools that are not ours
# ---------------------------------------------------------------------------

def wrestool(*args):
    done = subprocess.run(["wrestool", *map(str, args)], capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout


def pe_checksum(data):
    """The PE checksum of a file: its 16-bit words summed with the carries folded in (its
    own field counted as zero), plus its length."""
    field = struct.unpack_from("<I", data, 60)[0] + 24 + 64
    padded = data[:field] + b"\0\0\0\0" + data[field + 4:] + b"\0" * (len(data) % 2)
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return ((total & 0xFFFF) + (total >> 16)) + len(data)


def extracted_icon(exe):
    """Icon group 1 as wrestool makes an .ico of it. wrestool 0.32 writes as many bytes
    after the icon as the group resource holds (6 + 14 a image), from wherever they lie
    in the file, for the launcher as built as well: those are cut off."""
    data = wrestool("-x", "-t14", "-n1", exe)
    count = struct.unpack_from("<H", data, 4)[0]
    return data[:len(data) - (6 + 14 * count)]


def packed_windows(sandbox, *args, windowed=False, name="MyApp.exe"):
    out = sandbox.root / "app" / name
    out.parent.mkdir(exist_ok=True)
    launcher = sandbox.windowed_launcher_binary if windowed else sandbox.launcher_binary
    assert pack(sandbox, "--launcher", launcher, "--out", out, *args).out_err_status == ("", "", 0)
    return out


@pytest.mark.windows_only
def test_wrestool_reads_the_icon_the_version_and_the_rows_as_given(sandbox):
    icon = write(sandbox.root / "app.ico", ico(16, 32, 48))
    rows = "C:\\jre\n-Dapp.home=$APP_DIR$\n"
    exe = packed_windows(sandbox, "--icon", icon, "--row", "C:\\jre", "--row", "-Dapp.home=$APP_DIR$",
                         "--version", "4.3.2.1", "--product-name", "MyApp")
    listing = wrestool("-l", exe).decode()
    resources = re.findall(r"--type=(\S+) --name=(\S+) --language=(\S+)", listing)
    assert sorted(resources) == sorted([("3", "1", "0"), ("3", "2", "0"), ("3", "3", "0"), ("14", "1", "0"),
                                        ("16", "1", "0"), ("24", "1", "0"), ("10", "'JLAUNCH_ROWS'", "0")])
    assert extracted_icon(exe) == icon.read_bytes()
    assert wrestool("-x", "--raw", "-t10", "-nJLAUNCH_ROWS", exe) == rows.encode()
    version = wrestool("-x", "--raw", "-t16", exe)
    assert struct.unpack_from("<IIIIII", version, version.find(b"\xbd\x04\xef\xfe"))[2:6] == (
        0x40003, 0x20001, 0x40003, 0x20001)
    assert "MyApp".encode("utf-16-le") in version and "MyApp.exe".encode("utf-16-le") in version
    data = exe.read_bytes()
    assert struct.unpack_from("<I", data, struct.unpack_from("<I", data, 60)[0] + 24 + 64)[0] == pe_checksum(data)


@pytest.mark.windows_only
def test_png_icon_is_one_image_of_the_icon_group(sandbox):
    image = png(256)
    exe = packed_windows(sandbox, "--icon", write(sandbox.root / "app.png", image))
    assert extracted_icon(exe) == struct.pack("<HHHBBBBHHII", 0, 1, 1, 0, 0, 0, 0, 1, 32, len(image), 22) + image
    assert sandbox.probe_resources("icons", sandbox.native(exe)).out_err_status == (
        f"256x256 32 bits, {len(image)} bytes, image 1 present\n", "", 0)


def version_lines(version, strings, name):
    fields = {"ProductVersion": version, "FileVersion": version, "InternalName": name.rsplit(".", 1)[0],
              "OriginalFilename": name, **strings}
    four = ".".join((version.split(".") + ["0"] * 4)[:4])
    lines = [f"FILEVERSION={four}", f"PRODUCTVERSION={four}", "FILETYPE=1", "Translation=0409 04b0"]
    for field in ["ProductName", "ProductVersion", "FileVersion", "FileDescription", "InternalName",
                  "OriginalFilename", "CompanyName", "LegalCopyright"]:
        lines.append(f"{field}={fields[field]}" if field in fields else f"{field} is missing")
    return "".join(line + "\n" for line in lines)


@pytest.mark.windows_only
@pytest.mark.parametrize("args, version, strings", [
    ([], "0.0.0.0", {}),
    (["--version", "7"], "7", {}),
    (["--version", "1.2.3.4", "--product-name", "My Äpp ☕", "--file-description", "Does things",
      "--company", "ACME Ltd.", "--copyright", "© 2026 ACME"], "1.2.3.4",
     {"ProductName": "My Äpp ☕", "FileDescription": "Does things", "CompanyName": "ACME Ltd.",
      "LegalCopyright": "© 2026 ACME"}),
], ids=["defaults", "one-number", "every-field"])
def test_version_api_reads_every_field(sandbox, args, version, strings):
    exe = packed_windows(sandbox, *args, name="My Tool.v2.exe")
    done = sandbox.probe_resources("version", sandbox.native(exe), "CompanyName", "LegalCopyright")
    assert done.out_err_status == (version_lines(version, strings, "My Tool.v2.exe"), "", 0)


PER_MONITOR = ('<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>\n'
               '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor'
               '</dpiAwareness>\n')


@pytest.mark.windows_only
@pytest.mark.parametrize("windowed, args, level, aware", [
    (False, [], "asInvoker", False),
    (True, [], "asInvoker", True),
    (False, ["--dpi-aware", "--execution-level", "requireAdministrator"], "requireAdministrator", True),
    (True, ["--no-dpi-aware", "--execution-level", "highestAvailable"], "highestAvailable", False),
], ids=["console-default", "windowed-default", "console-aware-admin", "windowed-unaware-highest"])
def test_manifest_carries_the_execution_level_and_the_dpi_awareness(sandbox, windowed, args, level, aware):
    launcher = sandbox.windowed_launcher_binary if windowed else sandbox.launcher_binary
    before = sandbox.probe_resources("manifest", sandbox.native(launcher)).stdout
    exe = packed_windows(sandbox, *args, windowed=windowed)
    after = sandbox.probe_resources("manifest", sandbox.native(exe))
    assert after.status == 0
    assert f'<requestedExecutionLevel level="{level}" uiAccess="false"/>' in after.stdout
    assert (PER_MONITOR in after.stdout) == aware
    # Everything else of the launcher's manifest stays: the code page, the supported systems.
    expected = before.replace('level="asInvoker"', f'level="{level}"').replace(PER_MONITOR, "")
    if aware:
        expected = expected.replace("</windowsSettings>", PER_MONITOR + "</windowsSettings>")
    assert after.stdout == expected


# ---------------------------------------------------------------------------
# Signing, and the real VMs
# ---------------------------------------------------------------------------

@pytest.mark.windows_only
def test_signed_packed_executable_verifies_and_runs_its_jar(sandbox):
    jar = write(sandbox.root / "app.jar", HELLO_JAR)
    unsigned = sandbox.root / "unsigned.exe"
    assert pack(sandbox, "--launcher", sandbox.launcher_binary, "--out", unsigned, "--jar", jar,
                "--product-name", "MyApp", "--icon", write(sandbox.root / "app.ico", ico(16))).status == 0
    signed_file = sign(make_certificate(sandbox.root), unsigned, sandbox.make_jre("jre") / "bin" / "MyApp.exe")
    signed = signed_file.read_bytes()
    # The certificate table follows the JAR, after at most 7 bytes that align it.
    table, size = certificate_table(signed_file)
    size_unsigned = unsigned.stat().st_size
    assert signed[:size_unsigned - len(HELLO_JAR)].count(b"jlaunch:size") == 1
    assert signed[size_unsigned - len(HELLO_JAR):size_unsigned] == HELLO_JAR
    assert table == (size_unsigned + 7) // 8 * 8 and table + size == len(signed)
    # Beside its JRE it runs the JAR that the signature covers.
    assert sandbox.run(signed_file, "a").out_err_status == (ran_jar(sandbox.native(signed_file), "a"), "", 0)


def real_vm_beside(sandbox, vm):
    """The POSIX launcher in the bin folder of a JRE whose VM is the real one."""
    if not REAL_JDKS[vm].exists():
        pytest.skip(f"{REAL_JDKS[vm]} is not installed")
    sandbox.make_jre("jre", vm_library=vm)
    return sandbox.install_launcher("jre/bin/java")


HELLO_OUTPUT = "Hello argc=2\narg[0]=a\narg[1]=b c\n"


@pytest.mark.realvm
@pytest.mark.posix_only
@pytest.mark.parametrize("vm", ["real17", "real25"])
@pytest.mark.parametrize("jar_kind", ["jar", "zip64"])
def test_real_vm_runs_the_jar_of_a_signed_packed_windows_executable(sandbox, vm, jar_kind):
    java = real_vm_beside(sandbox, vm)
    hello = sandbox.fixtures / "hello.jar"
    jar = hello if jar_kind == "jar" else zip64_jar(sandbox, hello)
    unsigned = sandbox.root / "unsigned.exe"
    assert pack(sandbox, "--launcher", sandbox.windows_launcher("win64"), "--out", unsigned, "--jar", jar).status == 0
    assert sandbox.run(java, "-jar", unsigned, "a", "b c").out_err_status == (HELLO_OUTPUT, "", 0)
    signed = sign(make_certificate(sandbox.root), unsigned, sandbox.root / "signed.exe")
    assert sandbox.run(java, "-jar", signed, "a", "b c").out_err_status == (HELLO_OUTPUT, "", 0)


@pytest.mark.realvm
@pytest.mark.posix_only
@pytest.mark.parametrize("vm", ["real17", "real25"])
def test_zip64_jar_appended_to_the_posix_launcher_runs_on_a_real_vm(sandbox, vm):
    real_vm_beside(sandbox, vm)
    jar = zip64_jar(sandbox, sandbox.fixtures / "hello.jar")
    exe = sandbox.root / "jre" / "bin" / "myapp"
    assert pack(sandbox, "--launcher", sandbox.launcher_binary, "--out", exe, "--jar", jar).out_err_status \
        == ("", "", 0)
    assert sandbox.run(exe, "a", "b c").out_err_status == (HELLO_OUTPUT, "", 0)
    # What was appended is still a ZIP of every entry for other readers too.
    with zipfile.ZipFile(exe) as archive:
        assert len(archive.namelist()) == len(zipfile.ZipFile(jar).namelist())
