"""A version requirement in the descriptor's first row: the runtimes that the registry names.

On POSIX the keys come from the registry file (JLAUNCH_REGISTRY_FILE), and
the installers' folders are moved to an empty tree. Under Wine the keys are
imported with `wine reg` into the view of the build, and for some tests into
the other view too (this file's tests hold both views of the registry prefix
while they run); the fixture deletes every runtime key in both views before
and after each test. Which runtime a launch chose shows in -X, as in
test_runtime_search.py.
"""
import os
import subprocess

import pytest

from conftest import _ensure_wineserver, _wine_env
from test_runtime_search import app_with_row, fake_home, message, other_architecture_library

RUNTIME_KEYS = ("Software\\JavaSoft", "Software\\Eclipse Adoptium", "Software\\Eclipse Foundation",
                "Software\\AdoptOpenJDK", "Software\\Microsoft\\JDK", "Software\\Azul Systems")
OTHER_VIEW = {"/reg:32": "/reg:64", "/reg:64": "/reg:32"}


def registry_text(keys):
    """A REGEDIT4 file: {key path: {value name: text}}."""
    lines = ["REGEDIT4", ""]
    for key, values in keys.items():
        lines.append(f"[{key}]")
        for name, text in values.items():
            escaped = text.replace("\\", "\\\\").replace('"', '\\"')
            lines.append(f'"{name}"="{escaped}"')
        lines.append("")
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


class Registry:
    def __init__(self, sandbox):
        self.sandbox = sandbox
        self.count = 0

    def _import(self, keys, view):
        self.count += 1
        path = self.sandbox.root / f"runtimes{self.count}.reg"
        path.write_bytes(registry_text(keys))
        self.sandbox._wine_registry(["reg", "import", self.sandbox.native(path)], check=True, view=view)
        return path

    def clear(self):
        """Deletes the runtime keys of both roots in both views, all at once (Wine's import of a
        "[-key]" section leaves 64-bit keys in place, so `reg delete` it is)."""
        if not self.sandbox.target.is_windows:
            return
        prefix = self.sandbox.registry_prefix
        _ensure_wineserver(prefix)
        env = {**os.environ, **_wine_env(prefix)}
        deletions = [subprocess.Popen(["wine", "reg", "delete", f"{root}\\{key}", "/f", view], env=env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
                     for root in ("HKLM", "HKCU") for key in RUNTIME_KEYS for view in ("/reg:32", "/reg:64")]
        for deletion in deletions:
            deletion.wait(timeout=120)

    def write(self, keys, other_view=None):
        """The keys in the build's own view (POSIX: the registry file), and `other_view` in the other one."""
        if not self.sandbox.target.is_windows:
            self.count += 1
            path = self.sandbox.root / f"runtimes{self.count}.reg"
            path.write_bytes(registry_text(keys))
            self.sandbox.registry_file = path
            return
        own = self.sandbox.target.registry_view
        self._import(keys, own)
        if other_view:
            self._import(other_view, OTHER_VIEW[own])


@pytest.fixture
def registry(sandbox):
    box = Registry(sandbox)
    box.clear()
    yield box
    box.clear()


def search_env(sandbox):
    """No installed runtimes of the machine's own: POSIX searches an empty tree."""
    if sandbox.target.is_windows:
        return {}
    empty = sandbox.root / "empty-root"
    empty.mkdir(exist_ok=True)
    return {"JLAUNCH_FILE_SYSTEM_ROOT": str(empty)}


def registered_homes(sandbox, registry):
    """One runtime under each kind of key; some with a release file, some known by their key's name only."""
    homes = {
        "jre8": fake_home(sandbox, sandbox.root / "rt" / "jre8", "1.8.0_392"),
        "jdk17": fake_home(sandbox, sandbox.root / "rt" / "jdk17", "17.0.2"),
        "temurin21": fake_home(sandbox, sandbox.root / "rt" / "temurin21", None),
        "ms11": fake_home(sandbox, sandbox.root / "rt" / "ms11", "11.0.20"),
        "zulu25": fake_home(sandbox, sandbox.root / "rt" / "zulu25", None),
        "user22": fake_home(sandbox, sandbox.root / "rt" / "user22", "22"),
    }
    native = {name: sandbox.native(path) for name, path in homes.items()}
    machine = "HKEY_LOCAL_MACHINE\\Software\\"
    registry.write({
        machine + "JavaSoft\\Java Runtime Environment": {"CurrentVersion": "1.8"},
        machine + "JavaSoft\\Java Runtime Environment\\1.8": {"JavaHome": native["jre8"]},
        machine + "JavaSoft\\JDK\\17": {"JavaHome": native["jdk17"]},
        machine + "JavaSoft\\JDK\\99": {"Other": "no home here"},
        machine + "Eclipse Adoptium\\JDK\\21.0.1.12\\hotspot\\MSI": {"Path": native["temurin21"]},
        machine + "Microsoft\\JDK\\11.0.20.8\\hotspot\\MSI": {"Path": native["ms11"]},
        machine + "Azul Systems\\Zulu\\zulu-25": {"InstallationPath": native["zulu25"]},
        "HKEY_CURRENT_USER\\Software\\JavaSoft\\JDK\\22": {"JavaHome": native["user22"]},
    })
    return native


@pytest.mark.parametrize("requirement, chosen", [
    ("17+", "zulu25"), ("17", "jdk17"), ("21", "temurin21"), ("22", "user22"), ("11..22", "user22"), ("11..21", "temurin21"),
    ("11..21.0.1", "temurin21"), ("8", "jre8"), ("1.8..11", "ms11"), ("11", "ms11"),
])
def test_the_registry_names_the_runtimes_and_the_newest_that_fits_is_chosen(sandbox, registry, requirement,
                                                                              chosen):
    registered_homes(sandbox, registry)
    exe = app_with_row(sandbox, requirement)
    assert sandbox.run(exe, "-X", env=search_env(sandbox)).out_err_status == (chosen + "\n", "", 0)


def test_nothing_fits_and_every_registered_runtime_is_listed_in_the_order_of_search(sandbox, registry):
    native = registered_homes(sandbox, registry)
    exe = app_with_row(sandbox, "26+", "Hello")
    lines = [f"{native['jre8']} (registry): version 1.8.0_392, too old",
             f"{native['jdk17']} (registry): version 17.0.2, too old",
             f"{native['temurin21']} (registry): version 21.0.1.12, too old",
             f"{native['ms11']} (registry): version 11.0.20, too old",
             f"{native['zulu25']} (registry): version 25, too old",
             f"{native['user22']} (registry): version 22, too old"]
    assert sandbox.run(exe, env=search_env(sandbox)).out_err_status == (
        "", message("26+", "Java 26 or newer", lines), 2)


def test_java_home_set_wins_and_unset_leaves_the_choice_to_the_registry(sandbox, registry):
    registered_homes(sandbox, registry)
    own = fake_home(sandbox, sandbox.root / "mine" / "own17", "17.0.9")
    exe = app_with_row(sandbox, "17+")
    env = search_env(sandbox)
    assert sandbox.run(exe, "-X", env={**env, "JAVA_HOME": sandbox.native(own)}).out_err_status == (
        "own17\n", "", 0)
    assert sandbox.run(exe, "-X", env=env).out_err_status == ("zulu25\n", "", 0)


def test_a_runtime_of_the_other_architecture_is_passed_over(sandbox, registry):
    # On win32 a 64-bit jvm.dll; on win64 a 32-bit one; on POSIX a 32-bit ELF library.
    fitting = fake_home(sandbox, sandbox.root / "rt" / "fitting17", "17.0.2")
    other = fake_home(sandbox, sandbox.root / "rt" / "other21", "21.0.1")
    description = other_architecture_library(sandbox, other)
    registry.write({
        "HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\17": {"JavaHome": sandbox.native(fitting)},
        "HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\21": {"JavaHome": sandbox.native(other)},
    })
    env = search_env(sandbox)
    assert sandbox.run(app_with_row(sandbox, "17+"), "-X", env=env).out_err_status == ("fitting17\n", "", 0)
    assert sandbox.run(app_with_row(sandbox, "21"), env=env).out_err_status == ("", message("21", "Java 21", [
        f"{sandbox.native(fitting)} (registry): version 17.0.2, too old",
        f"{sandbox.native(other)} (registry): version 21.0.1, other architecture ({description})"]), 2)


def other_build(sandbox):
    """The other Windows build's width, as the message names it."""
    return "64" if sandbox.target.name == "win32" else "32"


@pytest.mark.windows_only
def test_the_other_registry_view_is_only_listed(sandbox, registry):
    own = fake_home(sandbox, sandbox.root / "rt" / "own-view17", "17.0.2")
    elsewhere = fake_home(sandbox, sandbox.root / "rt" / "other-view21", "21.0.1")
    registry.write({"HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\17": {"JavaHome": sandbox.native(own)}},
                   other_view={"HKEY_LOCAL_MACHINE\\Software\\Eclipse Adoptium\\JDK\\21.0.1\\hotspot\\MSI":
                               {"Path": sandbox.native(elsewhere)}})
    assert sandbox.run(app_with_row(sandbox, "17+"), "-X").out_err_status == ("own-view17\n", "", 0)
    assert sandbox.run(app_with_row(sandbox, "21")).out_err_status == ("", message("21", "Java 21", [
        f"{sandbox.native(own)} (registry): version 17.0.2, too old",
        f"{sandbox.native(elsewhere)} (registry): version 21.0.1, other architecture: use the "
        f"{other_build(sandbox)}-bit build"]), 2)


@pytest.mark.windows_only
def test_the_other_view_holds_what_was_written_there(sandbox, registry):
    # The test above is only worth something when the key really is in the other view.
    home = fake_home(sandbox, sandbox.root / "rt" / "x", "21")
    registry.write({}, other_view={"HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\JDK\\21": {"JavaHome": sandbox.native(home)}})
    env = {**os.environ, **_wine_env(sandbox.registry_prefix)}

    def present(view):
        return subprocess.run(["wine", "reg", "query", "HKLM\\Software\\JavaSoft\\JDK\\21", view], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    own = sandbox.target.registry_view
    assert (present(own), present(OTHER_VIEW[own])) == (False, True)


def test_a_classic_row_that_the_classic_lookup_refuses_runs_the_newest_registered_runtime(sandbox, registry):
    # CurrentVersion is 1.8, which the classic lookup refuses; no requirement is stated, so any runtime will do.
    registered_homes(sandbox, registry)
    exe = app_with_row(sandbox, "1.8")
    assert sandbox.run(exe, "-X", env=search_env(sandbox)).out_err_status == ("zulu25\n", "", 0)
