"""Runtimes of today: Java 9 and later layouts, keywords and classes.

Real VMs on POSIX: OpenJDK 17 (server and zero) and Temurin 25 where the
machine has it. Under Wine: the search for the VM library's own DLLs.
"""
from pathlib import Path

import pytest

RUNTIMES = {
    "real17": Path("/usr/lib/jvm/java-17-openjdk-amd64"),
    "real17zero": Path("/usr/lib/jvm/java-17-openjdk-amd64"),
    "real25": Path("/usr/lib/jvm/temurin-25-jdk-amd64"),
}
VERSION_START = {"real17": 'openjdk version "17', "real17zero": 'openjdk version "17',
                 "real25": 'openjdk version "25'}
VM_TYPE = {"real17": "server", "real17zero": "zero", "real25": "server"}
ALL_VMS = pytest.mark.parametrize("vm", sorted(RUNTIMES))


def runtime_tree(sandbox, vm, launcher="jre/bin/myapp"):
    """A JRE home laid out like the runtime, with its own jvm.cfg and a link to its VM library."""
    real_cfg = RUNTIMES[vm] / "lib" / "jvm.cfg"
    if not real_cfg.exists():
        pytest.skip(f"{RUNTIMES[vm]} is not installed")
    home = sandbox.make_jre("jre", jvm_cfg=real_cfg.read_bytes(), cfg_location="flat",
                            vm_types=(VM_TYPE[vm],), vm_library=vm)
    return home, sandbox.install_launcher(launcher)


def vm_option(vm):
    return [] if VM_TYPE[vm] == "server" else ["-" + VM_TYPE[vm]]


@pytest.mark.realvm
@ALL_VMS
def test_version_prints_the_runtime_version_and_exits_0(sandbox, vm):
    _, exe = runtime_tree(sandbox, vm)
    result = sandbox.run(exe, *vm_option(vm), "-version")
    assert result.stdout == ""
    assert result.stderr.startswith(VERSION_START[vm])
    assert "Warning" not in result.stderr and "Exception" not in result.stderr
    assert result.status == 0


@pytest.mark.realvm
@ALL_VMS
def test_showversion_runs_the_application_after_the_version(sandbox, vm):
    _, exe = runtime_tree(sandbox, vm)
    result = sandbox.run(exe, *vm_option(vm), "-showversion", "-cp", str(sandbox.fixtures / "classes"),
                         "Hello", "x")
    assert result.stdout == "Hello argc=1\narg[0]=x\n"
    assert result.stderr.startswith(VERSION_START[vm])
    assert result.stderr.endswith("\n\n")
    assert result.status == 0


@pytest.mark.realvm
@pytest.mark.parametrize("vm", ["real17", "real25"])
def test_client_is_silently_ignored_and_the_default_vm_runs(sandbox, vm):
    _, exe = runtime_tree(sandbox, vm)
    result = sandbox.run(exe, "-client", "-cp", str(sandbox.fixtures / "classes"), "PrintVm")
    assert result.stderr == ""
    assert "Server VM" in result.stdout
    assert result.status == 0


@pytest.mark.realvm
def test_zero_selects_the_zero_vm(sandbox):
    _, exe = runtime_tree(sandbox, "real17zero")
    result = sandbox.run(exe, "-zero", "-cp", str(sandbox.fixtures / "classes"), "PrintVm", "a")
    assert result.out_err_status == ("vm=OpenJDK 64-Bit Zero VM\ncommand=PrintVm a\narg=61\n", "", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("class_path", [["-cp", "{}"], ["-classpath", "{}"], ["--class-path", "{}"],
                                        ["--class-path={}"]],
                         ids=["-cp", "-classpath", "--class-path", "--class-path="])
def test_zero_after_a_class_path_selects_the_zero_vm(sandbox, class_path):
    # However the class path is written, the option after its value chooses the VM.
    _, exe = runtime_tree(sandbox, "real17zero")
    classes = str(sandbox.fixtures / "classes")
    result = sandbox.run(exe, *[part.format(classes) for part in class_path], "-zero", "PrintVm", "a")
    assert result.out_err_status == ("vm=OpenJDK 64-Bit Zero VM\ncommand=PrintVm a\narg=61\n", "", 0)


@pytest.mark.realvm
@ALL_VMS
def test_jar_and_descriptor_launch_on_each_runtime(sandbox, vm):
    home, _ = runtime_tree(sandbox, vm)
    jar_run = sandbox.install_launcher("jre/bin/runjar")
    result = sandbox.run(jar_run, *vm_option(vm), "-jar", str(sandbox.fixtures / "hello.jar"), "j")
    assert result.out_err_status == ("Hello argc=1\narg[0]=j\n", "", 0)

    # The application elsewhere, its descriptor naming the JRE home and its JAR beside it.
    app = sandbox.install_launcher("app/myapp")
    (app.parent / "hello.jar").write_bytes((sandbox.fixtures / "hello.jar").read_bytes())
    rows = [str(home)] + vm_option(vm) + ["-cp", "$JARS_PATH$", "Hello", "row"]
    (app.parent / "myapp.vuze").write_text("\n".join(rows) + "\n")
    result = sandbox.run(app, "arg")
    assert result.out_err_status == ("Hello argc=2\narg[0]=row\narg[1]=arg\n", "", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("vm", ["real17", "real25"])
def test_list_modules_gives_the_runtime_modules_sorted(sandbox, vm):
    home, exe = runtime_tree(sandbox, vm)
    (home / "lib" / "modules").symlink_to(RUNTIMES[vm] / "lib" / "modules")
    result = sandbox.run(exe, "--list-modules")
    assert (result.stderr, result.status) == ("", 0)
    lines = result.stdout.splitlines()
    names = [line.split("@")[0] for line in lines]
    assert names == sorted(names)
    release = (RUNTIMES[vm] / "release").read_text()
    modules = next(line for line in release.splitlines() if line.startswith("MODULES="))
    assert sorted(names) == sorted(modules.split("=", 1)[1].strip('"').split())
    version = next(line for line in release.splitlines() if line.startswith("JAVA_VERSION="))
    assert f"java.base@{version.split('=', 1)[1].strip(chr(34))}" in lines[names.index("java.base")]


def test_list_modules_on_the_double_sorts_by_name(sandbox, target):
    home = sandbox.make_jre("jre")
    (home / "lib" / "modules").write_bytes(b"")
    exe = sandbox.install_launcher("jre/bin/myapp")
    result = sandbox.run(exe, "--list-modules", "Hello")
    if target.is_windows:
        # Left out of the Windows executables for now (their size budget).
        assert result.out_err_status == (
            "testvm: JNI_CreateJavaVM version=0x00010002 ignoreUnrecognized=JNI_FALSE nOptions=1\n"
            "testvm: option[0]=-Djava.class.path=.\ntestvm: DestroyJavaVM\n",
            "Error: --list-modules is not in this build\n", 1)
        return
    assert result.out_err_status == (
        "testvm: JNI_CreateJavaVM version=0x00010002 ignoreUnrecognized=JNI_FALSE nOptions=1\n"
        "testvm: option[0]=-Djava.class.path=.\n"
        "testvm: FindClass java/lang/module/ModuleFinder\n"
        "app\ngreeting@1.0\njava.base@25-testvm\njdk.jfr@25-testvm\njdk.jfr.streaming@25-testvm\n"
        "testvm: DestroyJavaVM\n", "", 0)
    (home / "lib" / "modules").unlink()
    result = sandbox.run(exe, "--list-modules")
    assert result.out_err_status == (
        "", f"Error: the Java runtime {sandbox.native(home)} is older than Java 9 and has no modules "
            "(--list-modules)\n", 1)


def test_windows_line_ends_in_descriptor_and_jvm_cfg_read_alike(sandbox):
    home = sandbox.make_jre("jre", jvm_cfg=b"-server KNOWN\r\n-client IGNORE\r\n")
    app = sandbox.install_launcher("app/myapp")
    (app.parent / "myapp.vuze").write_bytes(
        (sandbox.native(home) + "\r\n-client\r\n-Dk=v\r\nHello\r\nrow\r\n").encode())
    result = sandbox.run(app)
    assert "testvm: option[1]=-Dk=v\n" in result.stdout
    assert "testvm: main Hello argc=1\ntestvm: arg[0]=row\n" in result.stdout
    assert (result.stderr, result.status) == ("", 0)


# ---- Windows: where the VM library's own DLLs come from --------------------------

def dependency_tree(sandbox):
    home = sandbox.make_jre("jre", vm_library="testvm_dependency")
    app = sandbox.install_launcher("app/myapp")
    (app.parent / "myapp.vuze").write_text(sandbox.native(home) + "\nHello\n")
    return home, app


@pytest.mark.windows_only
def test_vm_library_dependencies_come_from_the_jre_bin_directory(sandbox):
    _, app = dependency_tree(sandbox)
    elsewhere = sandbox.root / "elsewhere"
    elsewhere.mkdir()
    result = sandbox.run(app, cwd=elsewhere)
    assert "testvm: dependency loaded from the JRE's bin directory\n" in result.stdout
    assert (result.stderr, result.status) == ("", 0)


@pytest.mark.windows_only
def test_a_planted_dependency_in_the_current_directory_is_not_loaded(sandbox):
    _, app = dependency_tree(sandbox)
    planted = sandbox.root / "planted"
    planted.mkdir()
    (planted / "testvmdep.dll").write_bytes(sandbox.testvm_dependency("planted").read_bytes())
    result = sandbox.run(app, cwd=planted)
    assert "testvm: dependency loaded from the JRE's bin directory\n" in result.stdout
    assert "planted" not in result.stdout
    assert result.status == 0
