"""The start cache (--jlaunch-start-cache): the runtime's own class archive,
made by the first start and used by the later ones.

With the test-double VM, on every build: the archive options for each
runtime version (the JRE's release file says which), the archive's name,
the cleanup of older archives, the cache folder of each platform, and the
cases that get no archive. The double writes small files with a real
archive's first bytes where a real VM writes its archive. With real VMs on
POSIX (OpenJDK 17, Temurin 25 where installed): the archive is made and
used, and a launch with it prints and ends exactly as one without it, even
when the archive is damaged, the JAR changes, the folder cannot be made or
two first starts run at once.
"""
import re
import subprocess
import time
import zipfile
from pathlib import Path

import pytest

ARCHIVE_NAME = re.compile(r"^([0-9a-f]{16})-([0-9a-f]{16})-([0-9a-f]+)\.(jsa|aot)$")
REAL_JDKS = {"real17": Path("/usr/lib/jvm/java-17-openjdk-amd64"),
             "real25": Path("/usr/lib/jvm/temurin-25-jdk-amd64")}


# ---- helpers ----------------------------------------------------------------

def vm_options(stdout):
    """The option strings that the test-double VM was created with."""
    return re.findall(r"^testvm: option\[\d+\]=(.*)$", stdout, re.M)


def archives(folder):
    """The finished archives in the cache folder, as (application, key) by file name, checked whole."""
    found = {}
    for path in sorted(folder.iterdir()) if folder.exists() else []:
        match = ARCHIVE_NAME.match(path.name)
        assert match, f"{path.name} is no finished archive"
        assert path.stat().st_size == int(match.group(3), 16), f"{path.name} is not of the size its name records"
        found[path.name] = (match.group(1), match.group(2))
    return found


def assert_uses_archive(sandbox, command, archive):
    """A traced run of `command` (the launcher and its arguments) uses `archive` and refuses none."""
    traced = sandbox.run(*command, env={"_JAVA_LAUNCHER_DEBUG": "1"})
    assert f"Start cache: uses {archive}\n" in traced.stdout
    assert "Start cache: refused" not in traced.stdout


def wait_for_one_archive(folder, timeout=60):
    """Waits until the folder holds one finished archive and nothing else (the
    detached process that makes an AOT cache runs on after the launch)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        names = [p.name for p in folder.iterdir()] if folder.exists() else []
        if len(names) == 1 and ARCHIVE_NAME.match(names[0]):
            return archives(folder)
        time.sleep(0.1)
    raise AssertionError(f"no single archive in {folder}: {names}")


def app_jar(sandbox, name="app.jar"):
    path = sandbox.root / name
    path.write_bytes(b"PK\x05\x06" + b"\x00" * 18)  # an empty ZIP: the double reads no JAR
    return path


def double_tree(sandbox, java_version):
    """A JRE of the test-double VM whose release file names that version, and the launcher in it."""
    if sandbox.target.is_windows:
        pytest.skip("the Windows executables leave the start cache out for now (kStartCacheBuilt, platform/platform.h)")
    home = sandbox.make_jre("jre")
    (home / "release").write_text(f'JAVA_VERSION="{java_version}"\n')
    return sandbox.install_launcher("jre/bin/myapp")


def silencing(scheme, target):
    """The options that keep the runtime's archive messages off the application's streams."""
    aot = scheme == "aot"
    options = ["-Xlog:aot*=off,cds*=off" if aot else "-Xlog:cds*=off"]
    if not target.is_windows:  # only there can the launcher filter what the VM prints
        options += ["-Xlog:aot*=warning,cds*=warning:stderr:tags" if aot else "-Xlog:cds*=warning:stderr:tags",
                    "vfprintf"]
    return options


# ---- the test-double VM, every build ------------------------------------------

STEM = r"[0-9a-f]{16}-[0-9a-f]{16}"


@pytest.mark.parametrize("java_version, first, later, scheme", [
    ("11.0.2", [], [], None),
    ("17.0.2", [rf"-XX:ArchiveClassesAtExit=(?P<folder>.+)[\\/]{STEM}\.[0-9a-f]+\.tmp"],
     [rf"-XX:SharedArchiveFile=(?P<folder>.+)[\\/]{STEM}-[0-9a-f]+\.jsa"], "jsa"),
    ("21.0.1", ["-XX:\\+AutoCreateSharedArchive", rf"-XX:SharedArchiveFile=(?P<folder>.+)[\\/]{STEM}\.[0-9a-f]+\.tmp"],
     ["-XX:\\+AutoCreateSharedArchive", rf"-XX:SharedArchiveFile=(?P<folder>.+)[\\/]{STEM}-[0-9a-f]+\.jsa"], "jsa"),
    ("25", ["-XX:AOTMode=record", rf"-XX:AOTConfiguration=(?P<folder>.+)[\\/]{STEM}\.[0-9a-f]+\.aotconf"],
     [rf"-XX:AOTCache=(?P<folder>.+)[\\/]{STEM}-[0-9a-f]+\.aot"], "aot"),
])
def test_the_archive_options_follow_the_runtime_version(sandbox, target, java_version, first, later, scheme):
    exe = double_tree(sandbox, java_version)
    jar = app_jar(sandbox)
    folder = sandbox.root / "cache"
    runs = []
    for expected in (first, later):
        result = sandbox.run(exe, f"--jlaunch-start-cache={sandbox.native(folder)}", "-cp", jar.name, "Hello")
        assert (result.stderr, result.status) == ("", 0)
        options = vm_options(result.stdout)
        assert options[:3] == ["-Djava.class.path=.", "-Djava.class.path=app.jar", "-Dsun.java.command=Hello"]
        added = options[3:]
        if scheme is None:
            assert added == []
            continue
        assert added[len(expected):] == silencing(scheme, target)
        for pattern, option in zip(expected, added):
            match = re.fullmatch(pattern, option)
            assert match, (pattern, option)
            if "folder" in match.groupdict():
                assert match.group("folder") == sandbox.native(folder)
        runs.append(result.stdout)
        if scheme == "aot":
            wait_for_one_archive(folder)
    if scheme is None:
        assert not folder.exists()
    else:
        [(name, _)] = archives(folder).items()
        assert name.endswith("." + scheme)
        assert f"={sandbox.native(folder / name)}" in runs[1]


def test_a_changed_jar_gets_a_new_archive_and_the_older_one_goes(sandbox):
    exe = double_tree(sandbox, "17.0.2")
    jar = app_jar(sandbox)
    folder = sandbox.root / "cache"
    option = f"--jlaunch-start-cache={sandbox.native(folder)}"
    assert sandbox.run(exe, option, "-cp", jar.name, "Hello").status == 0
    [(application, key)] = archives(folder).values()
    jar.write_bytes(jar.read_bytes() + b"changed")
    result = sandbox.run(exe, option, "-cp", jar.name, "Hello")
    assert any(o.startswith("-XX:ArchiveClassesAtExit=") for o in vm_options(result.stdout))
    [(new_application, new_key)] = archives(folder).values()
    assert (new_application, new_key != key) == (application, True)


def test_another_class_path_is_another_application_and_both_archives_stay(sandbox):
    exe = double_tree(sandbox, "17.0.2")
    first, second = app_jar(sandbox, "one.jar"), app_jar(sandbox, "two.jar")
    folder = sandbox.root / "cache"
    for jar in (first, second):
        assert sandbox.run(exe, f"--jlaunch-start-cache={sandbox.native(folder)}", "-cp", jar.name, "Hello").status == 0
    assert len({application for application, _ in archives(folder).values()}) == 2


def test_a_damaged_archive_is_refused_before_the_vm_and_made_again(sandbox, target):
    exe = double_tree(sandbox, "17.0.2")
    jar = app_jar(sandbox)
    folder = sandbox.root / "cache"
    option = f"--jlaunch-start-cache={sandbox.native(folder)}"
    sandbox.run(exe, option, "-cp", jar.name, "Hello")
    [name] = archives(folder)
    archive = folder / name
    archive.chmod(0o644)
    archive.write_bytes(archive.read_bytes()[:-3])
    result = sandbox.run(exe, option, "-cp", jar.name, "Hello", env={"_JAVA_LAUNCHER_DEBUG": "1"})
    assert f"Start cache: refused {sandbox.native(archive)}: damaged (its size or its header is not the one " \
           "it was made with)\n" in result.stdout
    assert any(o.startswith("-XX:ArchiveClassesAtExit=") for o in vm_options(result.stdout))
    assert (result.stderr, result.status) == ("", 0)
    assert list(archives(folder)) == [name]


@pytest.mark.parametrize("options, env, decider", [
    (["-Xshare:off"], {}, "-Xshare:off"),
    (["-XX:SharedArchiveFile=mine.jsa"], {}, "-XX:SharedArchiveFile=mine.jsa"),
    (["-XX:AOTCache=mine.aot"], {}, "-XX:AOTCache=mine.aot"),
    (["-Xlog:cds=info"], {}, "-Xlog:cds=info"),
    ([], {"JAVA_TOOL_OPTIONS": "-Xmx64m -Xshare:auto"}, "JAVA_TOOL_OPTIONS"),
])
def test_the_users_own_sharing_option_wins(sandbox, options, env, decider):
    exe = double_tree(sandbox, "25")
    jar = app_jar(sandbox)
    folder = sandbox.root / "cache"
    result = sandbox.run(exe, f"--jlaunch-start-cache={sandbox.native(folder)}", *options, "-cp", jar.name, "Hello",
                         env={"_JAVA_LAUNCHER_DEBUG": "1", **env})
    assert f"Start cache: no archive: the user's own {decider} decides\n" in result.stdout
    assert vm_options(result.stdout)[1:-1] == options + ["-Djava.class.path=app.jar"]
    assert result.status == 0
    assert not folder.exists()


def test_a_folder_on_the_class_path_or_a_folder_that_cannot_be_made_gives_no_archive(sandbox):
    exe = double_tree(sandbox, "17.0.2")
    jar = app_jar(sandbox)
    (sandbox.root / "classes").mkdir()
    blocker = sandbox.root / "a-file"
    blocker.write_text("")
    for folder, class_path, reason in [
        (sandbox.root / "cache", "classes", f"the class path holds the folder classes"),
        (blocker / "cache", jar.name, f"the folder {sandbox.native(blocker / 'cache')} cannot be made"),
    ]:
        result = sandbox.run(exe, f"--jlaunch-start-cache={sandbox.native(folder)}", "-cp", class_path, "Hello",
                             env={"_JAVA_LAUNCHER_DEBUG": "1"})
        assert f"Start cache: no archive: {reason}\n" in result.stdout
        assert vm_options(result.stdout)[-1] == "-Dsun.java.command=Hello"
        assert (result.stderr, result.status) == ("", 0)
        assert not (sandbox.root / "cache").exists()


def test_the_default_folder_is_the_users_cache_folder(sandbox, target):
    exe = double_tree(sandbox, "17.0.2")
    jar = app_jar(sandbox)
    local = sandbox.root / "user"
    if target.is_windows:
        # Wine sets LOCALAPPDATA itself, to the user's folder in its prefix,
        # which other runs share: only this application's archive is removed.
        users = sandbox.wine_root / "base" / "drive_c" / "users"
        [user] = [p for p in users.iterdir() if p.name != "Public"]
        cases = [({}, user / "AppData" / "Local" / "jlaunch" / "cache",
                  f"C:\\users\\{user.name}\\AppData\\Local\\jlaunch\\cache")]
    else:
        cases = [({"XDG_CACHE_HOME": str(local / "xdg"), "HOME": str(local)}, local / "xdg" / "jlaunch", None),
                 ({"XDG_CACHE_HOME": "relative", "HOME": str(local)}, local / ".cache" / "jlaunch", None)]
    for env, folder, named in cases:
        result = sandbox.run(exe, "--jlaunch-start-cache", "-cp", jar.name, "Hello",
                             env={"_JAVA_LAUNCHER_DEBUG": "1", **env})
        assert (result.stderr, result.status) == ("", 0)
        made = re.search(r"^Start cache: made (.*)$", result.stdout, re.M).group(1)
        try:
            assert made.rpartition(target.sep)[0] == (named or str(folder))
            assert (folder / made.rpartition(target.sep)[2]).is_file()
        finally:
            if target.is_windows:
                (folder / made.rpartition(target.sep)[2]).unlink(missing_ok=True)
                for empty in (folder, folder.parent):
                    try:
                        empty.rmdir()
                    except OSError:
                        pass  # another run's archive is still there


def test_the_windows_executables_take_the_option_and_add_nothing(sandbox, target):
    if not target.is_windows:
        pytest.skip("the POSIX launcher has the start cache")
    sandbox.make_jre("jre")
    (sandbox.root / "jre" / "release").write_text('JAVA_VERSION="17.0.2"\n')
    exe = sandbox.install_launcher("jre/bin/myapp")
    jar = app_jar(sandbox)
    folder = sandbox.root / "cache"
    result = sandbox.run(exe, f"--jlaunch-start-cache={sandbox.native(folder)}", "-cp", jar.name, "Hello",
                         env={"_JAVA_LAUNCHER_DEBUG": "1"})
    assert "Start cache: no archive: this build has no start cache\n" in result.stdout
    assert vm_options(result.stdout) == ["-Djava.class.path=.", "-Djava.class.path=app.jar", "-Dsun.java.command=Hello"]
    assert (result.stderr, result.status) == ("", 0)
    assert not folder.exists()


# ---- real VMs on POSIX -------------------------------------------------------

def real_tree(sandbox, target, vm):
    """The launcher with a descriptor that names the real JDK, and the application's JAR."""
    if target.is_windows:
        pytest.skip("real VMs run on POSIX only")
    if not (REAL_JDKS[vm] / "release").exists():
        pytest.skip(f"{REAL_JDKS[vm]} is not installed")
    exe = sandbox.install_launcher("app/myapp")
    exe.with_suffix(".vuze").write_text(f"{REAL_JDKS[vm]}\n")
    jar = sandbox.root / "app" / "hello.jar"
    jar.write_bytes((sandbox.fixtures / "hello.jar").read_bytes())
    return exe, jar


REAL_VMS = pytest.mark.parametrize("vm", sorted(REAL_JDKS))


@pytest.mark.realvm
@REAL_VMS
def test_real_vm_first_run_makes_one_archive_and_later_runs_use_it(sandbox, target, vm):
    exe, jar = real_tree(sandbox, target, vm)
    folder = sandbox.root / "cache"
    args = ["-cp", str(jar), "Hello", "x"]
    option = f"--jlaunch-start-cache={folder}"
    plain = sandbox.run(exe, *args)
    assert plain.out_err_status == ("Hello argc=1\narg[0]=x\n", "", 0)
    assert sandbox.run(exe, option, *args).out_err_status == plain.out_err_status
    [name] = wait_for_one_archive(folder)
    assert_uses_archive(sandbox, [exe, option, *args], folder / name)
    assert sandbox.run(exe, option, *args).out_err_status == plain.out_err_status
    assert list(archives(folder)) == [name]


@pytest.mark.realvm
@REAL_VMS
def test_real_vm_a_run_that_ends_with_an_exception_prints_only_the_exception(sandbox, target, vm):
    exe, jar = real_tree(sandbox, target, vm)
    folder = sandbox.root / "cache"
    args = ["-cp", str(jar), "NoSuchClass"]
    plain = sandbox.run(exe, *args)
    assert (plain.stdout, plain.status) == ("", 1)
    assert plain.stderr.startswith('Exception in thread "main" java.lang.NoClassDefFoundError: NoSuchClass\n')
    assert sandbox.run(exe, f"--jlaunch-start-cache={folder}", *args).out_err_status == plain.out_err_status
    wait_for_one_archive(folder)


@pytest.mark.realvm
@REAL_VMS
def test_real_vm_a_changed_jar_gets_a_new_archive_without_a_warning(sandbox, target, vm):
    exe, jar = real_tree(sandbox, target, vm)
    folder = sandbox.root / "cache"
    args = [f"--jlaunch-start-cache={folder}", "-cp", str(jar), "Hello"]
    sandbox.run(exe, *args)
    [(application, key)] = wait_for_one_archive(folder).values()
    with zipfile.ZipFile(jar, "a") as changed:
        changed.writestr("extra.txt", "a change of the JAR")
    assert sandbox.run(exe, *args).out_err_status == ("Hello argc=0\n", "", 0)
    [(new_application, new_key)] = wait_for_one_archive(folder).values()
    assert (new_application, new_key != key) == (application, True)
    assert sandbox.run(exe, *args).out_err_status == ("Hello argc=0\n", "", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("vm, damage", [
    ("real17", "truncated"), ("real17", "random bytes"), ("real17", "another application's archive"),
    ("real25", "truncated"), ("real25", "random bytes"),
    # Temurin 25 takes the AOT cache of the same classes at another path: no case of a refusal by the runtime.
])
def test_real_vm_a_damaged_archive_runs_cleanly_and_is_replaced(sandbox, target, vm, damage):
    exe, jar = real_tree(sandbox, target, vm)
    folder = sandbox.root / "cache"
    args = [f"--jlaunch-start-cache={folder}", "-cp", str(jar), "Hello"]
    sandbox.run(exe, *args)
    [name] = wait_for_one_archive(folder)
    archive = folder / name
    content = archive.read_bytes()
    archive.chmod(0o644)
    if damage == "truncated":
        archive.write_bytes(content[:len(content) // 2])
    elif damage == "random bytes":
        archive.write_bytes(bytes((i * 7919 + 13) % 251 for i in range(len(content))))
    else:
        # A whole archive of the runtime's that it refuses for this class path.
        other = sandbox.root / "other"
        other_jar = sandbox.root / "hello-too.jar"
        other_jar.write_bytes(jar.read_bytes())
        sandbox.run(exe, f"--jlaunch-start-cache={other}", "-cp", str(other_jar), "Hello")
        [other_name] = wait_for_one_archive(other)
        archive.write_bytes((other / other_name).read_bytes())
        archive.rename(folder / re.sub(r"-[0-9a-f]+\.jsa$", f"-{archive.stat().st_size:x}.jsa", name))
    traced = sandbox.run(exe, *args, env={"_JAVA_LAUNCHER_DEBUG": "1"})
    assert (traced.stderr, traced.status) == ("", 0)
    assert "Start cache: refused " in traced.stdout
    # A file the launcher refuses is made again by this run; one that the
    # runtime refuses (it is taken only once the VM has started) by the next.
    assert sandbox.run(exe, *args).out_err_status == ("Hello argc=0\n", "", 0)
    [replaced] = wait_for_one_archive(folder)
    assert (folder / replaced).read_bytes()[:4] == content[:4]
    assert_uses_archive(sandbox, [exe, *args], folder / replaced)


@pytest.mark.realvm
@REAL_VMS
def test_real_vm_a_cache_folder_that_cannot_be_made_runs_cleanly(sandbox, target, vm):
    exe, jar = real_tree(sandbox, target, vm)
    blocker = sandbox.root / "a-file"
    blocker.write_text("")
    result = sandbox.run(exe, f"--jlaunch-start-cache={blocker / 'cache'}", "-cp", str(jar), "Hello")
    assert result.out_err_status == ("Hello argc=0\n", "", 0)


@pytest.mark.realvm
@REAL_VMS
def test_real_vm_two_first_runs_together_both_succeed_and_leave_one_archive(sandbox, target, vm):
    exe, jar = real_tree(sandbox, target, vm)
    folder = sandbox.root / "cache"
    args = [str(exe), f"--jlaunch-start-cache={folder}", "-cp", str(jar), "Hello"]
    runs = [subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE) for _ in range(2)]
    for run in runs:
        stdout, stderr = run.communicate(timeout=120)
        assert (stdout, stderr, run.returncode) == (b"Hello argc=0\n", b"", 0)
    [name] = wait_for_one_archive(folder)
    assert_uses_archive(sandbox, args, folder / name)


@pytest.mark.realvm
@REAL_VMS
def test_real_vm_the_users_xshare_off_wins(sandbox, target, vm):
    exe, jar = real_tree(sandbox, target, vm)
    folder = sandbox.root / "cache"
    result = sandbox.run(exe, f"--jlaunch-start-cache={folder}", "-Xshare:off", "-cp", str(jar), "Hello")
    assert result.out_err_status == ("Hello argc=0\n", "", 0)
    assert not folder.exists()


def test_the_option_may_stand_in_the_descriptors_rows(sandbox):
    exe = double_tree(sandbox, "17.0.2")
    jar = app_jar(sandbox)
    folder = sandbox.root / "cache"
    home = sandbox.native(sandbox.root / "jre")
    exe.with_suffix(".vuze").write_text(f"{home}\n--jlaunch-start-cache={sandbox.native(folder)}\n-cp\n{jar.name}\n")
    result = sandbox.run(exe, "Hello")
    assert (result.stderr, result.status) == ("", 0)
    assert any(o.startswith("-XX:ArchiveClassesAtExit=") for o in vm_options(result.stdout))
    assert len(archives(folder)) == 1
