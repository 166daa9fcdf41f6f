#!/usr/bin/env python3
"""The start cache's benchmark: how much sooner a start ends with
--jlaunch-start-cache than without it, on the real VMs.

    bench/start_cache.py [--smoke] <launcher> <work dir> <JDK home>...

For each JDK home given (OpenJDK 17, Temurin 25) and each application, in
alternating rounds: a plain start; a first start with the option, in an
empty cache folder (the start that makes the archive); a later start with
the option, once the archive is made. The archive of the first start is
waited for before the later start (on Java 25 a detached process of the
launcher makes it after the first start has ended); that wait is not timed.
The order of the three rotates from round to round. Every start is the
launcher's process alone, timed from its spawn to its end (wall time), with
the peak memory that wait4 reports for it (ru_maxrss).

The applications: javac run as a module (-m jdk.compiler/com.sun.tools.javac.Main)
compiling one small file, and the project's sample application (sample/src,
two JARs and a descriptor, as sample/run-sample.sh ships it). Each has two
launchers of its own, with a descriptor that names the JDK: the plain one,
and one whose descriptor rows carry --jlaunch-start-cache=<folder>.

Prints one table: the median wall time of each kind of start, its ratio to
the plain start's, and the median peak memory; then the archive's size.
--smoke runs one round of the sample only and fails when a start fails or
the later start does not use the archive. BENCH_CACHE_ROUNDS sets the rounds
(default 10).
"""
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent


def run_timed(command, env=None):
    """(wall ms, peak MB, status) of one run, its streams on /dev/null."""
    start = time.perf_counter_ns()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1e6
    process.returncode = os.waitstatus_to_exitcode(status)
    return elapsed, usage.ru_maxrss / 1024, process.returncode


def wait_for_archive(folder, timeout=300):
    """The archive's path once the folder holds it alone, finished."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        names = [p for p in folder.iterdir()] if folder.exists() else []
        if len(names) == 1 and names[0].suffix in (".jsa", ".aot"):
            return names[0]
        time.sleep(0.02)
    raise SystemExit(f"start_cache.py: no archive in {folder}: {[p.name for p in names]}")


def launcher_pair(launcher, root, jdk, rows, cache):
    """The plain launcher and the caching one, each with its descriptor."""
    made = []
    for name, extra in (("plain", []), ("cached", [f"--jlaunch-start-cache={cache}"])):
        folder = root / name
        folder.mkdir(parents=True, exist_ok=True)
        exe = folder / "app"
        shutil.copyfile(launcher, exe)
        exe.chmod(0o755)
        (folder / "app.vuze").write_text("\n".join([str(jdk)] + extra + rows) + "\n")
        made.append(exe)
    return made


def javac_app(launcher, work, jdk, cache):
    root = work / "javac"
    source = root / "One.java"
    root.mkdir(parents=True, exist_ok=True)
    source.write_text("class One { public static void main(String[] a) { System.out.println(a.length); } }\n")
    plain, cached = launcher_pair(launcher, root, jdk, [], cache)
    arguments = ["-m", "jdk.compiler/com.sun.tools.javac.Main", "-d", str(root / "out"), str(source)]
    return [str(plain)] + arguments, [str(cached)] + arguments


def sample_app(launcher, work, jdk, cache, build_jdk):
    root = work / "sample"
    classes = root / "classes"
    jars = root / "jars"
    if not (jars / "greeter.jar").exists():
        sources = SOURCE / "sample" / "src" / "sample"
        subprocess.run([str(build_jdk / "bin" / "javac"), "-d", str(classes), str(sources / "Greeter.java"),
                        str(sources / "words" / "Words.java")], check=True)
        jars.mkdir(parents=True, exist_ok=True)
        subprocess.run([str(build_jdk / "bin" / "jar"), "cf", str(jars / "greeter.jar"), "-C", str(classes),
                        "sample/Greeter.class"], check=True)
        subprocess.run([str(build_jdk / "bin" / "jar"), "cf", str(jars / "words.jar"), "-C", str(classes),
                        "sample/words"], check=True)
    class_path = f"{jars / 'greeter.jar'}:{jars / 'words.jar'}"
    plain, cached = launcher_pair(launcher, root, jdk, ["-cp", class_path, "sample.Greeter"], cache)
    return [str(plain), "first"], [str(cached), "first"]


def measure(plain, cached, cache, rounds):
    """{kind: [(ms, MB)]} over the rounds, and the archive's size."""
    results = {"plain": [], "first": [], "later": []}
    archive_size = 0
    failures = []

    def start(kind):
        nonlocal archive_size
        if kind == "first":
            shutil.rmtree(cache, ignore_errors=True)
            cache.mkdir(parents=True)
        elif kind == "later":
            wait_for_archive(cache)
        ms, mb, status = run_timed(plain if kind == "plain" else cached)
        if status != 0:
            failures.append(f"{kind} start: status {status}")
        results[kind].append((ms, mb))
        if kind == "first":
            archive_size = wait_for_archive(cache).stat().st_size

    orders = [("plain", "first", "later"), ("first", "later", "plain"), ("later", "plain", "first")]
    for round_number in range(rounds):
        order = orders[round_number % 3]
        if order[0] == "later" and not any(cache.glob("*")):
            order = ("plain", "first", "later")  # no archive yet in the very first round
        for kind in order:
            start(kind)
    return results, archive_size, failures


def uses_archive(cached, cache):
    """True when a start with the option says in its trace that it uses the archive."""
    env = {**os.environ, "_JAVA_LAUNCHER_DEBUG": "1"}
    trace = subprocess.run(cached, env=env, capture_output=True, text=True, errors="replace").stdout
    return f"Start cache: uses {wait_for_archive(cache)}" in trace


def main(argv):
    smoke = "--smoke" in argv
    argv = [a for a in argv if a != "--smoke"]
    if len(argv) < 4:
        raise SystemExit(__doc__)
    launcher, work, jdks = Path(argv[1]), Path(argv[2]), [Path(a) for a in argv[3:]]
    rounds = 1 if smoke else int(os.environ.get("BENCH_CACHE_ROUNDS", "10"))
    for variable in ("CLASSPATH", "_JAVA_LAUNCHER_DEBUG", "JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS"):
        os.environ.pop(variable, None)
    build_jdk = jdks[0]
    rows, failures = [], []
    for jdk in jdks:
        if not (jdk / "release").exists():
            print(f"start_cache.py: {jdk} is not installed; left out", file=sys.stderr)
            continue
        version = next((line.split("=", 1)[1].strip('"') for line in (jdk / "release").read_text().splitlines()
                        if line.startswith("JAVA_RUNTIME_VERSION=")), jdk.name)
        apps = [("sample", sample_app)] if smoke else [("javac", javac_app), ("sample", sample_app)]
        for app_name, make in apps:
            folder = work / jdk.name
            cache = folder / f"cache-{app_name}"
            extra = (build_jdk,) if make is sample_app else ()
            plain, cached = make(Path(launcher), folder, jdk, cache, *extra)
            print(f"measuring {app_name} on {version} ...", file=sys.stderr)
            results, size, failed = measure(plain, cached, cache, rounds)
            failures += [f"{app_name} on {version}: {f}" for f in failed]
            if not uses_archive(cached, cache):
                failures.append(f"{app_name} on {version}: the later start does not use the archive")
            shutil.rmtree(cache, ignore_errors=True)
            medians = {kind: (statistics.median(ms for ms, _ in values), statistics.median(mb for _, mb in values))
                       for kind, values in results.items()}
            rows.append((app_name, version, medians, size, len(results["plain"])))
    print("| application | runtime | plain ms | first start ms (x plain) | later starts ms (x plain) "
          "| peak MB plain / first / later | archive MB | rounds |")
    print("|---|---|---|---|---|---|---|---|")
    for app_name, version, medians, size, count in rows:
        plain_ms = medians["plain"][0]
        print(f"| {app_name} | {version} | {plain_ms:.0f} "
              f"| {medians['first'][0]:.0f} ({medians['first'][0] / plain_ms:.2f}) "
              f"| {medians['later'][0]:.0f} ({medians['later'][0] / plain_ms:.2f}) "
              f"| {medians['plain'][1]:.0f} / {medians['first'][1]:.0f} / {medians['later'][1]:.0f} "
              f"| {size / 1e6:.1f} | {count} |")
    for failure in failures:
        print(f"start_cache.py: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
