"""A version requirement in the descriptor's first row: JAVA_HOME and the installers' folders.

The folders are those of the platform: on POSIX usr/lib/jvm, usr/java and
opt/java below the file-system root, which JLAUNCH_FILE_SYSTEM_ROOT moves
into the sandbox; under Wine the vendors' folders below the prefix's own
Program Files ("Program Files (x86)" for the 32-bit launcher) of a Wine
prefix of this file's own, which its fixture empties before and after each
test. Which runtime a launch
chose shows in -X, which prints the Xusage.txt beside the VM library that
was loaded; each fake home's file names the home.
"""
import os
import shutil
from pathlib import Path

import pytest

from testvm_lines import ran, ran_jar, stored_jar

DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}
VENDOR_FOLDERS = ("Java", "Eclipse Adoptium", "Microsoft", "Zulu", "Amazon Corretto", "BellSoft")
REAL_HOMES = {"17": Path("/usr/lib/jvm/java-17-openjdk-amd64"), "25": Path("/usr/lib/jvm/temurin-25-jdk-amd64")}


class Folders:
    """Where the fake installed runtimes go, and the environment that makes the launcher look there."""

    def __init__(self, sandbox):
        self.sandbox = sandbox
        if sandbox.target.is_windows:
            name = "Program Files (x86)" if sandbox.target.name == "win32" else "Program Files"
            self.base = sandbox.registry_prefix / "drive_c" / name
            self.base_text = "C:\\" + name
            self.env = {}
        else:
            self.base = sandbox.root / "fs"
            self.base_text = str(self.base)
            self.env = {"JLAUNCH_FILE_SYSTEM_ROOT": str(self.base)}

    def folder(self, index=0):
        """The host path of the index-th folder of the search."""
        if self.sandbox.target.is_windows:
            return self.base / VENDOR_FOLDERS[index]
        return self.base / ("usr/lib/jvm", "usr/java", "opt/java")[index]

    def native(self, path):
        """The launcher's text for a path below the folders."""
        if not self.sandbox.target.is_windows:
            return str(path)
        return self.base_text + "\\" + str(path.relative_to(self.base)).replace("/", "\\")

    def clear(self):
        if self.sandbox.target.is_windows:
            for vendor in VENDOR_FOLDERS:
                shutil.rmtree(self.base / vendor, ignore_errors=True)


@pytest.fixture
def folders(sandbox):
    box = Folders(sandbox)
    box.clear()
    yield box
    box.clear()


def write_release(home, version):
    (home / "release").write_bytes(f'IMPLEMENTOR="Test"\nJAVA_VERSION="{version}"\n'.encode())


def fake_home(sandbox, path, version, vm_library="testvm"):
    """A runtime home at the host path, with its release file and an Xusage.txt that names it."""
    rel = str(path.relative_to(sandbox.root)) if path.is_relative_to(sandbox.root) else None
    if rel is None:
        # Below the Wine prefix: laid out in the sandbox, then moved there.
        home = sandbox.make_jre("staging/" + path.name, vm_library=vm_library, xusage=f"{path.name}\n".encode())
        path.parent.mkdir(parents=True, exist_ok=True)
        shutil.move(str(home), str(path))
    else:
        sandbox.make_jre(rel, vm_library=vm_library, xusage=f"{path.name}\n".encode())
    if version is not None:
        write_release(path, version)
    return path


def app_with_row(sandbox, first_row, *rows):
    exe = sandbox.install_launcher("app/bin/myapp")
    exe.with_suffix(".vuze").write_bytes("\n".join((first_row,) + rows).encode("latin-1") + b"\n")
    return exe


def usual_homes(sandbox, folders):
    """Runtimes 11, 17 and 21 in the first folder, 1.8 in the second."""
    first, second = folders.folder(0), folders.folder(1)
    return {
        "jdk-11": fake_home(sandbox, first / "jdk-11", "11.0.20"),
        "jdk-17": fake_home(sandbox, first / "jdk-17", "17.0.2"),
        "jdk-21": fake_home(sandbox, first / "jdk-21.0.1", "21.0.1"),
        "jdk8": fake_home(sandbox, second / "jdk8", "1.8.0_392"),
    }


def message(requirement, words, lines):
    considered = "Runtimes considered:\n" + "".join(f"    {line}\n" for line in lines) if lines \
        else "Runtimes considered: none.\n"
    return (f"Error: no Java runtime satisfies the version requirement '{requirement}' ({words}).\n" + considered
            + "Install such a runtime, set JAVA_HOME to its home, or write the full path of a runtime home into "
              "the first row of the descriptor.\n")


# ---- the choice ---------------------------------------------------------------------------------

@pytest.mark.parametrize("requirement, chosen", [
    ("17+", "jdk-21.0.1"), ("17", "jdk-17"), ("11..17", "jdk-17"), ("11", "jdk-11"), ("1.8+", "jdk-21.0.1"),
    ("1.8..11", "jdk-11"), ("8", "jdk8"), ("17.0.2", "jdk-17"), ("17.0.3+", "jdk-21.0.1"), ("11..21", "jdk-21.0.1"),
])
def test_the_newest_runtime_that_satisfies_the_requirement_is_chosen(sandbox, folders, requirement, chosen):
    usual_homes(sandbox, folders)
    exe = app_with_row(sandbox, requirement)
    assert sandbox.run(exe, "-X", env=folders.env).out_err_status == (chosen + "\n", "", 0)


def test_the_chosen_runtime_runs_the_application(sandbox, folders):
    usual_homes(sandbox, folders)
    exe = app_with_row(sandbox, "17+", "Hello")
    assert sandbox.run(exe, "a", env=folders.env).out_err_status == (ran("Hello", "a"), "", 0)


def test_of_equal_versions_the_first_in_the_order_of_search_is_chosen(sandbox, folders):
    fake_home(sandbox, folders.folder(1) / "a-first-by-name", "17.0.2")
    fake_home(sandbox, folders.folder(0) / "z-first-folder", "17.0.2")
    fake_home(sandbox, folders.folder(0) / "b-equal-too", "17.0.2.0")
    exe = app_with_row(sandbox, "17")
    assert sandbox.run(exe, "-X", env=folders.env).out_err_status == ("b-equal-too\n", "", 0)


def test_nothing_satisfies_the_requirement_and_every_candidate_is_listed(sandbox, folders):
    homes = usual_homes(sandbox, folders)
    (folders.folder(0) / "not-a-runtime").mkdir()
    no_release = fake_home(sandbox, folders.folder(2) / "no-release", None)
    exe = app_with_row(sandbox, "22+", "Hello")
    lines = [f"{folders.native(homes['jdk-11'])} (folder): version 11.0.20, too old",
             f"{folders.native(homes['jdk-17'])} (folder): version 17.0.2, too old",
             f"{folders.native(homes['jdk-21'])} (folder): version 21.0.1, too old",
             f"{folders.native(folders.folder(0) / 'not-a-runtime')} (folder): not a runtime home",
             f"{folders.native(homes['jdk8'])} (folder): version 1.8.0_392, too old",
             f"{folders.native(no_release)} (folder): version unknown"]
    assert sandbox.run(exe, env=folders.env).out_err_status == ("", message("22+", "Java 22 or newer", lines), 2)


def test_a_runtime_too_new_for_a_range_is_passed_over(sandbox, folders):
    home = fake_home(sandbox, folders.folder(0) / "jdk-21", "21.0.1")
    exe = app_with_row(sandbox, "11..17")
    assert sandbox.run(exe, env=folders.env).out_err_status == (
        "", message("11..17", "Java 11 to 17", [f"{folders.native(home)} (folder): version 21.0.1, too new"]), 2)


# ---- JAVA_HOME --------------------------------------------------------------------------------------

def test_java_home_wins_when_it_satisfies_the_requirement(sandbox, folders):
    usual_homes(sandbox, folders)
    own = fake_home(sandbox, sandbox.root / "mine" / "jdk-17-own", "17.0.1")
    exe = app_with_row(sandbox, "17+")
    env = {**folders.env, "JAVA_HOME": sandbox.native(own)}
    assert sandbox.run(exe, "-X", env=env).out_err_status == ("jdk-17-own\n", "", 0)


def test_java_home_that_does_not_satisfy_it_is_listed_and_the_search_goes_on(sandbox, folders):
    homes = usual_homes(sandbox, folders)
    own = fake_home(sandbox, sandbox.root / "mine" / "jdk-11-own", "11.0.2")
    env = {**folders.env, "JAVA_HOME": sandbox.native(own)}
    assert sandbox.run(app_with_row(sandbox, "17+"), "-X", env=env).out_err_status == ("jdk-21.0.1\n", "", 0)
    lines = [f"{sandbox.native(own)} (JAVA_HOME): version 11.0.2, too old"]
    lines += [f"{folders.native(homes[name])} (folder): version {version}, too old"
              for name, version in (("jdk-11", "11.0.20"), ("jdk-17", "17.0.2"), ("jdk-21", "21.0.1"),
                                    ("jdk8", "1.8.0_392"))]
    assert sandbox.run(app_with_row(sandbox, "25+"), env=env).out_err_status == (
        "", message("25+", "Java 25 or newer", lines), 2)


def test_java_home_without_runtime_or_release_file(sandbox, folders):
    empty = sandbox.root / "empty"
    empty.mkdir()
    no_release = fake_home(sandbox, sandbox.root / "norelease", None)
    exe = app_with_row(sandbox, "17")
    for home, reason in ((empty, "not a runtime home"), (no_release, "version unknown")):
        result = sandbox.run(exe, env={**folders.env, "JAVA_HOME": sandbox.native(home)})
        assert result.out_err_status == ("", message("17", "Java 17", [f"{sandbox.native(home)} (JAVA_HOME): {reason}"]), 2)


@pytest.mark.posix_only
def test_a_fifo_as_release_file_reads_as_version_unknown_without_waiting(sandbox, folders):
    home = fake_home(sandbox, sandbox.root / "fiforelease", None)
    os.mkfifo(home / "release")
    # No one writes to the FIFO: a read that waited would never end (the run's time-out).
    result = sandbox.run(app_with_row(sandbox, "17"), env={**folders.env, "JAVA_HOME": str(home)}, timeout=30)
    assert result.out_err_status == ("", message("17", "Java 17", [f"{home} (JAVA_HOME): version unknown"]), 2)


# ---- the launcher's own architecture -------------------------------------------------------------

def other_architecture_library(sandbox, home):
    """Replaces the home's VM library by one of the other width: the other Windows build's test
    VM when it is built, else a header that says so (the launcher reads no further)."""
    library = home / sandbox.target.vm_dir_rel("server") / sandbox.target.vm_lib_name
    other = {"win32": "win64", "win64": "win32"}.get(sandbox.target.name)
    built = sandbox.build_dir.parent / other / "testvm" / "jvm.dll" if other else None
    if built is not None and built.exists():
        shutil.copyfile(built, library)
    elif sandbox.target.is_windows:
        machine, magic = (0x8664, 0x20B) if sandbox.target.name == "win32" else (0x14C, 0x10B)
        header = bytearray(0x100)
        header[0:2] = b"MZ"
        header[0x3C:0x40] = (0x80).to_bytes(4, "little")
        header[0x80:0x84] = b"PE\0\0"
        header[0x84:0x86] = machine.to_bytes(2, "little")
        header[0x98:0x9A] = magic.to_bytes(2, "little")
        library.write_bytes(bytes(header))
    else:
        library.write_bytes(b"\x7fELF\x01\x01\x01" + bytes(11) + (3).to_bytes(2, "little") + bytes(44))
    return {"win32": "64-bit Windows (x64)", "win64": "32-bit Windows (x86)", "posix": "32-bit Linux (x86)"}[sandbox.target.name]


def test_a_runtime_of_the_other_architecture_is_passed_over(sandbox, folders):
    older = fake_home(sandbox, folders.folder(0) / "jdk-17", "17.0.2")
    newer = fake_home(sandbox, folders.folder(0) / "jdk-21-other", "21.0.1")
    description = other_architecture_library(sandbox, newer)
    exe = app_with_row(sandbox, "17+")
    assert sandbox.run(exe, "-X", env=folders.env).out_err_status == ("jdk-17\n", "", 0)
    exe = app_with_row(sandbox, "21")
    assert sandbox.run(exe, env=folders.env).out_err_status == ("", message("21", "Java 21", [
        f"{folders.native(older)} (folder): version 17.0.2, too old",
        f"{folders.native(newer)} (folder): version 21.0.1, other architecture ({description})"]), 2)


@pytest.mark.windows_only
def test_a_runtime_in_the_other_builds_program_files_is_only_listed(sandbox, folders):
    # The 32-bit launcher's own folders lie below "Program Files (x86)", the 64-bit one's below "Program Files".
    other_name = "Program Files" if sandbox.target.name == "win32" else "Program Files (x86)"
    other = sandbox.registry_prefix / "drive_c" / other_name / "Java"
    fake_home(sandbox, other / "jdk-21", "21.0.1")
    bits = "64" if sandbox.target.name == "win32" else "32"
    line = f"C:\\{other_name}\\Java\\jdk-21 (folder): version 21.0.1, other architecture: use the {bits}-bit build"
    try:
        assert sandbox.run(app_with_row(sandbox, "17+"), env=folders.env).out_err_status == (
            "", message("17+", "Java 17 or newer", [line]), 2)
        exe = sandbox.install_launcher("plain/bin/myapp")
        assert sandbox.run(exe, env=folders.env).out_err_status == ("", sandbox.no_runtime_at_all(exe, [line]), 2)
    finally:
        shutil.rmtree(other, ignore_errors=True)


# ---- the trace ------------------------------------------------------------------------------------

REGISTRY_KEYS = ("JavaSoft\\Java Runtime Environment", "JavaSoft\\Java Development Kit", "JavaSoft\\JRE",
                 "JavaSoft\\JDK", "Eclipse Adoptium\\JDK", "Eclipse Adoptium\\JRE", "Eclipse Foundation\\JDK",
                 "Eclipse Foundation\\JRE", "AdoptOpenJDK\\JDK", "AdoptOpenJDK\\JRE", "Microsoft\\JDK",
                 "Azul Systems\\Zulu")


def test_the_trace_shows_each_source_each_candidate_and_the_choice(sandbox, folders):
    old = fake_home(sandbox, folders.folder(0) / "jdk-11", "11.0.20")
    fits = fake_home(sandbox, folders.folder(0) / "jdk-17", "17.0.2")
    exe = app_with_row(sandbox, "17+")
    result = sandbox.run(exe, "-X", env={**folders.env, **DEBUG})
    expected = ["Runtime requirement '17+'", "Runtime source JAVA_HOME: not set"]
    expected += [f"Runtime source {root}\\Software\\{key}: absent"
                 for root in ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER") for key in REGISTRY_KEYS]
    folder_count = len(VENDOR_FOLDERS) if sandbox.target.is_windows else 3
    for index in range(folder_count):
        text = folders.native(folders.folder(index))
        if index == 0:
            expected += [f"Runtime source folder {text}: 2 subfolders",
                         f"Runtime candidate {folders.native(old)} (folder): version 11.0.20, too old",
                         f"Runtime candidate {folders.native(fits)} (folder): version 17.0.2, satisfies '17+'"]
        else:
            expected.append(f"Runtime source folder {text}: absent")
    expected += [f"Runtime chosen: {folders.native(fits)}, version 17.0.2", f"JRE path is {folders.native(fits)}"]
    lines = result.stdout.splitlines()
    start = lines.index("Runtime requirement '17+'")
    assert lines[start:start + len(expected)] == expected
    assert lines[-1] == "jdk-17" and (result.stderr, result.status) == ("", 0)


# ---- no requirement stated: the classic lookup, then any installed runtime ----------------------------

FORMS = "write a Java version (17), a least version (17+), a range (11..17) or the path of a runtime home.\n"


@pytest.mark.parametrize("row, chosen", [
    (None, "jdk-21.0.1"), ("1.8", "jdk-21.0.1"), ("1.4.2", "jdk-21.0.1"), ("1.3", "jdk-21.0.1"), ("", "jdk-21.0.1"),
    # Blanks around a requirement form are no part of it; a classic row keeps them, and its meaning.
    ("17 ", "jdk-17"), (" 11..17\t", "jdk-17"), ("1.8 ", "jdk-21.0.1"),
], ids=["no descriptor", "1.8", "1.4.2", "1.3", "empty", "17 blank", "range in blanks", "1.8 blank"])
def test_without_a_requirement_the_newest_installed_runtime_runs(sandbox, folders, row, chosen):
    usual_homes(sandbox, folders)
    exe = sandbox.install_launcher("app/bin/myapp") if row is None else app_with_row(sandbox, row)
    assert sandbox.run(exe, "-X", env=folders.env).out_err_status == (chosen + "\n", "", 0)


def test_java_home_alone_runs(sandbox, folders):
    own = fake_home(sandbox, sandbox.root / "mine" / "jdk-17-own", "17.0.1")
    exe = sandbox.install_launcher("app/bin/myapp")
    env = {**folders.env, "JAVA_HOME": sandbox.native(own)}
    assert sandbox.run(exe, "Hello", env=env).out_err_status == (ran("Hello"), "", 0)


def test_an_appended_jar_alone_runs_on_an_installed_runtime(sandbox, folders):
    usual_homes(sandbox, folders)
    exe = sandbox.install_launcher("app/bin/myapp", append=stored_jar())
    assert sandbox.run(exe, "a", env=folders.env).out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)


def test_early_access_builds_rank_below_releases(sandbox, folders):
    fake_home(sandbox, folders.folder(0) / "jdk-26-ea", "26-ea")
    fake_home(sandbox, folders.folder(0) / "jdk-21", "21.0.1")
    fake_home(sandbox, folders.folder(1) / "jdk-27-ea", "27-ea")
    assert sandbox.run(app_with_row(sandbox, "17+"), "-X", env=folders.env).out_err_status == ("jdk-21\n", "", 0)
    assert sandbox.run(app_with_row(sandbox, "26+"), "-X", env=folders.env).out_err_status == ("jdk-27-ea\n", "", 0)
    env = {**folders.env, "JAVA_HOME": folders.native(folders.folder(0) / "jdk-26-ea")}
    assert sandbox.run(app_with_row(sandbox, "17+"), "-X", env=env).out_err_status == ("jdk-26-ea\n", "", 0)


def test_nothing_installed_gives_the_classic_lines_the_candidates_and_the_hint(sandbox, folders):
    (folders.folder(0) / "not-a-runtime").mkdir(parents=True)
    no_release = fake_home(sandbox, folders.folder(1) / "no-release", None)
    exe = sandbox.install_launcher("app/bin/myapp")
    candidates = [f"{folders.native(folders.folder(0) / 'not-a-runtime')} (folder): not a runtime home",
                  f"{folders.native(no_release)} (folder): version unknown"]
    assert sandbox.run(exe, "Hello", env=folders.env).out_err_status == (
        "", sandbox.no_runtime_at_all(exe, candidates), 2)


@pytest.mark.parametrize("row", ["jdk17", ">=17", "java"])
def test_a_row_of_no_known_form_keeps_the_classic_lookup_and_names_the_forms(sandbox, folders, row):
    usual_homes(sandbox, folders)
    exe = app_with_row(sandbox, row, "Hello")
    classic = sandbox.no_runtime_at_all(exe)
    classic = classic[:classic.index("Runtimes considered")]
    descriptor = sandbox.native(exe.with_suffix(".vuze"))
    assert sandbox.run(exe, env=folders.env).out_err_status == (
        "", classic + f"The first row '{row}' of `{descriptor}' is of no known form: " + FORMS, 2)


@pytest.mark.parametrize("row, form", [
    ("17..11", "17..11"), ("17..", "17.."), ("17.+", "17.+"), ("+17", "+17"), ("11..", "11.."), ("17++", "17++"),
    (" 21..17 ", "21..17"),
])
def test_a_malformed_requirement_is_an_error(sandbox, folders, row, form):
    usual_homes(sandbox, folders)
    exe = app_with_row(sandbox, row, "Hello")
    descriptor = sandbox.native(exe.with_suffix(".vuze"))
    assert sandbox.run(exe, env=folders.env).out_err_status == (
        "", f"Error: the first row '{form}' of `{descriptor}' is no valid version requirement: " + FORMS, 2)


def test_a_runtime_beside_the_launcher_still_comes_first(sandbox, folders):
    usual_homes(sandbox, folders)
    sandbox.make_jre("jre", xusage=b"beside\n")
    exe = sandbox.install_launcher("jre/bin/myapp")
    exe.with_suffix(".vuze").write_bytes(b"17+\n")
    assert sandbox.run(exe, "-X", env=folders.env).out_err_status == ("beside\n", "", 0)


# ---- a runtime bundled beside the launcher ---------------------------------------------------------

@pytest.mark.parametrize("name", ["runtime", "jre"])
@pytest.mark.parametrize("row", [None, "1.3", "17", "11..17"])
def test_a_bundled_runtime_folder_wins_over_every_installed_runtime(sandbox, folders, name, row):
    usual_homes(sandbox, folders)
    own = fake_home(sandbox, sandbox.root / "mine" / "jdk-21-own", "21")
    fake_home(sandbox, sandbox.root / "app" / "bin" / name, "17.0.9")
    exe = sandbox.install_launcher("app/bin/myapp") if row is None else app_with_row(sandbox, row)
    env = {**folders.env, "JAVA_HOME": sandbox.native(own)}
    assert sandbox.run(exe, "-X", env=env).out_err_status == (name + "\n", "", 0)


def test_a_bundled_runtime_that_misses_the_requirement_is_listed_and_passed_over(sandbox, folders):
    bundled = fake_home(sandbox, sandbox.root / "app" / "bin" / "runtime", "11.0.2")
    newest = fake_home(sandbox, folders.folder(0) / "jdk-21", "21.0.1")
    assert sandbox.run(app_with_row(sandbox, "17+"), "-X", env=folders.env).out_err_status == ("jdk-21\n", "", 0)
    assert sandbox.run(app_with_row(sandbox, "25+"), env=folders.env).out_err_status == ("", message(
        "25+", "Java 25 or newer", [f"{sandbox.native(bundled)} (bundled): version 11.0.2, too old",
                                    f"{folders.native(newest)} (folder): version 21.0.1, too old"]), 2)


def test_a_bundled_folder_without_its_marker_is_no_runtime(sandbox, folders):
    (sandbox.root / "app" / "bin" / "runtime").mkdir(parents=True)
    fake_home(sandbox, folders.folder(0) / "jdk-17", "17.0.2")
    exe = sandbox.install_launcher("app/bin/myapp")
    assert sandbox.run(exe, "-X", env=folders.env).out_err_status == ("jdk-17\n", "", 0)


# ---- the machine's own runtimes (POSIX) ---------------------------------------------------------------

def real_version(home):
    for line in (home / "release").read_text().splitlines():
        if line.startswith("JAVA_VERSION="):
            return line.split("=", 1)[1].strip('"')
    raise AssertionError(f"no JAVA_VERSION in {home}/release")


# The file-system root of the machine itself (the harness moves it into the sandbox by default).
MACHINE_ROOT = {"JLAUNCH_FILE_SYSTEM_ROOT": "/"}


@pytest.mark.realvm
def test_a_launcher_copied_alone_into_an_empty_folder_runs_the_newest_runtime(sandbox):
    if not REAL_HOMES["25"].exists():
        pytest.skip("Temurin 25 is not installed")
    exe = sandbox.install_launcher("empty/myapp")
    result = sandbox.run(exe, "-version", env=MACHINE_ROOT)
    assert (result.stdout, result.status) == ("", 0)
    assert result.stderr.startswith('openjdk version "25')


@pytest.mark.realvm
@pytest.mark.parametrize("requirement, version", [("17+", "25"), ("17", "17"), ("11..21", "17")])
def test_the_machine_runtimes_in_usr_lib_jvm(sandbox, requirement, version):
    if not REAL_HOMES["25"].exists():
        pytest.skip("Temurin 25 is not installed")
    exe = app_with_row(sandbox, requirement, "-version")
    result = sandbox.run(exe, env=MACHINE_ROOT)
    assert result.stdout == ""
    assert result.stderr.startswith(f'openjdk version "{version}')
    assert result.status == 0


@pytest.mark.realvm
def test_nothing_on_the_machine_satisfies_26_and_both_runtimes_are_listed(sandbox):
    if not REAL_HOMES["25"].exists():
        pytest.skip("Temurin 25 is not installed")
    exe = app_with_row(sandbox, "26+", "-version")
    result = sandbox.run(exe, env=MACHINE_ROOT)
    assert (result.stdout, result.status) == ("", 2)
    lines = result.stderr.splitlines(keepends=True)
    assert lines[0] == "Error: no Java runtime satisfies the version requirement '26+' (Java 26 or newer).\n"
    assert lines[1] == "Runtimes considered:\n"
    for home in REAL_HOMES.values():
        # Named as first found in byte order: Debian's java-1.17.0-openjdk-amd64 link comes before
        # the folder it leads to, which is then passed over as the same runtime.
        found_as = min((entry for entry in home.parent.iterdir() if entry.is_dir() and entry.samefile(home)),
                       key=lambda entry: os.fsencode(entry.name))
        assert f"    {found_as} (folder): version {real_version(home)}, too old\n" in lines
    assert lines[-1] == message("26+", "Java 26 or newer", []).splitlines(keepends=True)[-1]


# ---- an appended JAR with a descriptor of one row ---------------------------------------------------

def appended_jar_app(sandbox, *rows):
    exe = sandbox.install_launcher("app/bin/myapp", append=stored_jar())
    exe.with_suffix(".vuze").write_bytes("".join(row + "\n" for row in rows).encode("latin-1"))
    return exe


def test_a_one_row_descriptor_gives_the_appended_jar_its_requirement(sandbox, folders):
    usual_homes(sandbox, folders)
    # The older runtimes could not even load their VM library: only a Java 21 can run the JAR.
    for name in ("jdk-11", "jdk-17"):
        library = folders.folder(0) / name / sandbox.target.vm_dir_rel("server") / sandbox.target.vm_lib_name
        library.write_bytes(b"this is not a library\n")
    exe = appended_jar_app(sandbox, "21+")
    assert sandbox.run(exe, "a", env=folders.env).out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)
    result = sandbox.run(exe, "-X", env={**folders.env, **DEBUG})
    assert f"Runtime chosen: {folders.native(folders.folder(0) / 'jdk-21.0.1')}, version 21.0.1\n" in result.stdout


def test_a_one_row_descriptor_may_name_the_appended_jars_home(sandbox):
    home = sandbox.make_jre("runtime")
    exe = appended_jar_app(sandbox, sandbox.native(home))
    assert sandbox.run(exe, "a", "b").out_err_status == (ran_jar(sandbox.native(exe), "a", "b"), "", 0)


def test_a_descriptor_of_more_rows_still_runs_its_rows_beside_an_appended_jar(sandbox, folders):
    usual_homes(sandbox, folders)
    exe = appended_jar_app(sandbox, "17+", "Hello")
    assert sandbox.run(exe, "a", env=folders.env).out_err_status == (ran("Hello", "a"), "", 0)
