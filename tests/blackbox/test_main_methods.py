"""The main method: the classic static main(String[]), the main methods of
Java 25 and newer, and an exception out of main with the uncaught-exception
handlers.

The test-double VM on every build (a JRE home whose release file names the
Java version); real VMs on POSIX: Temurin 25 with classes compiled by its
javac, OpenJDK 17 with the same sources compiled with --release 17.
"""
from pathlib import Path

import pytest

from testvm_lines import DESTROY, DETACH_DESTROY, NO_SUCH_METHOD, STRING, created, find, ran
# Thread.currentThread(), whose handler (or thread group) gets the exception.
THREAD_LOOKUPS = find("java/lang/Thread")
THROWN = 'Exception in thread "main" java.lang.IllegalStateException: thrown by main\n'


def launch_tree(sandbox, java_version=None):
    """A JRE with the launcher in its bin directory and, when given, a release file of that version."""
    home = sandbox.make_jre("jre")
    if java_version is not None:
        (home / "release").write_text(f'IMPLEMENTOR="test"\nJAVA_VERSION="{java_version}"\n')
    return home, sandbox.install_launcher("jre/bin/myapp")


def start_of(class_name, *args):
    return created("-Djava.class.path=.", " ".join(["-Dsun.java.command=" + class_name] + list(args))) + \
        find(class_name.replace(".", "/"))


# ---- Java 25 and newer, on the test-double VM ------------------------------------

@pytest.mark.parametrize("class_name, lookups_missed, ran_lines", [
    ("StaticNoArgs", 2, "testvm: main() of StaticNoArgs static\n"),
    ("InstanceMain", 1, "testvm: new InstanceMain\ntestvm: instance main of InstanceMain on a InstanceMain\n"
                        "testvm: main InstanceMain argc=1\ntestvm: arg[0]=x\n"),
    ("InstanceNoArgs", 3, "testvm: new InstanceNoArgs\ntestvm: main() of InstanceNoArgs on an instance\n"),
    ("InheritsMain", 1, "testvm: new InheritsMain\ntestvm: instance main of AbstractBase on a InheritsMain\n"
                        "testvm: main AbstractBase argc=1\ntestvm: arg[0]=x\n"),
    ("PrivateMain", 1, "testvm: main() of PrivateMain static\n"),
    # The main(String[]) of package access of a superclass in another
    # package is not inherited: the class's own main() is chosen.
    ("launched.PackageMainSub", 2, "testvm: new launched/PackageMainSub\n"
                                   "testvm: main() of launched/PackageMainSub on an instance\n"),
    ("Hello", 0, "testvm: main Hello argc=1\ntestvm: arg[0]=x\n"),
    ("NotPublic", 0, "testvm: main NotPublic argc=1\ntestvm: arg[0]=x\n"),
])
def test_java25_runs_each_main_form(sandbox, class_name, lookups_missed, ran_lines):
    _, exe = launch_tree(sandbox, "25.0.1")
    result = sandbox.run(exe, class_name, "x")
    expected = (start_of(class_name, "x") + find(NO_SUCH_METHOD) * lookups_missed + find(STRING) + ran_lines
                + DETACH_DESTROY)
    assert result.out_err_status == (expected, "", 0)


@pytest.mark.parametrize("class_name, lookups_missed, stderr", [
    ("NoMain", 4, "No main method found in specified class.\n"),
    ("AbstractBase", 1, "Error: cannot run the instance main method of AbstractBase: "
                        "abstract class or interface\n"),
    ("MainInterface", 3, "Error: cannot run the instance main method of MainInterface: "
                         "abstract class or interface\n"),
    ("NoConstructor", 3, "Error: cannot run the instance main method of NoConstructor: "
                         "no non-private constructor without parameters\n"),
    ("FailsInit", 1, 'Exception in thread "main" java.lang.ExceptionInInitializerError\n'),
])
def test_java25_refuses_a_class_it_cannot_run(sandbox, class_name, lookups_missed, stderr):
    _, exe = launch_tree(sandbox, "25")
    for dry_run in ([], ["--dry-run"]):
        result = sandbox.run(exe, *dry_run, class_name)
        expected = start_of(class_name) + find(NO_SUCH_METHOD) * lookups_missed + DESTROY
        assert result.out_err_status == (expected, stderr, 1), dry_run


def test_java25_dry_run_chooses_main_and_makes_no_instance(sandbox):
    _, exe = launch_tree(sandbox, "25")
    result = sandbox.run(exe, "--dry-run", "InstanceNoArgs")
    assert result.out_err_status == (start_of("InstanceNoArgs") + find(NO_SUCH_METHOD) * 3 + DESTROY, "", 0)


@pytest.mark.parametrize("java_version", [None, "17.0.2", "24"])
def test_before_java25_the_classic_rules_hold(sandbox, java_version):
    _, exe = launch_tree(sandbox, java_version)
    result = sandbox.run(exe, "InstanceMain")
    assert result.out_err_status == (
        start_of("InstanceMain") + DESTROY, 'Exception in thread "main" java.lang.NoSuchMethodError: main\n', 1)
    result = sandbox.run(exe, "NotPublic")
    assert (result.stderr, result.status) == ("Main method not public.\n", 1)
    assert sandbox.run(exe, "Hello").out_err_status == (ran("Hello"), "", 0)


# ---- An exception out of main, on the test-double VM ----------------------------

@pytest.mark.parametrize("java_version", [None, "25"])
def test_without_a_handler_the_vm_describes_the_exception(sandbox, java_version):
    _, exe = launch_tree(sandbox, java_version)
    result = sandbox.run(exe, "Throws")
    assert result.out_err_status == (start_of("Throws") + find(STRING) + THREAD_LOOKUPS + DESTROY, THROWN, 1)


@pytest.mark.parametrize("handler, reports", [
    ("thread", "testvm: uncaughtException by app/CrashReporter in thread main: "
               "java.lang.IllegalStateException: thrown by main\n"),
    ("default", "testvm: the thread group passes the exception on\n"
                "testvm: uncaughtException by app/DefaultReporter in thread main: "
                "java.lang.IllegalStateException: thrown by main\n"),
])
def test_the_handler_gets_the_exception_once_and_the_status_stays_1(sandbox, handler, reports):
    _, exe = launch_tree(sandbox)
    for env in ({}, {"TESTVM_HANDLER_THROWS": "1"}):
        result = sandbox.run(exe, "Throws", env={"TESTVM_UNCAUGHT_HANDLER": handler, **env})
        expected = start_of("Throws") + find(STRING) + THREAD_LOOKUPS + reports + DESTROY
        assert result.out_err_status == (expected, "", 1), env


def test_a_handler_that_ends_the_process_decides_the_status(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Throws", env={"TESTVM_UNCAUGHT_HANDLER": "thread", "TESTVM_HANDLER_EXIT": "2"})
    assert result.stdout.endswith("testvm: uncaughtException by app/CrashReporter in thread main: "
                                  "java.lang.IllegalStateException: thrown by main\n"
                                  "testvm: the handler ends the process with 2\n")
    assert (result.stderr, result.status) == ("", 2)


def test_a_runtime_without_the_thread_calls_describes_the_exception(sandbox):
    _, exe = launch_tree(sandbox)
    env = {"TESTVM_UNCAUGHT_HANDLER": "thread", "TESTVM_FAIL": "FindClass:java/lang/Thread"}
    result = sandbox.run(exe, "Throws", env=env)
    assert result.out_err_status == (start_of("Throws") + find(STRING, "java/lang/Thread") + DESTROY, THROWN, 1)


# ---- Real VMs ---------------------------------------------------------------------

JDK17 = Path("/usr/lib/jvm/java-17-openjdk-amd64")
JDK25 = Path("/usr/lib/jvm/temurin-25-jdk-amd64")


def real_tree(sandbox, jdk, vm_library, rel="jre"):
    """A JRE home of links into the real one: its jvm.cfg, release file, modules and VM library."""
    if not (jdk / "release").exists():
        pytest.skip(f"{jdk} is not installed")
    home = sandbox.make_jre(rel, jvm_cfg=(jdk / "lib" / "jvm.cfg").read_bytes(), cfg_location="flat",
                            vm_library=vm_library)
    (home / "release").symlink_to(jdk / "release")
    (home / "lib" / "modules").symlink_to(jdk / "lib" / "modules")
    return sandbox.install_launcher(rel + "/bin/java")


@pytest.mark.realvm
@pytest.mark.parametrize("class_name, out_err_status", [
    ("StaticNoArgs", ("static main()\n", "", 0)),
    ("InstanceMain", ("instance main(String[]) argc=2\n", "", 0)),
    ("InstanceNoArgs", ("instance main()\n", "", 0)),
    ("InheritsMain", ("inherited main on InheritsMain argc=2\n", "", 0)),
    ("PrivateMain", ("main() chosen over the private main(String[])\n", "", 0)),
    ("launched.PackageMainSub", ("main() chosen: the main(String[]) of another package is not inherited\n", "", 0)),
    ("launched.InheritsNoMain", ("", "No main method found in specified class.\n", 1)),
    ("NoConstructor", ("", "Error: cannot run the instance main method of NoConstructor: "
                           "no non-private constructor without parameters\n", 1)),
    ("AbstractBase", ("", "Error: cannot run the instance main method of AbstractBase: "
                          "abstract class or interface\n", 1)),
])
def test_real_java25_runs_the_main_forms_and_java17_keeps_the_classic_result(sandbox, class_name, out_err_status):
    exe25 = real_tree(sandbox, JDK25, "real25")
    classes = sandbox.fixtures / "java25"
    if not classes.exists():
        pytest.skip("the Java 25 fixtures need Temurin 25's javac")
    result = sandbox.run(exe25, "-cp", str(classes / "classes"), class_name, "a", "b")
    assert result.out_err_status == out_err_status
    if out_err_status[2] == 0:
        dry = sandbox.run(exe25, "--dry-run", "-cp", str(classes / "classes"), class_name)
        assert dry.out_err_status == ("", "", 0)

    exe17 = real_tree(sandbox, JDK17, "real17", rel="jre17")
    result = sandbox.run(exe17, "-cp", str(classes / "release17"), class_name)
    if class_name == "PrivateMain":
        assert result.out_err_status == ("", "Main method not public.\n", 1)
    else:
        slashed = class_name.replace(".", "/")
        assert result.out_err_status == ("", 'Exception in thread "main" java.lang.NoSuchMethodError: '
                                             f"static L{slashed};.main([Ljava/lang/String;)V\n", 1)


@pytest.mark.realvm
@pytest.mark.parametrize("jdk, vm", [(JDK17, "real17"), (JDK25, "real25")])
@pytest.mark.parametrize("class_name, out_err_status", [
    ("HandlerExits", ("", "reported by the default handler: main: java.lang.IllegalStateException: thrown by main\n",
                      2)),
    ("ThreadHandler", ("", "reported by the thread's handler: java.lang.IllegalStateException: thrown by main\n", 1)),
    ("Throws", ("", THROWN + "\tat Throws.main(Throws.java:4)\n", 1)),
])
def test_real_vms_hand_the_exception_to_the_handler(sandbox, jdk, vm, class_name, out_err_status):
    exe = real_tree(sandbox, jdk, vm)
    result = sandbox.run(exe, "-cp", str(sandbox.fixtures / "classes"), class_name)
    assert result.out_err_status == out_err_status


@pytest.mark.realvm
@pytest.mark.parametrize("jdk, vm, parse_lines", [
    (JDK17, "real17", ("Integer.java:668", "Integer.java:786")),
    (JDK25, "real25", ("Integer.java:565", "Integer.java:662")),
])
def test_real_vms_without_a_handler_print_the_classic_description(sandbox, jdk, vm, parse_lines):
    exe = real_tree(sandbox, jdk, vm)
    result = sandbox.run(exe, "-cp", str(sandbox.fixtures / "classes"), "ThrowsWithCause")
    assert result.out_err_status == ("", (
        'Exception in thread "main" java.lang.IllegalStateException: wrapped\n'
        "\tat ThrowsWithCause.main(ThrowsWithCause.java:7)\n"
        'Caused by: java.lang.NumberFormatException: For input string: "not a number"\n'
        "\tat java.base/java.lang.NumberFormatException.forInputString(NumberFormatException.java:67)\n"
        f"\tat java.base/java.lang.Integer.parseInt({parse_lines[0]})\n"
        f"\tat java.base/java.lang.Integer.parseInt({parse_lines[1]})\n"
        "\tat ThrowsWithCause.main(ThrowsWithCause.java:5)\n"), 1)
