"""The JRE's jvm.cfg: where it is read from, its warnings and trace lines."""
import os
import re

import pytest

WORKED_EXAMPLE = ("#types offered by this runtime\n"
                  "-fast KNOWN\n"
                  "-small KNOWN\n"
                  "-quick ALIASED_TO -fast\n"
                  "-old WARN\n"
                  "-tiny ERROR\n"
                  "lean KNOWN\n"
                  "-broken\n"
                  "-odd MAYBE\n"
                  "-solo ALIASED_TO\n")

TIMING = re.compile(r"-?\d+ micro seconds to parse jvm\.cfg")


def launch_tree(sandbox, **jre):
    """A JRE with the launcher in its bin directory."""
    home = sandbox.make_jre("jre", **jre)
    exe = sandbox.install_launcher("jre/bin/myapp")
    return home, exe


def warning(what, line, path):
    return f"Warning: {what} on line {line} of `{path}'\n"


def cfg_path(sandbox, target, home, location="arch"):
    return sandbox.native(home / (target.jvm_cfg_rel if location == "arch" else "lib/jvm.cfg"))


def known_types_in_usage(stdout):
    """The VM types that the usage text offers, in its order."""
    return re.findall(r'^    (\S*)\t  to select the "', stdout, re.M)


def test_worked_example_warnings_and_trace_lines(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg=WORKED_EXAMPLE, vm_types=("fast",))
    result = sandbox.run(exe, "-help", env={"_JAVA_LAUNCHER_DEBUG": ""})
    path = cfg_path(sandbox, target, home)
    assert result.stderr == (warning("no leading -", 7, path) + warning("missing VM type", 8, path)
                             + warning("unknown VM type", 9, path) + warning("missing VM alias", 10, path))
    assert result.status == 0
    out = result.stdout.splitlines()
    trace = [line for line in out if line.startswith("jvm.cfg[")]
    names = ["-fast", "-small", "-quick", "-old", "-tiny", "lean", "-broken", "-odd", "-solo"]
    indexes = [0, 1, 2, 3, 4, 5, 6, 6, 7]
    assert trace == [f"jvm.cfg[{i}] = ->{name}<-" for i, name in zip(indexes, names)]
    # The lines come together, right after the JRE path, and the timing line closes them.
    first = out.index(trace[0])
    assert out[first - 1] == f"JRE path is {sandbox.native(home)}"
    assert out[first:first + 9] == trace
    assert TIMING.fullmatch(out[first + 9])
    assert known_types_in_usage(result.stdout) == ["-fast", "-small", "lean", "-odd"]
    assert "The default VM is fast.\n" in result.stdout


def test_worked_example_without_trace_prints_only_the_warnings(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg=WORKED_EXAMPLE, vm_types=("fast",))
    result = sandbox.run(exe, "-jpifhelp")
    path = cfg_path(sandbox, target, home)
    assert result.stderr == (warning("no leading -", 7, path) + warning("missing VM type", 8, path)
                             + warning("unknown VM type", 9, path) + warning("missing VM alias", 10, path))
    assert result.status == 0
    assert not any(line.startswith("jvm.cfg[") or "micro seconds" in line for line in result.stdout.splitlines())


def test_missing_file_names_the_architecture_path_status_1(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg=None)
    result = sandbox.run(exe, "-help")
    assert result.out_err_status == ("", f"Error: could not open `{cfg_path(sandbox, target, home)}'\n", 1)


def test_missing_file_with_trace_prints_no_jvm_cfg_line(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg=None)
    result = sandbox.run(exe, "Hello", env={"_JAVA_LAUNCHER_DEBUG": "1"})
    assert result.stderr == f"Error: could not open `{cfg_path(sandbox, target, home)}'\n"
    assert result.status == 1
    assert "jvm.cfg" not in result.stdout


def test_flat_location_of_newer_runtimes(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg="-server KNOWN\n-client IGNORE\n-bad\n", cfg_location="flat")
    result = sandbox.run(exe, "-help")
    assert result.stderr == warning("missing VM type", 3, cfg_path(sandbox, target, home, "flat"))
    assert result.status == 0
    assert known_types_in_usage(result.stdout) == ["-server"]


def test_architecture_file_wins_over_the_flat_one(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg="-server KNOWN\n-arch KNOWN\n")
    (home / "lib" / "jvm.cfg").write_bytes(b"-server KNOWN\n-flat KNOWN\n")
    result = sandbox.run(exe, "-help")
    assert (result.stderr, result.status) == ("", 0)
    assert known_types_in_usage(result.stdout) == ["-server", "-arch"]


def test_no_usable_line_means_no_known_vms(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg="# nothing\n-x\n")
    result = sandbox.run(exe, "Hello")
    assert result.out_err_status == (
        "", warning("missing VM type", 2, cfg_path(sandbox, target, home))
        + "Error: no known VMs. (check for corrupt jvm.cfg file)\n", 1)


def test_windows_line_ends_and_a_last_line_without_one(sandbox, target):
    _, exe = launch_tree(sandbox, jvm_cfg=b"-server KNOWN\r\n-hotspot\tKNOWN\r\n-last KNOWN")
    result = sandbox.run(exe, "-help")
    assert (result.stderr, result.status) == ("", 0)
    assert known_types_in_usage(result.stdout) == ["-server", "-hotspot", "-last"]


def test_long_line_comes_in_pieces_each_with_its_own_number(sandbox, target):
    # 279 characters fill the line buffer; the rest of the line is read as line 3.
    cfg = "-server KNOWN\n" + "-" + "x" * 278 + "-tail KNOWN\n" + "-after\n"
    home, exe = launch_tree(sandbox, jvm_cfg=cfg)
    result = sandbox.run(exe, "-help")
    path = cfg_path(sandbox, target, home)
    assert result.stderr == warning("missing VM type", 2, path) + warning("missing VM type", 4, path)
    assert result.status == 0
    assert known_types_in_usage(result.stdout) == ["-server", "-tail"]


@pytest.mark.parametrize("cfg, known", [
    ("-server KNOWN\n-client IGNORE\n", ["-server"]),
    ("-server KNOWN\n-client IF_SERVER_CLASS -server\n", ["-server", "-client"]),
    ("-server KNOWNX\n-old WARNING\n-x ALIASED_TOO -server\n", ["-server"]),
])
def test_keywords_without_warnings(sandbox, cfg, known):
    _, exe = launch_tree(sandbox, jvm_cfg=cfg)
    result = sandbox.run(exe, "-help")
    assert (result.stderr, result.status) == ("", 0)
    assert known_types_in_usage(result.stdout) == known


def test_leading_blank_gives_an_empty_name(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg="-server KNOWN\n -x KNOWN\n")
    result = sandbox.run(exe, "-help")
    path = cfg_path(sandbox, target, home)
    assert result.stderr == warning("no leading -", 2, path) + warning("unknown VM type", 2, path)
    assert known_types_in_usage(result.stdout) == ["-server", ""]


@pytest.mark.parametrize("cfg, known", [
    (b"-server KNOWN\r\n-hotspot KNOWN\r\n\x1a-after KNOWN\r\n", ["-server", "-hotspot"]),
    (b"-server KNOWN\n-hot\x1aspot KNOWN\n-after KNOWN\n", ["-server"]),
    (b"-server KNOWN\n\x1a", ["-server"]),
], ids=["after-a-line", "inside-a-line", "last-byte"])
def test_ctrl_z_ends_the_file_on_every_build(sandbox, target, cfg, known):
    # Windows text mode stops at a 0x1A byte; every build reads jvm.cfg so.
    # Inside a line, the line ends there: "-hot" has no VM type.
    home, exe = launch_tree(sandbox, jvm_cfg=cfg)
    result = sandbox.run(exe, "-help")
    expected = warning("missing VM type", 2, cfg_path(sandbox, target, home)) if b"hot\x1a" in cfg else ""
    assert (result.stderr, result.status) == (expected, 0)
    assert known_types_in_usage(result.stdout) == known


def test_directory_in_place_of_the_file_cannot_be_opened(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg=None)
    (home / target.jvm_cfg_rel).mkdir(parents=True)
    result = sandbox.run(exe, "-help")
    assert result.out_err_status == ("", f"Error: could not open `{cfg_path(sandbox, target, home)}'\n", 1)


@pytest.mark.posix_only
def test_fifo_in_place_of_the_file_cannot_be_opened_and_never_waits(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg=None)
    cfg = home / target.jvm_cfg_rel
    cfg.parent.mkdir(parents=True)
    os.mkfifo(cfg)
    # No one writes to the FIFO: an open that waited would never end (the run's time-out).
    result = sandbox.run(exe, "-help", timeout=30)
    assert result.out_err_status == ("", f"Error: could not open `{cfg}'\n", 1)
