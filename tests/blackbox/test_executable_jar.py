"""The executable JAR: its manifest's attributes (Add-Opens, Add-Exports,
Enable-Native-Access, Launcher-Agent-Class) read before the VM exists, and
a JAR that cannot be opened.

The test-double VM on every build: the VM options the attributes give, by
the runtime's version (its release file), and the calls that start an
agent; real VMs on POSIX: each attribute on OpenJDK 17 and Temurin 25.
"""
import zipfile
from pathlib import Path

import pytest

from testvm_lines import DESTROY, DETACH_DESTROY, JARFILE, NO_SUCH_METHOD, created, find, main_of, stored_jar

ATTRIBUTES = (b"Manifest-Version: 1.0\r\nMain-Class: Hello\r\n"
              b"Add-Opens: java.base/java.lang\r\n  java.desktop/sun.awt\r\n"
              b"Add-Exports: java.base/jdk.internal.misc\r\n"
              b"Enable-Native-Access: ALL-UNNAMED\r\n")
OPENS = ["--add-opens=java.base/java.lang=ALL-UNNAMED", "--add-opens=java.desktop/sun.awt=ALL-UNNAMED"]
EXPORTS = ["--add-exports=java.base/jdk.internal.misc=ALL-UNNAMED"]
NATIVE_ACCESS = ["--enable-native-access=ALL-UNNAMED"]
# The Windows executables leave the attributes out for now (their size
# budget); they check only that the JAR opens.
ATTRIBUTES_BUILT = pytest.mark.posix_only


def launch_tree(sandbox, java_version=None):
    home = sandbox.make_jre("jre")
    if java_version is not None:
        (home / "release").write_text(f'JAVA_VERSION="{java_version}"\n')
    return home, sandbox.install_launcher("jre/bin/myapp")


def write_jar(sandbox, manifest, name="app.jar"):
    """A stored JAR of that manifest, which the double finds by its Manifest-Version line."""
    if not manifest.startswith(b"Manifest-Version:"):
        manifest = b"Manifest-Version: 1.0\n" + manifest
    jar = sandbox.root / name
    jar.write_bytes(stored_jar(manifest))
    return sandbox.native(jar)


def jar_created(jar, *options, args=()):
    return created("-Djava.class.path=.", "-Djava.class.path=" + jar, *options,
                   " ".join(["-Dsun.java.command=" + jar] + list(args)))


@ATTRIBUTES_BUILT
@pytest.mark.parametrize("java_version, options", [
    ("25.0.1", OPENS + EXPORTS + NATIVE_ACCESS),
    ("22", OPENS + EXPORTS + NATIVE_ACCESS),
    ("21.0.2", OPENS + EXPORTS),
    ("9", OPENS + EXPORTS),
    ("1.8.0_392", []),
    (None, []),
])
def test_attributes_become_vm_options_by_the_runtime_version(sandbox, java_version, options):
    _, exe = launch_tree(sandbox, java_version)
    jar = write_jar(sandbox, ATTRIBUTES)
    result = sandbox.run(exe, "-jar", jar, "x")
    assert result.out_err_status == (
        jar_created(jar, *options, args=["x"]) + find(JARFILE, "Hello") + main_of("Hello", ["x"]) + DETACH_DESTROY,
        "", 0)


@ATTRIBUTES_BUILT
def test_an_appended_jar_gives_its_attributes_too(sandbox):
    home, _ = launch_tree(sandbox, "17")
    exe = sandbox.install_launcher("jre/bin/appended", append=stored_jar(ATTRIBUTES))
    result = sandbox.run(exe)
    assert "".join(f"testvm: option[{2 + i}]={option}\n" for i, option in enumerate(OPENS + EXPORTS)) in result.stdout
    assert "testvm: main Hello argc=0\n" in result.stdout
    assert (result.stderr, result.status) == ("", 0)


@ATTRIBUTES_BUILT
@pytest.mark.parametrize("java_version, attribute, stderr", [
    ("17", b"Add-Opens: java.base/a,java.base/b",
     "Error: the JAR's Add-Opens is java.base/a,java.base/b, not <module>/<package>\n"),
    ("17", b"Add-Exports: java.base/a=com.other",
     "Error: the JAR's Add-Exports is java.base/a=com.other, not <module>/<package>\n"),
    ("25", b"Enable-Native-Access: com.other", "Error: the JAR's Enable-Native-Access is com.other, not ALL-UNNAMED\n"),
])
def test_a_value_of_another_form_ends_the_launch_before_the_vm(sandbox, java_version, attribute, stderr):
    _, exe = launch_tree(sandbox, java_version)
    jar = write_jar(sandbox, b"Main-Class: Hello\n" + attribute + b"\n")
    assert sandbox.run(exe, "-jar", jar).out_err_status == ("", stderr, 1)


@ATTRIBUTES_BUILT
def test_an_attribute_given_twice_has_its_last_value(sandbox):
    _, exe = launch_tree(sandbox, "17")
    jar = write_jar(sandbox, b"Main-Class: Hello\nAdd-Opens: java.base/java.util\nadd-opens: java.base/java.lang\n")
    result = sandbox.run(exe, "-jar", jar)
    assert result.stdout.startswith(jar_created(jar, "--add-opens=java.base/java.lang=ALL-UNNAMED"))
    assert (result.stderr, result.status) == ("", 0)


@ATTRIBUTES_BUILT
def test_native_access_before_java22_is_not_asked_for(sandbox):
    _, exe = launch_tree(sandbox, "21")
    jar = write_jar(sandbox, b"Main-Class: Hello\nEnable-Native-Access: com.other\n")
    result = sandbox.run(exe, "-jar", jar)
    assert result.stdout.startswith(jar_created(jar))
    assert (result.stderr, result.status) == ("", 0)


def test_a_jar_that_is_not_a_zip_is_left_to_the_runtime(sandbox):
    _, exe = launch_tree(sandbox, "25")
    jar = sandbox.root / "plain.jar"
    jar.write_bytes(b"Manifest-Version: 1.0\nMain-Class: Hello\nAdd-Opens: java.base/java.lang\n")
    result = sandbox.run(exe, "-jar", sandbox.native(jar))
    assert result.stdout.startswith(jar_created(sandbox.native(jar)))
    assert (result.stderr, result.status) == ("", 0)


def test_a_jar_that_cannot_be_opened_is_reported_before_the_vm(sandbox, target):
    _, exe = launch_tree(sandbox)
    missing = sandbox.native(sandbox.root / "none.jar")
    result = sandbox.run(exe, "-jar", missing)
    assert (result.stdout, result.status) == ("", 1)
    prefix = f"Error: could not open the JAR file {missing}: "
    assert result.stderr.startswith(prefix) and result.stderr.endswith("\n")
    if not target.is_windows:
        assert result.stderr == prefix + "No such file or directory\n"
    assert len(result.stderr) > len(prefix) + 1, "a reason is given"

    folder = sandbox.native(sandbox.root / "jre")
    result = sandbox.run(exe, "-jar", folder)
    assert result.out_err_status == ("", f"Error: could not open the JAR file {folder}: not a regular file\n", 1)


def test_version_with_a_missing_jar_still_prints_the_version(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-version", "-jar", sandbox.native(sandbox.root / "none.jar"))
    assert (result.stderr, result.status) == ('java version "1.4.2-testvm"\n', 0)


# ---- Launcher-Agent-Class, on the test-double VM ---------------------------------

def agent_jar(sandbox, agent):
    return write_jar(sandbox, b"Main-Class: Hello\nLauncher-Agent-Class: " + agent + b"\n")


@ATTRIBUTES_BUILT
def test_the_agent_starts_before_main(sandbox):
    _, exe = launch_tree(sandbox, "17")
    jar = agent_jar(sandbox, b"app.Agent")
    result = sandbox.run(exe, "-jar", jar, "x")
    assert result.out_err_status == (
        jar_created(jar, args=["x"]) + find(JARFILE, "Hello", "app/Agent")
        + 'testvm: agentmain of app/Agent with ""\n' + main_of("Hello", ["x"]) + DETACH_DESTROY, "", 0)


@ATTRIBUTES_BUILT
@pytest.mark.parametrize("agent, lookups, stderr", [
    (b"app.InstrumentedAgent", [NO_SUCH_METHOD],
     "Error: the launcher agent app.InstrumentedAgent has no agentmain(String)\n"),
    (b"app.NoAgentMain", [NO_SUCH_METHOD], "Error: the launcher agent app.NoAgentMain has no agentmain(String)\n"),
    (b"app.ThrowingAgent", [],
     'Exception in thread "main" java.lang.IllegalStateException: thrown by the agent\n'),
    (b"app.Missing", [], 'Exception in thread "main" java.lang.NoClassDefFoundError: app/Missing\n'),
])
def test_an_agent_that_cannot_start_ends_the_launch_before_main(sandbox, agent, lookups, stderr):
    _, exe = launch_tree(sandbox, "25")
    jar = agent_jar(sandbox, agent)
    result = sandbox.run(exe, "-jar", jar)
    agent_class = agent.decode().replace(".", "/")
    assert result.out_err_status == (
        jar_created(jar) + find(JARFILE, "Hello", agent_class, *lookups) + DESTROY, stderr, 1)


def test_no_agent_starts_on_a_runtime_before_java9_nor_in_a_dry_run(sandbox):
    for java_version, dry_run in ((None, []), ("25", ["--dry-run"])):
        _, exe = launch_tree(sandbox, java_version)
        jar = agent_jar(sandbox, b"app.Agent")
        result = sandbox.run(exe, *dry_run, "-jar", jar)
        assert "app/Agent" not in result.stdout
        assert (result.stderr, result.status) == ("", 0)


# ---- Real VMs ---------------------------------------------------------------------

JDKS = {"real17": Path("/usr/lib/jvm/java-17-openjdk-amd64"), "real25": Path("/usr/lib/jvm/temurin-25-jdk-amd64")}
BOTH = pytest.mark.parametrize("vm", sorted(JDKS))


def real_tree(sandbox, vm):
    jdk = JDKS[vm]
    if not (jdk / "release").exists():
        pytest.skip(f"{jdk} is not installed")
    home = sandbox.make_jre("jre", jvm_cfg=(jdk / "lib" / "jvm.cfg").read_bytes(), cfg_location="flat",
                            vm_library=vm)
    (home / "release").symlink_to(jdk / "release")
    (home / "lib" / "modules").symlink_to(jdk / "lib" / "modules")
    return sandbox.install_launcher("jre/bin/java")


@pytest.mark.realvm
@BOTH
@pytest.mark.parametrize("jar, main_class, granted, refused", [
    ("opens.jar", "OpensLang", "java.lang is open\n", "refused: java.lang.reflect.InaccessibleObjectException\n"),
    ("exports.jar", "ExportsMisc", "jdk.internal.misc is exported\n", "refused: java.lang.IllegalAccessException\n"),
])
def test_real_vms_open_and_export_what_the_manifest_names(sandbox, vm, jar, main_class, granted, refused):
    exe = real_tree(sandbox, vm)
    jar = str(sandbox.fixtures / jar)
    assert sandbox.run(exe, "-jar", jar).out_err_status == (granted, "", 0)
    assert sandbox.run(exe, "-cp", jar, main_class).out_err_status == (refused, "", 0)


@pytest.mark.realvm
@BOTH
def test_real_vms_open_what_the_last_of_two_add_opens_names(sandbox, vm):
    # The runtime's own reading of the manifest keeps the value written last
    # (and may warn of the duplicate on the error stream).
    exe = real_tree(sandbox, vm)
    jar = sandbox.root / "twice.jar"
    with zipfile.ZipFile(jar, "w") as archive:
        archive.writestr("META-INF/MANIFEST.MF", b"Manifest-Version: 1.0\r\nMain-Class: OpensLang\r\n"
                         b"Add-Opens: java.base/java.util\r\nAdd-Opens: java.base/java.lang\r\n")
        archive.write(sandbox.fixtures / "classes" / "OpensLang.class", "OpensLang.class")
    result = sandbox.run(exe, "-jar", str(jar))
    assert (result.stdout, result.status) == ("java.lang is open\n", 0)


@pytest.mark.realvm
def test_real_java25_takes_native_access_from_the_manifest(sandbox):
    exe = real_tree(sandbox, "real25")
    jar = str(sandbox.fixtures / "nativeaccess.jar")
    assert sandbox.run(exe, "-jar", jar).out_err_status == ("no such library\n", "", 0)
    warned = sandbox.run(exe, "-cp", jar, "LoadsLibrary")
    assert warned.stderr.startswith("WARNING: A restricted method in java.lang.System has been called\n")
    assert (warned.stdout, warned.status) == ("no such library\n", 0)


@pytest.mark.realvm
@BOTH
def test_real_vms_start_the_launcher_agent_or_say_why_not(sandbox, vm):
    exe = real_tree(sandbox, vm)
    result = sandbox.run(exe, "-jar", str(sandbox.fixtures / "agent.jar"), "a")
    assert result.out_err_status == ('agent started with ""\nHello argc=1\narg[0]=a\n', "", 0)
    result = sandbox.run(exe, "-jar", str(sandbox.fixtures / "instrumentedagent.jar"))
    assert result.out_err_status == ("", "Error: the launcher agent InstrumentedAgent has no agentmain(String)\n", 1)


@pytest.mark.realvm
@BOTH
def test_real_vms_missing_jar_is_one_line(sandbox, vm):
    exe = real_tree(sandbox, vm)
    missing = str(sandbox.root / "none.jar")
    assert sandbox.run(exe, "-jar", missing).out_err_status == (
        "", f"Error: could not open the JAR file {missing}: No such file or directory\n", 1)
