"""javaw.exe, the windowed twin: the same launch, with its messages in a box.

Each case lays out a tree, runs java.exe at one path, puts javaw.exe in its
place and runs that under box_probe.exe on a virtual X server: javaw.exe
writes to the standard streams exactly what java.exe wrote, ends with the
same status, and shows one message box titled with the program's name that
holds the texts with which the launch ended (never its warnings). Windows
builds only.
"""
import io
import shutil
import zipfile

import pytest

from testvm_lines import DESTROY, created, find, ran, ran_jar

pytestmark = pytest.mark.windows_only

NO_JRE = "Error: could not find Java 2 Runtime Environment.\n"
DEBUG = {"_JAVA_LAUNCHER_DEBUG": "1"}


def error_box(text, title="myapp.exe"):
    """The box of a launch that ended with these error texts."""
    return {"title": title, "texts": [text.removesuffix("\n")], "buttons": ["OK"], "icon": True}


def seen(boxes):
    return [{"title": box.title, "texts": box.texts, "buttons": box.buttons, "icon": box.icon} for box in boxes]


def hello_jar():
    """A JAR holding only a manifest naming Hello, stored uncompressed (the test VM reads it as text)."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as jar:
        jar.writestr("META-INF/MANIFEST.MF", b"Manifest-Version: 1.0\nMain-Class: Hello\n")
    return buffer.getvalue()


def launch_tree(sandbox, **jre):
    """A JRE with the launcher in its bin directory, so no descriptor or registry is needed."""
    home = sandbox.make_jre("jre", **jre)
    return home, sandbox.install_launcher("jre/bin/myapp")


def as_windowed(sandbox, exe):
    """javaw.exe in the place of the java.exe at exe."""
    shutil.copyfile(sandbox.windowed_launcher_binary, exe)
    return exe


def vm_library(sandbox, home, vm_type="server"):
    return sandbox.native(home / sandbox.target.vm_dir_rel(vm_type) / sandbox.target.vm_lib_name)


# ---------------------------------------------------------------------------
# Every message that ends a launch: the same streams, and one box
# ---------------------------------------------------------------------------
# Each layout makes a tree and returns the launcher, its arguments, its
# environment, and java.exe's standard error and status.

def no_jre(sandbox):
    exe = sandbox.install_launcher("app/bin/myapp")
    return exe, ["Hello"], None, sandbox.no_runtime_at_all(exe), 2


def registry_version_refused(sandbox):
    exe = sandbox.install_launcher("app/bin/myapp")
    sandbox.set_registry({"CurrentVersion": "1.3"})
    return exe, ["Hello"], None, (
        "Registry key 'Software\\JavaSoft\\Java Runtime Environment\\CurrentVersion'\n"
        "has value '1.3', but '1.4' is required.\n"
        + sandbox.registry_lookup_failed(exe)), 2


def no_runtime_satisfies(sandbox):
    exe = sandbox.install_launcher("app/bin/myapp")
    exe.with_suffix(".vuze").write_bytes(b"99+\nHello\n")
    return exe, [], None, (
        "Error: no Java runtime satisfies the version requirement '99+' (Java 99 or newer).\n"
        "Runtimes considered: none.\n"
        "Install such a runtime, set JAVA_HOME to its home, or write the full path of a runtime home into "
        "the first row of the descriptor.\n"), 2


def jvm_cfg_missing(sandbox):
    home, exe = launch_tree(sandbox, jvm_cfg=None)
    cfg = sandbox.native(home / sandbox.target.jvm_cfg_rel)
    return exe, ["Hello"], None, f"Error: could not open `{cfg}'\n", 1


def alias_unresolved(sandbox):
    _, exe = launch_tree(sandbox, vm_types=("fast",), jvm_cfg="-fast KNOWN\n-lost ALIASED_TO -nowhere\n")
    return exe, ["-lost", "Hello"], None, "Error: Unable to resolve VM alias -nowhere\n", 1


def vm_type_refused(sandbox):
    _, exe = launch_tree(sandbox, vm_types=("fast", "tiny"), jvm_cfg="-fast KNOWN\n-tiny ERROR\n")
    return exe, ["-tiny", "Hello"], None, "Error: tiny VM not supported\n", 1


def no_vm_library(sandbox):
    home, exe = launch_tree(sandbox, vm_types=())
    return exe, ["Hello"], None, f"Error: no `server' JVM at `{vm_library(sandbox, home)}'.\n", 4


def not_loaded(sandbox, home):
    """The two lines of a VM library that does not load: the launcher's and the system's reason."""
    library = home / sandbox.target.vm_dir_rel("server") / sandbox.target.vm_lib_name
    return f"Error loading: {sandbox.native(library)}\n{sandbox.loader_reason(library, 'bad format')}\n"


def vm_library_not_loaded(sandbox):
    home, exe = launch_tree(sandbox, vm_library="garbage")
    return exe, ["Hello"], None, not_loaded(sandbox, home), 6


def vm_library_without_exports(sandbox):
    home, exe = launch_tree(sandbox, vm_library="testvm_noinit")
    return exe, ["Hello"], None, f"Error: can't find JNI interfaces in: {vm_library(sandbox, home)}\n", 6


def vm_not_created(sandbox):
    _, exe = launch_tree(sandbox)
    return exe, ["Hello"], {"TESTVM_CREATE_RESULT": "-1"}, "Could not create the Java virtual machine.\n", 1


def no_main_class_attribute(sandbox):
    _, exe = launch_tree(sandbox)
    jar = sandbox.root / "app.jar"
    jar.write_bytes(b"Manifest-Version: 1.0\n")
    native = sandbox.native(jar)
    return exe, ["-jar", native], None, f"Failed to load Main-Class manifest attribute from\n{native}\n", 1


def no_main_method(sandbox):
    _, exe = launch_tree(sandbox)
    return exe, ["NoMainQuiet"], None, "No main method found in specified class.\n", 1


def main_not_public(sandbox):
    _, exe = launch_tree(sandbox)
    return exe, ["NotPublic"], None, "Main method not public.\n", 1


def thread_not_detached(sandbox):
    _, exe = launch_tree(sandbox)
    return exe, ["Hello"], {"TESTVM_DETACH_RESULT": "-1"}, "Could not detach main thread.\n", 1


def extended_help_missing(sandbox):
    home, exe = launch_tree(sandbox)
    xusage = sandbox.native(home / sandbox.target.vm_dir_rel("server") / "Xusage.txt")
    return exe, ["-X"], None, f"Can't open {xusage}\n", 1


ENDING_MESSAGES = [no_jre, registry_version_refused, no_runtime_satisfies, jvm_cfg_missing, alias_unresolved, vm_type_refused,
                   no_vm_library, vm_library_not_loaded, vm_library_without_exports, vm_not_created,
                   no_main_class_attribute, no_main_method, main_not_public, thread_not_detached,
                   extended_help_missing]


@pytest.mark.parametrize("layout", ENDING_MESSAGES, ids=lambda layout: layout.__name__)
def test_message_that_ends_the_launch_is_one_box_and_the_same_streams(sandbox, layout):
    exe, args, env, stderr, status = layout(sandbox)
    console = sandbox.run(exe, *args, env=env)
    assert (console.stderr, console.status) == (stderr, status)
    windowed = sandbox.run_windowed(as_windowed(sandbox, exe), *args, env=env)
    assert windowed.out_err_status == console.out_err_status
    assert seen(windowed.boxes) == [error_box(stderr)]


def test_warnings_stay_out_of_the_box(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg="# nothing\n-x\n")
    cfg = sandbox.native(home / target.jvm_cfg_rel)
    warning = f"Warning: missing VM type on line 2 of `{cfg}'\n"
    error = "Error: no known VMs. (check for corrupt jvm.cfg file)\n"
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "Hello")
    assert result.out_err_status == ("", warning + error, 1)
    assert seen(result.boxes) == [error_box(error)]


def test_warnings_of_a_launch_that_goes_on_show_no_box(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "-cs", "Hello")
    assert result.out_err_status == (ran("Hello"), "Warning: -cs option is no longer supported.\n", 0)
    assert result.boxes == []


def test_successful_launch_shows_no_box(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "Hello", "a b")
    assert result.out_err_status == (ran("Hello", "a b"), "", 0)
    assert result.boxes == []


def test_console_launcher_never_shows_a_box(sandbox):
    exe = sandbox.install_launcher("app/bin/myapp")
    result = sandbox.run_windowed(exe, "Hello")
    assert result.out_err_status == ("", sandbox.no_runtime_at_all(exe), 2)
    assert result.boxes == []


# ---------------------------------------------------------------------------
# An exception: the VM's description on standard error, and a box naming it
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("args, env, description", [
    (["Throws"], None, 'Exception in thread "main" java.lang.IllegalStateException: thrown by main'),
    (["Missing"], None, 'Exception in thread "main" java.lang.NoClassDefFoundError: Missing'),
    (["NoMain"], None, 'Exception in thread "main" java.lang.NoSuchMethodError: main'),
    (["Hello"], {"TESTVM_FAIL": "NewObjectArray"},
     'Exception in thread "main" java.lang.OutOfMemoryError: injected'),
])
def test_exception_is_described_and_named_in_a_box(sandbox, args, env, description):
    _, exe = launch_tree(sandbox)
    console = sandbox.run(exe, *args, env=env)
    assert (console.stderr, console.status) == (description + "\n", 1)
    windowed = sandbox.run_windowed(as_windowed(sandbox, exe), *args, env=env)
    assert windowed.out_err_status == console.out_err_status
    assert seen(windowed.boxes) == [error_box(description)]


def test_exception_whose_text_cannot_be_had_still_has_its_box(sandbox):
    """The class name's text fails as well, so the box can only say that an exception ended main."""
    _, exe = launch_tree(sandbox)
    env = {"TESTVM_FAIL": "GetStringUTFChars"}
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "Hello", env=env)
    assert result.out_err_status == (
        created("-Djava.class.path=.", "-Dsun.java.command=Hello") + DESTROY,
        'Exception in thread "main" java.lang.OutOfMemoryError: injected\n', 1)
    assert seen(result.boxes) == [error_box('Exception in thread "main"')]


def test_a_jar_that_cannot_be_opened_is_named_in_a_box(sandbox):
    _, exe = launch_tree(sandbox)
    missing = sandbox.native(sandbox.root / "none.jar")
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "-jar", missing)
    assert (result.stdout, result.status) == ("", 1)
    assert result.stderr.startswith(f"Error: could not open the JAR file {missing}: ")
    assert seen(result.boxes) == [error_box(result.stderr.removesuffix("\n"))]


def test_an_exception_handed_to_a_handler_is_still_named_in_a_box(sandbox):
    _, exe = launch_tree(sandbox)
    env = {"TESTVM_UNCAUGHT_HANDLER": "thread"}
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "Throws", env=env)
    assert "testvm: uncaughtException by app/CrashReporter in thread main: " in result.stdout
    assert (result.stderr, result.status) == ("", 1)
    assert seen(result.boxes) == [
        error_box('Exception in thread "main" java.lang.IllegalStateException: thrown by main')]


# ---------------------------------------------------------------------------
# Help and usage texts asked for
# ---------------------------------------------------------------------------

def help_box(text):
    """A box that shows a text asked for: no error icon."""
    return {"title": "myapp.exe", "texts": [text.removesuffix("\n")], "buttons": ["OK"], "icon": False}


@pytest.mark.parametrize("args", [["-help"], ["-jpifhelp"], ["-exejarhelp"]])
def test_help_text_asked_for_is_shown_in_a_box(sandbox, args):
    _, exe = launch_tree(sandbox)
    console = sandbox.run(exe, *args)
    assert console.status == 0 and console.stdout and console.stderr == ""
    windowed = sandbox.run_windowed(as_windowed(sandbox, exe), *args)
    assert windowed.out_err_status == console.out_err_status
    assert seen(windowed.boxes) == [help_box(console.stdout)]


def test_extended_help_file_is_shown_in_a_box(sandbox):
    _, exe = launch_tree(sandbox, xusage=b"    -Xint   interpreted mode only\n")
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "-X")
    assert result.out_err_status == ("    -Xint   interpreted mode only\n", "", 0)
    assert seen(result.boxes) == [help_box(result.stdout)]


def test_full_version_is_shown_in_a_box(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "-fullversion")
    assert result.out_err_status == ("", 'myapp.exe full version "1.4"\n', 0)
    assert seen(result.boxes) == [help_box(result.stderr)]


def test_usage_error_shows_the_error_with_the_usage(sandbox):
    _, exe = launch_tree(sandbox)
    console = sandbox.run(exe, "-cp")
    assert (console.stderr, console.status) == ("-cp requires class path specification\n", 1)
    assert console.stdout.startswith("Usage: myapp.exe [-options] class [args...]\n")
    windowed = sandbox.run_windowed(as_windowed(sandbox, exe), "-cp")
    assert windowed.out_err_status == console.out_err_status
    assert seen(windowed.boxes) == [error_box(console.stderr + "\n" + console.stdout)]


def test_no_class_shows_the_usage_as_an_error(sandbox):
    _, exe = launch_tree(sandbox)
    console = sandbox.run(exe)
    usage = console.stdout.removeprefix(created("-Djava.class.path=.")).removesuffix(DESTROY)
    assert usage.startswith("Usage: myapp.exe [-options] class [args...]\n")
    windowed = sandbox.run_windowed(as_windowed(sandbox, exe))
    assert windowed.out_err_status == console.out_err_status
    assert seen(windowed.boxes) == [error_box(usage)]


# ---------------------------------------------------------------------------
# Streams
# ---------------------------------------------------------------------------

def test_trace_goes_to_standard_output_beside_the_box(sandbox):
    home, exe = launch_tree(sandbox, vm_library="garbage")
    console = sandbox.run(exe, "Hello", env=DEBUG)
    assert console.stdout.startswith("----_JAVA_LAUNCHER_DEBUG----\n")
    windowed = sandbox.run_windowed(as_windowed(sandbox, exe), "Hello", env=DEBUG)
    assert (windowed.stdout.splitlines()[0], windowed.stderr, windowed.status) == (
        "----_JAVA_LAUNCHER_DEBUG----", console.stderr, 6)
    assert len(windowed.stdout.splitlines()) == len(console.stdout.splitlines())
    assert seen(windowed.boxes) == [error_box(not_loaded(sandbox, home))]


@pytest.mark.parametrize("layout", [no_jre, vm_library_not_loaded, main_not_public], ids=lambda l: l.__name__)
def test_without_standard_handles_only_the_box_and_the_status(sandbox, layout):
    exe, args, env, stderr, status = layout(sandbox)
    as_windowed(sandbox, exe)
    before = sorted(sandbox.root.rglob("*"))
    result = sandbox.run_windowed(exe, *args, env={**(env or {}), **DEBUG}, handles=False)
    assert result.out_err_status == ("", "", status)
    assert seen(result.boxes) == [error_box(stderr)]
    assert sorted(sandbox.root.rglob("*")) == before


def test_without_standard_handles_a_launch_runs_as_usual(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run_windowed(as_windowed(sandbox, exe), "Hello", env=DEBUG, handles=False)
    assert result.out_err_status == ("", "", 0)
    assert result.boxes == []


# ---------------------------------------------------------------------------
# Packaging: the descriptor and the appended JAR
# ---------------------------------------------------------------------------

def test_windowed_copy_shares_the_descriptor_one_character_shorter(sandbox):
    home = sandbox.make_jre("runtimes/jre")
    exe = sandbox.install_launcher("app/bin/myappw", windowed=True)
    (exe.parent / "myapp.vuze").write_bytes(f"{sandbox.native(home)}\nHello\nshared\n".encode("latin-1"))
    result = sandbox.run_windowed(exe, "x")
    assert result.out_err_status == (ran("Hello", "shared", "x"), "", 0)
    assert result.boxes == []


def test_windowed_copy_names_itself_in_the_box(sandbox):
    exe = sandbox.install_launcher("app/bin/myappw", windowed=True)
    (exe.parent / "myapp.vuze").write_bytes(b"C:\\nowhere\\jre\nHello\n")
    result = sandbox.run_windowed(exe)
    stderr = "Error: could not find C:\\nowhere\\jre\\bin\\java.dll\n" + NO_JRE
    assert result.out_err_status == ("", stderr, 2)
    assert seen(result.boxes) == [error_box(stderr, title="myappw.exe")]


def test_windowed_copy_with_an_appended_jar_runs_it(sandbox):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp", append=hello_jar(), windowed=True)
    result = sandbox.run_windowed(exe, "a")
    assert result.out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)
    assert result.boxes == []


def test_windowed_launcher_as_built_is_no_jar(sandbox):
    _, exe = launch_tree(sandbox)
    as_windowed(sandbox, exe)
    result = sandbox.run_windowed(exe, "Hello")
    assert (result.stdout, result.status) == (ran("Hello"), 0)
    assert find("java/util/jar/JarFile") not in result.stdout
