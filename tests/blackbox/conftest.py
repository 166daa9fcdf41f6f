"""Black-box harness: runs the built launcher as a user would.

Each test gets a fresh temporary tree (a sandbox) in which it lays out JRE
homes and copies of the launcher under an application's name, then runs the
copy and compares standard output, standard error and exit status exactly.
One suite serves three builds, chosen with --target: posix runs the native
executable; win32 and win64 run java.exe under Wine, in a prefix that
wine_prefix.py made once for the whole test run.

The windowed twin javaw.exe shows message boxes: the tests of a module
whose name holds "windowed" run in a Wine prefix of their own whose desktop
is a virtual X server (Xvfb), and start javaw.exe under box_probe.exe, which
reads each box's texts, dismisses it and reports what it saw.

Windows' C runtime writes CR LF for every line feed on a text-mode stream;
the harness turns each CR LF back into LF, and a lone CR fails the test, so
the same expected texts serve every target.
"""
import ctypes
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
import warnings
from dataclasses import dataclass
from pathlib import Path

import pytest

import testvm_lines

REAL_JDK17 = Path("/usr/lib/jvm/java-17-openjdk-amd64")
REAL_JDK25 = Path("/usr/lib/jvm/temurin-25-jdk-amd64")
REAL_VMS = {
    "real17": REAL_JDK17 / "lib/server/libjvm.so",
    "real17zero": REAL_JDK17 / "lib/zero/libjvm.so",
    "real25": REAL_JDK25 / "lib/server/libjvm.so",
}
CLEARED_VARIABLES = ("CLASSPATH", "JDK_ALTERNATE_VM", "_JAVA_LAUNCHER_DEBUG", "JLAUNCH_REGISTRY_FILE",
                     "JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS", "JAVA_HOME",
                     "JLAUNCH_FILE_SYSTEM_ROOT")
# Wine's texts for the errors of a DLL that does not load (FormatMessage of
# ERROR_BAD_EXE_FORMAT and ERROR_MOD_NOT_FOUND), "%1" filled with the path.
WINE_LOAD_REASONS = {
    "bad format": "Bad EXE format for {path}.",
    "module not found": "Module not found.",
}
TESTVM_VARIABLES = ("TESTVM_CREATE_RESULT", "TESTVM_DETACH_RESULT", "TESTVM_FAIL", "TESTVM_VERSION_CLASS",
                    "TESTVM_MAIN_WAIT", "TESTVM_WINDOW")


def pytest_addoption(parser):
    parser.addoption("--target", default="posix", choices=["posix", "win32", "win64"])
    parser.addoption("--build-dir", required=True, help="build directory of the target")
    parser.addoption("--posix-build-dir", help="the POSIX build (Java fixtures, Wine prefixes)")


def pytest_configure(config):
    testvm_lines.set_target(config.getoption("--target"))
    if config.option.basetemp is None:
        # The run's sandboxes go into a folder of its own below the temporary
        # folder, which the run removes when every test passed (see
        # pytest_unconfigure), in place of pytest's own folder, which keeps
        # the last three runs.
        config.option.basetemp = tempfile.mkdtemp(prefix="jlaunch-blackbox-")
        config.stash[_OWN_BASETEMP] = config.option.basetemp
    for name, text in (("realvm", "needs a real Java VM: POSIX only"),
                       ("windows_only", "only for the Windows builds"),
                       ("posix_only", "only for the POSIX build")):
        config.addinivalue_line("markers", f"{name}: {text}")


_OWN_BASETEMP = pytest.StashKey[str]()


def pytest_sessionfinish(session, exitstatus):
    session.config.stash[_EXIT_STATUS] = exitstatus


_EXIT_STATUS = pytest.StashKey[int]()


def pytest_unconfigure(config):
    """Removes the run's own folder of sandboxes unless a test failed; a failed test's sandbox stays."""
    basetemp = config.stash.get(_OWN_BASETEMP, None)
    if basetemp is None:
        return
    if config.stash.get(_EXIT_STATUS, 1) in (pytest.ExitCode.OK, pytest.ExitCode.NO_TESTS_COLLECTED):
        shutil.rmtree(basetemp, ignore_errors=True)
    else:
        print(f"the sandboxes of the failed tests are kept in {basetemp}")


def pytest_collection_modifyitems(config, items):
    target = config.getoption("--target")
    windows = target != "posix"
    for item in items:
        if windows and ("realvm" in item.keywords or "posix_only" in item.keywords):
            item.add_marker(pytest.mark.skip(reason=f"not for {target}"))
        if not windows and "windows_only" in item.keywords:
            item.add_marker(pytest.mark.skip(reason="not for posix"))
        if "realvm" in item.keywords and not REAL_VMS["real17"].exists():
            item.add_marker(pytest.mark.skip(reason="OpenJDK 17 is not installed"))


@dataclass(frozen=True)
class Target:
    """What differs between the three builds, as the tests see it."""
    name: str

    @property
    def is_windows(self):
        return self.name != "posix"

    @property
    def sep(self):
        return "\\" if self.is_windows else "/"

    @property
    def list_sep(self):
        return ";" if self.is_windows else ":"

    @property
    def exe_suffix(self):
        return ".exe" if self.is_windows else ""

    @property
    def arch(self):
        return {"win32": "i386", "win64": "amd64", "posix": "amd64"}[self.name]

    @property
    def marker_rel(self):
        return "bin/java.dll" if self.is_windows else "lib/libjava.so"

    @property
    def vm_lib_name(self):
        return "jvm.dll" if self.is_windows else "libjvm.so"

    def vm_dir_rel(self, vm_type):
        return f"bin/{vm_type}" if self.is_windows else f"lib/{vm_type}"

    @property
    def jvm_cfg_rel(self):
        return f"lib/{self.arch}/jvm.cfg"

    @property
    def registry_view(self):
        return "/reg:32" if self.name == "win32" else "/reg:64"


@dataclass
class Result:
    stdout: str
    stderr: str
    status: int

    @property
    def out_err_status(self):
        return (self.stdout, self.stderr, self.status)


@dataclass
class Box:
    """A message box as box_probe.exe read it."""
    title: str
    texts: list
    buttons: list
    icon: bool

    @property
    def text(self):
        assert len(self.texts) == 1, f"a message box holds one text: {self.texts}"
        return self.texts[0]


@dataclass
class WindowedResult(Result):
    """A run under box_probe.exe: the program's output, its status and its boxes in order."""
    boxes: list


# How long box_probe.exe waits for the program to end, dismissing its boxes
# meanwhile; a program that outlives it is terminated and the test fails.
BOX_PROBE_TIMEOUT_MS = 30000


def _unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), text)


def _read_box_report(text):
    """The boxes and the status in a box_probe.exe report."""
    boxes, status = [], None
    for line in text.splitlines():
        key, _, value = line.partition(" ")
        value = _unescape(value)
        if key == "box":
            boxes.append(Box(title="", texts=[], buttons=[], icon=False))
        elif key == "title":
            boxes[-1].title = value
        elif key == "text":
            boxes[-1].texts.append(value)
        elif key == "button":
            boxes[-1].buttons.append(value)
        elif key == "icon":
            boxes[-1].icon = value == "yes"
        elif key == "status":
            status = int(value)
        elif key == "timeout":
            pytest.fail(f"the program was still running after {BOX_PROBE_TIMEOUT_MS} ms; boxes: {boxes}")
    assert status is not None, f"incomplete box report: {text!r}"
    return boxes, status


def cmake_cached(build_dir, name):
    """The value of `name` in the CMake cache of `build_dir`, or "" when it has none."""
    match = re.search(rf"^{name}:[A-Z]+=(.*)$", (build_dir / "CMakeCache.txt").read_text(), re.M)
    return match.group(1) if match else ""


def _decode(raw, windows):
    text = raw.decode("latin-1")
    if windows:
        text = text.replace("\r\n", "\n")
        assert "\r" not in text, f"lone carriage return in output: {text!r}"
    return text


class Sandbox:
    """A fresh tree for one test, with helpers to lay out JREs and launchers."""

    def __init__(self, root, target, build_dir, posix_build_dir, wine_root, registry_prefix, display=None):
        self.root = root
        self.target = target
        self.build_dir = build_dir
        self.posix_build_dir = posix_build_dir
        self.wine_root = wine_root
        self.registry_prefix = registry_prefix
        self.display = display  # the virtual X server of the windowed tests, else None
        self.registry_file = None

    # ---- layout ---------------------------------------------------------
    @property
    def launcher_binary(self):
        return self.build_dir / ("java" + self.target.exe_suffix)

    @property
    def windowed_launcher_binary(self):
        return self.build_dir / "javaw.exe"

    @property
    def fixtures(self):
        return self.posix_build_dir / "fixtures"

    def windows_launcher(self, kind, name="java.exe"):
        """A launcher of the Windows build `kind` (win32, win64) that the POSIX build was
        configured with; the test is skipped without it."""
        folder = cmake_cached(self.posix_build_dir, f"JLAUNCH_{kind.upper()}_BUILD_DIR")
        if not folder or not (Path(folder) / name).exists():
            pytest.skip(f"needs the {kind} build")
        return Path(folder) / name

    def testvm_binary(self, kind="testvm"):
        folder = self.build_dir / "testvm"
        if kind == "testvm_noinit":
            folder = folder / "noinit"
        elif kind == "testvm_dependency":
            folder = folder / "dependency"
        return folder / self.target.vm_lib_name

    def testvm_dependency(self, copy):
        """testvmdep.dll, the library that the dependency variant imports: 'genuine' or 'planted'."""
        return self.build_dir / "testvm" / "dependency" / copy / "testvmdep.dll"

    def place_vm_library(self, directory, vm_library):
        directory.mkdir(parents=True, exist_ok=True)
        library = directory / self.target.vm_lib_name
        if vm_library in ("testvm", "testvm_noinit", "testvm_dependency"):
            shutil.copyfile(self.testvm_binary(vm_library), library)
        elif vm_library == "garbage":
            library.write_bytes(b"this is not a library\n")
        elif vm_library in REAL_VMS:
            real = REAL_VMS[vm_library]
            if not real.exists():
                pytest.skip(f"{real} is not installed")
            # A link, not a copy: the VM finds its home from its library's real path.
            library.symlink_to(real)
        elif vm_library is not None:
            raise ValueError(vm_library)
        return library

    def make_jre(self, rel="jre", jvm_cfg="-server KNOWN\n", vm_types=("server",), vm_library="testvm",
                 marker=True, cfg_location="arch", xusage=None):
        home = self.root / rel
        home.mkdir(parents=True, exist_ok=True)
        if marker:
            (home / self.target.marker_rel).parent.mkdir(parents=True, exist_ok=True)
            (home / self.target.marker_rel).write_bytes(b"")
        if jvm_cfg is not None:
            cfg = home / (self.target.jvm_cfg_rel if cfg_location == "arch" else "lib/jvm.cfg")
            cfg.parent.mkdir(parents=True, exist_ok=True)
            cfg.write_bytes(jvm_cfg.encode("latin-1") if isinstance(jvm_cfg, str) else jvm_cfg)
        if vm_library == "testvm_dependency":
            # The JRE ships the VM library's own dependency in its bin directory.
            (home / "bin").mkdir(parents=True, exist_ok=True)
            shutil.copyfile(self.testvm_dependency("genuine"), home / "bin" / "testvmdep.dll")
        for vm_type in vm_types:
            library = self.place_vm_library(home / self.target.vm_dir_rel(vm_type), vm_library)
            if xusage is not None:
                (library.parent / "Xusage.txt").write_bytes(xusage)
        return home

    def install_launcher(self, rel="app/bin/myapp", append=b"", windowed=False):
        """A copy of java (or, windowed, of javaw.exe) at rel plus the executable suffix."""
        path = self.root / (rel + self.target.exe_suffix)
        path.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(self.windowed_launcher_binary if windowed else self.launcher_binary, path)
        if append:
            with open(path, "ab") as file:
                file.write(append)
        path.chmod(0o755)
        return path

    def padded_rel(self, start, length, name=""):
        """start/<padding>[/name], relative to the root, whose native path is exactly `length` long.

        The padding is made of directories of at most 100 characters each.
        """
        tail = self.target.sep + name if name else ""
        missing = length - len(self.native(self.root / start)) - len(tail)
        assert missing == 0 or missing > 1, "no padding of that length"
        parts = []
        while missing > 0:
            part = min(missing - 1, 100)  # a separator and up to 100 characters
            if missing - 1 - part == 1:  # never leave a remainder too short for a separator and a name
                part -= 1
            parts.append("p" * part)
            missing -= part + 1
        rel = "/".join([start] + parts + ([name] if name else []))
        assert len(self.native(self.root / rel)) == length
        return rel

    def native(self, path):
        """The path as the launcher sees it."""
        path = str(path)
        if self.target.is_windows:
            return "Z:" + path.replace("/", "\\")
        return path

    def loader_reason(self, library, wine_reason):
        """The system's reason for a library that does not load: the dynamic
        loader's own text on POSIX (dlerror, as Python's ctypes reports it),
        Wine's message for the error under Wine ("bad format": a file that is
        no DLL of the launcher's kind; "module not found": a DLL it needs is
        missing)."""
        if self.target.is_windows:
            return WINE_LOAD_REASONS[wine_reason].format(path=self.native(library))
        try:
            ctypes.CDLL(str(library), mode=ctypes.RTLD_GLOBAL)
        except OSError as error:
            return str(error)
        raise AssertionError(f"{library} loads")

    def nothing_found(self, exe, candidates=()):
        """What follows the classic lines when no runtime was found: the
        classic closing line, the candidates considered and the hint, which
        names the descriptor that `exe` looked for."""
        considered = ("Runtimes considered:\n" + "".join(f"    {line}\n" for line in candidates) if candidates
                      else "Runtimes considered: none.\n")
        descriptor = self.native(exe.with_suffix(".vuze"))
        return ("Error: could not find Java 2 Runtime Environment.\n" + considered
                + f"Write the Java version that the application needs as the first row of `{descriptor}' (for "
                  "example 17+), set JAVA_HOME to a runtime's home, or put a runtime in a folder named runtime "
                  "beside the executable.\n")

    def registry_lookup_failed(self, exe, candidates=()):
        """What follows every failed registry lookup when no other source gives a runtime: the
        classic line of the marker not found, then what nothing_found gives."""
        marker = "java.dll" if self.target.is_windows else "libjava.so"
        return f"Error: could not find {marker}\n" + self.nothing_found(exe, candidates)

    def no_runtime_at_all(self, exe, candidates=()):
        """The whole error text of a search that finds nothing, with no runtime registered: under
        Wine the classic lookup's lines first; on POSIX, with no registry file, none."""
        if self.target.is_windows or self.registry_file is not None:
            return ("Error opening registry key 'Software\\JavaSoft\\Java Runtime Environment'\n"
                    + self.registry_lookup_failed(exe, candidates))
        return self.nothing_found(exe, candidates)

    # ---- the registry ---------------------------------------------------
    def set_registry(self, values, raw_lines=None):
        """Writes the JavaSoft keys: {'CurrentVersion': '1.4', '1.4/JavaHome': 'C:\\jre'}.

        A value may be a str (a string value) or a (type, text) pair written
        as it stands, such as ('hex(2)', '43,00,00,00'). raw_lines are added
        verbatim to the file.
        """
        base = r"HKEY_LOCAL_MACHINE\Software\JavaSoft\Java Runtime Environment"
        keys = {base: []}
        for name, value in values.items():
            subkey, _, value_name = name.rpartition("/")
            key = base + ("\\" + subkey.replace("/", "\\") if subkey else "")
            keys.setdefault(key, [])
            if isinstance(value, tuple):
                keys[key].append(f'"{value_name}"={value[0]}:{value[1]}')
            else:
                escaped = value.replace("\\", "\\\\").replace('"', '\\"')
                keys[key].append(f'"{value_name}"="{escaped}"')
        lines = ["REGEDIT4", ""]
        for key, entries in keys.items():
            lines += [f"[{key}]"] + entries + [""]
        lines += raw_lines or []
        path = self.root / "registry.reg"
        path.write_bytes(("\r\n".join(lines) + "\r\n").encode("latin-1"))
        self.import_registry(path)

    def import_registry(self, path):
        """Makes a REGEDIT4 file the registry of the next runs (imported into Wine's view of the target)."""
        if self.target.is_windows:
            self._wine_registry(["reg", "delete", r"HKLM\Software\JavaSoft", "/f"], check=False)
            self._wine_registry(["reg", "import", self.native(path)], check=True)
        # Named for the POSIX runs; under Wine it makes the sandbox delete the keys afterwards.
        self.registry_file = path

    def clear_registry(self):
        self.registry_file = None
        if self.target.is_windows:
            self._wine_registry(["reg", "delete", r"HKLM\Software\JavaSoft", "/f"], check=False)

    def _wine_registry(self, command, check, view=None):
        """Runs a `wine reg` command in the target's registry view, or in `view` ('/reg:32', '/reg:64')."""
        if self.registry_prefix is None:
            raise RuntimeError("registry tests belong in test_registry.py, which has its own Wine prefix")
        env = {**os.environ, **_wine_env(self.registry_prefix, self.display)}
        _ensure_wineserver(self.registry_prefix, self.display)
        subprocess.run(["wine"] + command + [view or self.target.registry_view], env=env, check=check,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # ---- running --------------------------------------------------------
    def probe_resources(self, *args):
        """Runs the Windows builds' resource_probe (see tests/resource_probe); its texts are UTF-8."""
        result = self.run(self.build_dir / "resource_probe.exe", *args)
        return Result(result.stdout.encode("latin-1").decode("utf-8"),
                      result.stderr.encode("latin-1").decode("utf-8"), result.status)

    def run(self, exe, *args, env=None, cwd=None, timeout=120):
        return self._run(["wine", str(exe)] if self.target.is_windows else [str(exe)], args, env, cwd, timeout)

    def run_windowed(self, exe, *args, env=None, cwd=None, handles=True, answer_yes=False, timeout=120):
        """Runs exe under box_probe.exe and returns its output, status and boxes.

        With handles the program writes to this run's standard output and
        error; without, it starts with no standard handles at all. A box
        with Yes and No buttons is answered No, or Yes with answer_yes.
        """
        if self.display is None:
            raise RuntimeError("runs with message boxes belong in a module named *windowed*")
        report = self.root.with_name(self.root.name + "-box-report.txt")
        probe = self._box_probe(report, exe, handles, answer_yes)
        result = self._run(probe, args, env, cwd, timeout)
        if result.status != 0 or not report.exists():
            # The probe reports every end of the program it runs, so no report
            # means Wine did not run the probe through; seen once in many
            # runs under full load. The run is made once more.
            warnings.warn(f"box_probe.exe wrote no report ({result}); running it again")
            result = self._run(probe, args, env, cwd, timeout)
        return self._with_boxes(result, report)

    def start(self, exe, *args, env=None, windowed=False):
        """Starts exe (under box_probe.exe when windowed) without waiting for it; finish() waits.

        For runs that must overlap, such as two launches of one instance name.
        """
        if windowed:
            # The probe's report goes beside the sandbox, named after the run.
            self._started = getattr(self, "_started", 0) + 1
            report = self.root.with_name(f"{self.root.name}-box-report-{self._started}.txt")
            program = self._box_probe(report, exe)
        else:
            report = None
            program = ["wine", str(exe)] if self.target.is_windows else [str(exe)]
        process = subprocess.Popen(program + list(args), env=self._run_env(env), cwd=self.root,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        process.box_report = report
        return process

    def finish(self, process, timeout=120):
        """The result of a run that start() began, once it has ended (with its boxes when windowed)."""
        stdout, stderr = process.communicate(timeout=timeout)
        windows = self.target.is_windows
        result = Result(_decode(stdout, windows), _decode(stderr, windows), process.returncode)
        if process.box_report is None:
            return result
        return self._with_boxes(result, process.box_report)

    def _box_probe(self, report, exe, handles=True, answer_yes=False):
        """The command that runs exe under box_probe.exe, which writes its report to `report`."""
        return (["wine", str(self.build_dir / "box_probe" / "box_probe.exe"), self.native(report),
                 str(BOX_PROBE_TIMEOUT_MS), "--handles" if handles else "--no-handles"]
                + (["--answer-yes"] if answer_yes else []) + [self.native(exe)])

    @staticmethod
    def _with_boxes(result, report):
        """The result of a run under box_probe.exe with the boxes and the program's status from
        its report, which is then removed."""
        assert result.status == 0 and report.exists(), f"box_probe.exe failed: {result}"
        boxes, status = _read_box_report(report.read_text(encoding="latin-1"))
        report.unlink()
        return WindowedResult(result.stdout, result.stderr, status, boxes)

    def _run_env(self, env):
        run_env = {k: v for k, v in os.environ.items() if k not in CLEARED_VARIABLES + TESTVM_VARIABLES}
        if self.registry_file is not None and not self.target.is_windows:
            run_env["JLAUNCH_REGISTRY_FILE"] = str(self.registry_file)
        if not self.target.is_windows:
            # The installers' folders of the machine stay out of every run
            # that does not name a tree of its own (or "/").
            run_env["JLAUNCH_FILE_SYSTEM_ROOT"] = str(self.root / "no-installed-runtimes")
        run_env.update(env or {})
        if self.target.is_windows:
            prefix = self.registry_prefix or (self.wine_root / "base")
            _ensure_wineserver(prefix, self.display)
            run_env.update(_wine_env(prefix, self.display))
        return run_env

    def _run(self, program, args, env, cwd, timeout):
        run_env = self._run_env(env)
        command = program + list(args)
        done = subprocess.run(command, env=run_env, cwd=cwd or self.root, capture_output=True,
                              timeout=timeout)
        if self.target.is_windows and _wine_did_not_start(done):
            warnings.warn(f"Wine did not start {command} ({done.stdout!r}); running it again")
            done = subprocess.run(command, env=run_env, cwd=cwd or self.root, capture_output=True,
                                  timeout=timeout)
        windows = self.target.is_windows
        return Result(_decode(done.stdout, windows), _decode(done.stderr, windows), done.returncode)


def _wine_did_not_start(done):
    """True for what Wine gives when it could not start the program at all.

    Status 1 with no output is no end of the launcher's (each of its failures
    says something), and Wine's start.exe, which runs a program named by a
    Unix path, prints its own "Application could not be started" text. Each
    was seen once in many runs under full load; the launch is then made once
    more.
    """
    if done.returncode != 1 or done.stderr != b"":
        return False
    return done.stdout == b"" or done.stdout.startswith(b"Application could not be started")


_server_checked = {}


def _ensure_wineserver(prefix, display=None):
    """Starts the prefix's wineserver, Wine's own service processes and its desktop quietly.

    The first launch in a Wine session also starts the server and Wine's
    service processes, which inherit that launch's output pipes and hold
    them open for as long as they live, so the launch would seem to hang.
    Started here first, with quiet streams, they serve every launch that
    follows; a persistent server keeps them alive between launches.
    """
    now = time.monotonic()
    if now - _server_checked.get(prefix, -1e9) < 30:
        return
    env = {**os.environ, **_wine_env(prefix, display)}
    subprocess.run(["wineserver", "-p300"], env=env, check=False, **QUIET)
    subprocess.run(["wine", "cmd.exe", "/c", "exit"], env=env, check=False, timeout=300, **QUIET)
    # The desktop process, which Wine starts for the first call that needs
    # the desktop window (a launcher that looks for another instance's
    # window), holds the pipes of the launch that started it just as long.
    subprocess.run(["wine", "rundll32.exe", "user32.dll,GetDesktopWindow"], env=env, check=False, timeout=300,
                   **QUIET)
    _server_checked[prefix] = now


QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def _wine_env(prefix, display=None):
    env = {"WINEPREFIX": str(prefix), "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
    if display is not None:
        env["DISPLAY"] = display
    return env


@pytest.fixture(scope="session")
def virtual_display(request):
    """A virtual X server as the desktop of the windowed tests' Wine prefix; yields its display name.

    The prefix's wineserver is ended first, so that its desktop process
    starts anew on this display, and ended again when the session is over.
    """
    posix_build = Path(request.config.getoption("--posix-build-dir")
                       or request.config.getoption("--build-dir")).resolve()
    prefix = posix_build / "wine" / "windowed"
    xvfb = shutil.which("Xvfb")
    if xvfb is None:
        pytest.fail("Xvfb is not installed (Debian's xvfb, installed by .ci/install-deps)")
    read_end, write_end = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
                               "1024x768x24"], pass_fds=(write_end,), **QUIET)
    os.close(write_end)
    try:
        ready, _, _ = select.select([read_end], [], [], 30)
        number = os.read(read_end, 16).decode().strip() if ready else ""
        if not number:
            pytest.fail("Xvfb did not report its display within 30 s")
        display = ":" + number
        env = {**os.environ, **_wine_env(prefix, display)}
        subprocess.run(["wineserver", "-k"], env=env, check=False, timeout=60, **QUIET)
        subprocess.run(["wineserver", "-w"], env=env, check=False, timeout=60, **QUIET)
        _server_checked.pop(prefix, None)
        yield display
        subprocess.run(["wineserver", "-k"], env=env, check=False, timeout=60, **QUIET)
        subprocess.run(["wineserver", "-w"], env=env, check=False, timeout=60, **QUIET)
    finally:
        os.close(read_end)
        server.terminate()
        server.wait(timeout=30)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.failed:
        item.stash[_FAILED] = True


_FAILED = pytest.StashKey[bool]()


@pytest.fixture(autouse=True)
def _remove_sandbox_when_passed(request, tmp_path):
    """Removes a test's directory once it has passed; a failed test's stays to be looked at.

    Each sandbox holds copies of the launcher and of the VM library, and a
    whole run holds thousands of sandboxes: kept, they would fill a small disk.
    """
    yield
    if not request.node.stash.get(_FAILED, False):
        shutil.rmtree(tmp_path, ignore_errors=True)


@pytest.fixture(scope="session")
def target(request):
    return Target(request.config.getoption("--target"))


@pytest.fixture
def sandbox(request, tmp_path, target):
    build_dir = Path(request.config.getoption("--build-dir")).resolve()
    posix_build = Path(request.config.getoption("--posix-build-dir") or build_dir).resolve()
    wine_root = posix_build / "wine"
    registry_prefix = None
    display = None
    module = request.node.module.__name__
    if target.is_windows and "registry" in module:
        # One prefix for each build: a launcher lists what the other view holds.
        registry_prefix = wine_root / f"registry-{target.name}"
    elif target.is_windows and module.endswith("test_runtime_search"):
        # Its runtimes below Program Files stay out of every other test's launches.
        registry_prefix = wine_root / "runtimes"
    if target.is_windows and "windowed" in module:
        # A prefix of its own, whose registry its tests may also write.
        registry_prefix = wine_root / "windowed"
        display = request.getfixturevalue("virtual_display")
    box = Sandbox(tmp_path, target, build_dir, posix_build, wine_root, registry_prefix, display)
    yield box
    if registry_prefix is not None and box.registry_file is not None:
        box.clear_registry()
