"""An executable with a JAR appended runs itself as a JAR (-jar and its own argv[0]).

It is told apart from the launcher as built by two signs together: its size
differs from the size that the build wrote into it, and the file ends with a
ZIP end-of-central-directory record, as every JAR does. A launcher of
another size without that record (its resources edited, bytes added or cut)
is a plain launcher.
"""
import io
import os
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

from conftest import cmake_cached
from testvm_lines import HELLO_MANIFEST, JARFILE, find, jar_options, ran, ran_jar, stored_jar

MANIFEST = HELLO_MANIFEST
HELLO_JAR = stored_jar()


def beside_jre(sandbox, append=b"", **jre):
    """A launcher in the JRE's bin directory, which finds that JRE by itself."""
    home = sandbox.make_jre("jre", **jre)
    return home, sandbox.install_launcher("jre/bin/myapp", append=append)


def shorten_by_one_byte(path):
    with open(path, "r+b") as file:
        file.truncate(os.path.getsize(path) - 1)


# ---------------------------------------------------------------------------
# The size test
# ---------------------------------------------------------------------------

def test_launcher_as_built_runs_normally(sandbox):
    _, exe = beside_jre(sandbox)
    assert sandbox.run(exe, "Hello", "a").out_err_status == (ran("Hello", "a"), "", 0)


@pytest.mark.parametrize("change", ["one byte more", "one byte less", "a manifest's text", "a JAR and more"])
def test_another_size_without_a_zip_end_runs_as_a_plain_launcher(sandbox, change):
    # Bytes that are not a ZIP's end, as an edit of the launcher's resources
    # leaves them: the size differs, yet the launcher runs the class named.
    appended = {"one byte more": b"x", "one byte less": b"", "a manifest's text": MANIFEST,
                "a JAR and more": HELLO_JAR + b"signature"}[change]
    _, exe = beside_jre(sandbox, append=appended)
    if change == "one byte less":
        shorten_by_one_byte(exe)
    assert sandbox.run(exe, "Hello", "a").out_err_status == (ran("Hello", "a"), "", 0)


@pytest.mark.parametrize("comment", [b"", b"a comment", b"c" * 65535], ids=["no-comment", "comment", "longest-comment"])
def test_appended_jar_runs_its_main_class_with_the_arguments(sandbox, comment):
    _, exe = beside_jre(sandbox, append=stored_jar(comment=comment))
    assert sandbox.run(exe, "a", "b").out_err_status == (ran_jar(sandbox.native(exe), "a", "b"), "", 0)


def test_appended_zip_without_a_manifest_names_no_main_class(sandbox):
    # A ZIP's end makes the launcher run itself as a JAR; what the JAR holds
    # is then the VM's to read.
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr("readme.txt", b"no manifest here")
    _, exe = beside_jre(sandbox, append=buffer.getvalue())
    jar = sandbox.native(exe)
    assert sandbox.run(exe, "Hello", "a").out_err_status == (
        jar_options(jar, ["Hello", "a"]) + find(JARFILE) + "testvm: DestroyJavaVM\n",
        f"Failed to load Main-Class manifest attribute from\n{jar}\n", 1)


def test_appended_jar_takes_more_than_ninety_seven_arguments(sandbox):
    _, exe = beside_jre(sandbox, append=HELLO_JAR)
    args = [f"a{n}" for n in range(150)]
    assert sandbox.run(exe, *args).out_err_status == (ran_jar(sandbox.native(exe), *args), "", 0)


# ---------------------------------------------------------------------------
# With a descriptor
# ---------------------------------------------------------------------------

def test_descriptor_rows_skip_the_size_test(sandbox):
    home, exe = beside_jre(sandbox, append=HELLO_JAR)
    exe.with_suffix(".vuze").write_bytes(f"{sandbox.native(home)}\nHello\nrow\n".encode("latin-1"))
    assert sandbox.run(exe, "a").out_err_status == (ran("Hello", "row", "a"), "", 0)


@pytest.mark.parametrize("text", [b"", b"#only comments\n#here\n"], ids=["empty", "comments-only"])
def test_descriptor_without_rows_leaves_the_size_test_to_decide(sandbox, text):
    _, exe = beside_jre(sandbox, append=HELLO_JAR)
    exe.with_suffix(".vuze").write_bytes(text)
    assert sandbox.run(exe, "a").out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)


# ---------------------------------------------------------------------------
# A real JAR on a real VM
# ---------------------------------------------------------------------------

@pytest.mark.realvm
def test_launcher_and_jar_joined_run_the_jars_main_class(sandbox):
    # cat java hello.jar > app; ./app a b
    _, exe = beside_jre(sandbox, append=(sandbox.fixtures / "hello.jar").read_bytes(), vm_library="real17")
    assert sandbox.run(exe, "a", "b c").out_err_status == ("Hello argc=2\narg[0]=a\narg[1]=b c\n", "", 0)



# ---------------------------------------------------------------------------
# The post-link step that writes the size in
# ---------------------------------------------------------------------------

ROOT = Path(__file__).resolve().parents[2]  # the source tree
PATCHER = ROOT / "cmake" / "patch_launcher_size.py"
CHECK_DIST = ROOT / "tests" / "check_dist.py"
MARKER = b"jlaunch:size\xa5\x5a\xc3\x3c"


def patch(path, *extra):
    return subprocess.run([sys.executable, str(PATCHER), str(path), *extra], capture_output=True, text=True)


@pytest.mark.posix_only
def test_size_stamp_is_written_exactly_and_idempotently(sandbox):
    image = sandbox.root / "image"
    body = b"head" + MARKER + b"\0\0\0\0" + b"tail" * 1000
    image.write_bytes(body)
    assert patch(image, "--check").returncode == 1
    for _ in range(2):
        assert patch(image).returncode == 0
        assert image.read_bytes() == body.replace(MARKER + b"\0\0\0\0", MARKER + len(body).to_bytes(4, "little"))
    assert patch(image, "--check").returncode == 0


@pytest.mark.posix_only
@pytest.mark.parametrize("body, reason", [
    (b"no marker here", "marker not found"),
    (MARKER + b"\0\0\0\0" + MARKER + b"\0\0\0\0", "more than once"),
    (b"xx" + MARKER + b"\0\0", "cut off"),
])
def test_size_stamp_refuses_a_file_without_exactly_one_stamp(sandbox, body, reason):
    image = sandbox.root / "image"
    image.write_bytes(body)
    done = patch(image)
    assert done.returncode == 1
    assert reason in done.stderr
    assert image.read_bytes() == body


# ---------------------------------------------------------------------------
# The release
# ---------------------------------------------------------------------------

@pytest.mark.posix_only
def test_release_zip_carries_the_launchers_as_built(sandbox):
    build = sandbox.posix_build_dir
    version = cmake_cached(build, "CMAKE_PROJECT_VERSION")
    win32, win64 = cmake_cached(build, "JLAUNCH_WIN32_BUILD_DIR"), cmake_cached(build, "JLAUNCH_WIN64_BUILD_DIR")
    if not (win32 and win64):
        pytest.skip("the release needs the two Windows builds")
    done = subprocess.run(["cmake", "--build", str(build), "--target", "dist"],
                          capture_output=True, text=True, timeout=280)
    assert done.returncode == 0, done.stdout + done.stderr
    top = f"jlaunch-{version}/"
    zip_path = build / f"jlaunch-{version}.zip"
    # Every file it must carry (LICENSE included) and no other, each equal to
    # its original, the POSIX programs executable, SHA256SUMS right.
    checked = subprocess.run([sys.executable, str(CHECK_DIST), str(zip_path), str(ROOT), str(build), win32, win64],
                             capture_output=True, text=True)
    assert (checked.stdout, checked.returncode) == (f"{zip_path}: every file present and right\n", 0)
    with zipfile.ZipFile(zip_path) as release:
        files = {name: release.read(name) for name in release.namelist() if not name.endswith("/")}
    assert files[top + "win32/java.exe"] != files[top + "win32/javaw.exe"]
    assert files[top + "LICENSE"] == (ROOT / "LICENSE").read_bytes()
    # The released launcher knows its own size: it runs a class, not itself as a JAR.
    home = sandbox.make_jre("jre")
    exe = home / "bin" / "myapp"
    exe.parent.mkdir(exist_ok=True)
    exe.write_bytes(files[top + "posix/java"])
    exe.chmod(0o755)
    assert sandbox.run(exe, "Hello").out_err_status == (ran("Hello"), "", 0)
