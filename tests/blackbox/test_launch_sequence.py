"""The launch from start to exit status: VM creation, main class, main, teardown.

Most cases run against the test-double VM, on every build; the real-VM cases
run on POSIX against OpenJDK 17.
"""
import pytest

from testvm_lines import DESTROY, created, find, ran


def launch_tree(sandbox, **jre):
    """A JRE with the launcher in its bin directory, so no descriptor or registry is needed."""
    home = sandbox.make_jre("jre", **jre)
    exe = sandbox.install_launcher("jre/bin/myapp")
    return home, exe


def test_main_runs_with_its_arguments_and_exits_0(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Hello", "a", "b c")
    assert result.out_err_status == (ran("Hello", "a", "b c"), "", 0)


def test_dotted_class_name_loads_the_slashed_class(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "app.Main")
    assert result.out_err_status == (ran("app.Main"), "", 0)


def test_classpath_variable_gives_the_first_option(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-Dk=v", "Hello", env={"CLASSPATH": "lib/x.jar"})
    assert result.stdout.startswith(
        created("-Djava.class.path=lib/x.jar", "-Dk=v", "-Dsun.java.command=Hello"))
    assert result.status == 0


@pytest.mark.parametrize("class_name, stderr", [
    ("Throws", 'Exception in thread "main" java.lang.IllegalStateException: thrown by main\n'),
    ("Missing", 'Exception in thread "main" java.lang.NoClassDefFoundError: Missing\n'),
    ("NoMain", 'Exception in thread "main" java.lang.NoSuchMethodError: main\n'),
    ("NoMainQuiet", "No main method found in specified class.\n"),
    ("NotPublic", "Main method not public.\n"),
])
def test_failures_after_creation_destroy_the_vm_then_report_once(sandbox, class_name, stderr):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, class_name)
    assert result.stderr == stderr
    assert result.status == 1
    # The VM is destroyed once, last, and the thread is never detached on a failure.
    assert result.stdout.endswith(DESTROY)
    assert result.stdout.count("DestroyJavaVM") == 1
    assert "DetachCurrentThread" not in result.stdout


def test_no_class_prints_usage_after_creating_the_vm_and_exits_1(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe)
    assert result.stdout.startswith(created("-Djava.class.path=.") + "Usage: myapp")
    assert result.stdout.endswith(DESTROY)
    assert (result.stderr, result.status) == ("", 1)


def test_version_prints_and_exits_0_whatever_follows(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-version", "Hello", "-bogus")
    assert result.out_err_status == (
        created("-Djava.class.path=.") + find("sun/misc/Version") + DESTROY,
        'java version "1.4.2-testvm"\n', 0)


def test_showversion_prints_version_and_empty_line_then_runs(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-showversion", "Hello")
    assert result.stderr == 'java version "1.4.2-testvm"\n\n'
    assert "testvm: main Hello argc=0\n" in result.stdout
    assert result.status == 0


@pytest.mark.parametrize("version_class, stderr, status", [
    ("props", 'openjdk version "25-testvm"\n', 0),
    ("none", 'Exception in thread "main" java.lang.NoClassDefFoundError: sun/misc/Version\n', 1),
])
def test_version_on_runtimes_without_sun_misc_version(sandbox, version_class, stderr, status):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-version", env={"TESTVM_VERSION_CLASS": version_class})
    assert (result.stderr, result.status) == (stderr, status)
    assert result.stdout.endswith(DESTROY)


def test_jar_main_class_is_read_from_the_manifest(sandbox):
    _, exe = launch_tree(sandbox)
    jar = sandbox.root / "app.jar"
    jar.write_bytes(b"Manifest-Version: 1.0\r\nMain-Class: Hello\r\n")
    result = sandbox.run(exe, "-jar", sandbox.native(jar), "x")
    native = sandbox.native(jar)
    assert result.stdout.startswith(created(
        "-Djava.class.path=.", f"-Djava.class.path={native}", f"-Dsun.java.command={native} x"))
    assert "testvm: main Hello argc=1\ntestvm: arg[0]=x\n" in result.stdout
    assert (result.stderr, result.status) == ("", 0)


@pytest.mark.parametrize("content", [b"Manifest-Version: 1.0\n", b"no manifest here\n"])
def test_jar_without_main_class_gives_the_two_line_message(sandbox, content):
    _, exe = launch_tree(sandbox)
    jar = sandbox.root / "app.jar"
    jar.write_bytes(content)
    result = sandbox.run(exe, "-jar", sandbox.native(jar))
    assert result.stderr == f"Failed to load Main-Class manifest attribute from\n{sandbox.native(jar)}\n"
    assert result.status == 1
    assert result.stdout.endswith(DESTROY)


@pytest.mark.parametrize("env, stdout_end, stderr, status", [
    ({"TESTVM_CREATE_RESULT": "-1"}, "", "Could not create the Java virtual machine.\n", 1),
    ({"TESTVM_DETACH_RESULT": "-1"}, "testvm: DetachCurrentThread\n" + DESTROY,
     "Could not detach main thread.\n", 1),
    ({"TESTVM_FAIL": "GetStringUTFChars"}, DESTROY,
     'Exception in thread "main" java.lang.OutOfMemoryError: injected\n', 1),
    ({"TESTVM_FAIL": "NewObjectArray"}, DESTROY,
     'Exception in thread "main" java.lang.OutOfMemoryError: injected\n', 1),
    ({"TESTVM_FAIL": "ToReflectedMethod"}, DESTROY,
     'Exception in thread "main" java.lang.OutOfMemoryError: injected\n', 1),
])
def test_injected_vm_failures(sandbox, env, stdout_end, stderr, status):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Hello", env=env)
    assert result.stdout.endswith(stdout_end)
    assert (result.stderr, result.status) == (stderr, status)


def test_creation_failure_leaves_no_vm_to_destroy(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Hello", env={"TESTVM_CREATE_RESULT": "-1"})
    assert "DestroyJavaVM" not in result.stdout


def test_unloadable_vm_library_exits_6(sandbox, target):
    home, exe = launch_tree(sandbox, vm_library="garbage")
    library = home / target.vm_dir_rel("server") / target.vm_lib_name
    result = sandbox.run(exe, "Hello")
    reason = sandbox.loader_reason(library, "bad format")
    assert result.out_err_status == ("", f"Error loading: {sandbox.native(library)}\n{reason}\n", 6)


def test_vm_library_without_an_export_exits_6(sandbox, target):
    home, exe = launch_tree(sandbox, vm_library="testvm_noinit")
    library = sandbox.native(home / target.vm_dir_rel("server") / target.vm_lib_name)
    result = sandbox.run(exe, "Hello")
    assert result.out_err_status == ("", f"Error: can't find JNI interfaces in: {library}\n", 6)


def test_trace_frames_the_launch_between_two_banners(sandbox, target):
    home, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-Dx=1", "Hello", "a", env={"_JAVA_LAUNCHER_DEBUG": ""})
    lines = result.stdout.splitlines()
    library = sandbox.native(home / target.vm_dir_rel("server") / target.vm_lib_name)
    assert lines[0] == "----_JAVA_LAUNCHER_DEBUG----"
    assert f"JVM path is {library}" in lines
    listing = lines.index("JavaVM args:")
    assert lines[listing + 1:listing + 5] == [
        "    version 0x00010002, ignoreUnrecognized is JNI_FALSE, nOptions is 3",
        "    option[ 0] = '-Djava.class.path=.'",
        "    option[ 1] = '-Dx=1'",
        "    option[ 2] = '-Dsun.java.command=Hello a'",
    ]
    timing = [line.split(" micro seconds to ")[1] for line in lines if " micro seconds to " in line]
    assert timing == ["parse jvm.cfg", "LoadJavaVM", "InitializeJVM", "load main class"]
    after_init = lines.index(next(line for line in lines if line.endswith("to InitializeJVM")))
    assert lines[after_init + 1:after_init + 4] == ["Main-Class is 'Hello'", "Apps' argc is 1",
                                                    "    argv[ 0] = 'a'"]
    second_banner = lines.index("----_JAVA_LAUNCHER_DEBUG----", 1)
    assert lines[second_banner - 1].endswith("micro seconds to load main class")
    assert (result.stderr, result.status) == ("", 0)


def test_trace_with_a_jar_shows_an_empty_main_class(sandbox):
    _, exe = launch_tree(sandbox)
    jar = sandbox.root / "app.jar"
    jar.write_bytes(b"Manifest-Version: 1.0\nMain-Class: Hello\n")
    result = sandbox.run(exe, "-jar", sandbox.native(jar), "p", env={"_JAVA_LAUNCHER_DEBUG": "1"})
    assert "Main-Class is ''\nApps' argc is 1\n    argv[ 0] = 'p'\n" in result.stdout


def test_no_trace_line_without_the_variable(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "Hello")
    assert all(line.startswith("testvm: ") for line in result.stdout.splitlines())


# ---- real VM --------------------------------------------------------------------

def real_tree(sandbox, vm="real17"):
    home = sandbox.make_jre("jre", vm_library=vm, jvm_cfg="-server KNOWN\n-client IGNORE\n",
                            cfg_location="flat")
    exe = sandbox.install_launcher("jre/bin/myapp")
    return home, exe


@pytest.mark.realvm
def test_real_vm_runs_a_class_with_arguments(sandbox):
    _, exe = real_tree(sandbox)
    result = sandbox.run(exe, "-cp", str(sandbox.fixtures / "classes"), "Hello", "a", "b c")
    assert result.out_err_status == ("Hello argc=2\narg[0]=a\narg[1]=b c\n", "", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("class_name, stdout, stderr_start", [
    ("Throws", "", 'Exception in thread "main" java.lang.IllegalStateException: thrown by main\n'
                   "\tat Throws.main(Throws.java:"),
    ("NotPublic", "", "Main method not public.\n"),
    ("Missing", "", 'Exception in thread "main" java.lang.NoClassDefFoundError: Missing\n'),
    ("NoMain", "", 'Exception in thread "main" java.lang.NoSuchMethodError'),
])
def test_real_vm_failures(sandbox, class_name, stdout, stderr_start):
    _, exe = real_tree(sandbox)
    result = sandbox.run(exe, "-cp", str(sandbox.fixtures / "classes"), class_name)
    assert result.stdout == stdout
    assert result.stderr.startswith(stderr_start)
    assert result.status == 1


@pytest.mark.realvm
def test_real_vm_jar_without_main_class(sandbox):
    _, exe = real_tree(sandbox)
    jar = str(sandbox.fixtures / "nomainclass.jar")
    result = sandbox.run(exe, "-jar", jar)
    assert result.out_err_status == ("", f"Failed to load Main-Class manifest attribute from\n{jar}\n", 1)


@pytest.mark.realvm
def test_real_vm_runs_a_jar(sandbox):
    _, exe = real_tree(sandbox)
    result = sandbox.run(exe, "-jar", str(sandbox.fixtures / "hello.jar"), "z")
    assert result.out_err_status == ("Hello argc=1\narg[0]=z\n", "", 0)


@pytest.mark.realvm
def test_real_vm_trace_keeps_its_order(sandbox):
    _, exe = real_tree(sandbox)
    result = sandbox.run(exe, "-cp", str(sandbox.fixtures / "classes"), "Hello", env={"_JAVA_LAUNCHER_DEBUG": ""})
    lines = result.stdout.splitlines()
    assert lines[0] == "----_JAVA_LAUNCHER_DEBUG----"
    assert lines[-2:] == ["----_JAVA_LAUNCHER_DEBUG----", "Hello argc=0"]
    assert result.status == 0
