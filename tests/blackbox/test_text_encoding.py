"""Texts outside ASCII: folder names, arguments, class names and the class path.

A POSIX launcher receives bytes and hands them on: the VM's default charset
decodes the Strings it makes. A Windows launcher runs in the code page that
its manifest asks for, UTF-8 (as Windows does from 10 1903 on, and Wine),
so every path and argument arrives in UTF-8 through the same ANSI calls, and
it decodes the texts it makes into Strings itself, with that code page: the
test VM then prints their characters (testvm_lines.escaped tells the two
apart). Without that code page (an older Windows, shown here with a manifest
that lacks it) a Windows launcher still decodes with the code page it runs
in, as before for paths and with the right characters for arguments.
"""
import pytest

from testvm_lines import (DETACH_DESTROY, STRING, command_property, created, escaped_chars, find, ran, ran_jar,
                          stored_jar)

UTF8_LOCALE = {"LC_ALL": "C.UTF-8"}


def received(text):
    """A text as the launcher receives it, one character a byte: its UTF-8 form."""
    return text.encode("utf-8").decode("latin-1")


def run(sandbox, exe, *args):
    return sandbox.run(exe, *args, env=UTF8_LOCALE)


ARGUMENT_CASES = {
    "latin": ["\u00e9t\u00e9", "\u00ff\u00a0", "na\u00efve"],
    "beyond-code-page-1252": ["\u0141ukasz", "\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b", "\u65e5\u672c"],
    "euro": ["\u20ac5"],
    "combining-mark": ["e\u0301"],
    "beyond-the-basic-plane": ["\U0001f600", "a\U00020000b"],
}


@pytest.mark.parametrize("args", ARGUMENT_CASES.values(), ids=ARGUMENT_CASES.keys())
def test_arguments_reach_main_as_their_exact_characters(sandbox, args):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    texts = [received(arg) for arg in args]
    assert run(sandbox, exe, "Hello", *args).out_err_status == (ran("Hello", *texts), "", 0)


def test_launcher_descriptor_and_runtime_in_folders_with_non_ascii_names(sandbox, target):
    # The descriptor beside a launcher in "app_日本" names a runtime home in
    # "Программы" and lists the JARs beside the launcher, one of them named
    # outside ASCII too; its rows and the command line reach main whole.
    home = sandbox.make_jre("\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b/jre")
    exe = sandbox.install_launcher("app_\u65e5\u672c/bin/myapp")
    (exe.parent / "lib_\u00e9.jar").write_bytes(b"")
    rows = [sandbox.native(home), "-cp", "$JARS_PATH$", "Hello", "\u0141ukasz"]
    exe.with_suffix(".vuze").write_bytes("".join(row + "\n" for row in rows).encode("utf-8"))
    directory = received(sandbox.native(exe.parent))
    class_path = target.list_sep.join(directory + target.sep + name for name in ("patch.jar", received("lib_\u00e9.jar")))
    args = [received("\u0141ukasz"), received("\u65e5\u672c\u8a9e")]
    options = ["-Djava.class.path=.", "-Djava.class.path=" + class_path, command_property("Hello", args)]
    assert run(sandbox, exe, "\u65e5\u672c\u8a9e").out_err_status == (ran("Hello", *args, options=options), "", 0)


def test_runtime_beside_a_launcher_in_a_folder_named_outside_code_page_1252(sandbox):
    sandbox.make_jre("\u4e2d/jre")
    exe = sandbox.install_launcher("\u4e2d/jre/bin/myapp")
    exe.with_suffix(".vuze").write_bytes(b"ignored\nHello\n")
    assert run(sandbox, exe, "x").out_err_status == (ran("Hello", "x"), "", 0)


def test_main_class_with_a_non_ascii_name_is_found(sandbox):
    # The class name reaches FindClass in modified UTF-8, the same bytes as
    # UTF-8 for this name; the test VM knows a class "Grüße".
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    assert run(sandbox, exe, "Gr\u00fc\u00dfe", "\u00e9").out_err_status == (
        ran(received("Gr\u00fc\u00dfe"), received("\u00e9")), "", 0)


def test_jar_in_a_folder_with_a_non_ascii_name_runs(sandbox):
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    jar = sandbox.root / "\u0141ukasz" / "\u65e5\u672c.jar"
    jar.parent.mkdir()
    jar.write_bytes(stored_jar())
    name = sandbox.native(jar)
    assert run(sandbox, exe, "-jar", name, "a").out_err_status == (ran_jar(received(name), "a"), "", 0)


def test_appended_jar_in_a_folder_with_a_non_ascii_name_runs(sandbox):
    sandbox.make_jre("app_\u65e5\u672c/jre")
    exe = sandbox.install_launcher("app_\u65e5\u672c/jre/bin/myapp", append=stored_jar())
    assert run(sandbox, exe, "\u00e9").out_err_status == (
        ran_jar(received(sandbox.native(exe)), received("\u00e9")), "", 0)


# ---------------------------------------------------------------------------
# Windows: the class path option, and a launcher without the UTF-8 code page
# ---------------------------------------------------------------------------

def class_path_report(code_page, option_text, characters):
    """What the test VM's ClassPath main prints for a -cp whose option text and characters are these."""
    return (created("-Djava.class.path=.", "-Djava.class.path=" + option_text, "-Dsun.java.command=ClassPath")
            + find("ClassPath", STRING)
            + f"testvm: java.class.path in code page {code_page}={escaped_chars(characters)}\n" + DETACH_DESTROY)


@pytest.mark.windows_only
def test_class_path_reaches_the_vm_in_the_process_code_page(sandbox):
    # The class path goes to the VM as an option string, in the platform
    # encoding that JNI gives option strings: the process's code page, UTF-8
    # here, which a VM in the same process decodes to the exact characters.
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher("jre/bin/myapp")
    class_path = "Z:\\\u65e5\u672c\\lib.jar;\u0141ukasz;\U0001f600"
    assert run(sandbox, exe, "-cp", class_path, "ClassPath").out_err_status == (
        class_path_report(65001, received(class_path), class_path), "", 0)


MANIFEST_WITHOUT_CODE_PAGE = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                              b'<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0"/>\n')


def launcher_without_utf8_code_page(sandbox, rel):
    """A launcher whose manifest asks for no code page: it runs in the system's, 1252 under Wine here."""
    exe = sandbox.install_launcher(rel)
    manifest = sandbox.root / "old.manifest"
    manifest.write_bytes(MANIFEST_WITHOUT_CODE_PAGE)
    edit = sandbox.probe_resources("replace-manifest", sandbox.native(exe), sandbox.native(manifest))
    assert edit.out_err_status == ("", "", 0)
    # The edit changed the file's size; it carries no JAR, so it still runs as a plain launcher.
    return exe


@pytest.mark.windows_only
def test_without_the_utf8_code_page_arguments_decode_with_the_system_code_page(sandbox):
    # "é" and "€" are characters of code page 1252 and reach main exactly,
    # whatever charset the VM would pick; "日本" is not, and the system hands
    # the launcher "??" for it, as it always did.
    sandbox.make_jre("jre")
    exe = launcher_without_utf8_code_page(sandbox, "jre/bin/myapp")
    done = run(sandbox, exe, "Hello", "\u00e9\u20ac", "\u65e5\u672c")
    arguments = ["\u00e9\u20ac".encode("cp1252").decode("latin-1"), "??"]
    assert done.out_err_status == (expected_without_utf8("Hello", arguments), "", 0)


def expected_without_utf8(class_name, arguments):
    """The run of class_name with arguments received in code page 1252 (one character a byte)."""
    options = ["-Djava.class.path=.", command_property(class_name, arguments)]
    lines = created(*options) + find(class_name, STRING) + f"testvm: main {class_name} argc={len(arguments)}\n"
    for i, argument in enumerate(arguments):
        lines += f"testvm: arg[{i}]={escaped_chars(argument.encode('latin-1').decode('cp1252'))}\n"
    return lines + DETACH_DESTROY


@pytest.mark.windows_only
def test_without_the_utf8_code_page_the_class_path_is_in_the_system_code_page(sandbox):
    sandbox.make_jre("jre")
    exe = launcher_without_utf8_code_page(sandbox, "jre/bin/myapp")
    done = run(sandbox, exe, "-cp", "\u00e9\u20ac", "ClassPath")
    assert done.out_err_status == (class_path_report(1252, "\u00e9\u20ac".encode("cp1252").decode("latin-1"),
                                                     "\u00e9\u20ac"), "", 0)


@pytest.mark.windows_only
def test_without_the_utf8_code_page_a_folder_outside_the_system_code_page_hides_the_runtime(sandbox):
    # The path of the launcher comes as "?" for "中", which names no file: no
    # runtime beside it, no descriptor, and no runtime in the registry either.
    sandbox.make_jre("\u4e2d/jre")
    exe = launcher_without_utf8_code_page(sandbox, "\u4e2d/jre/bin/myapp")
    exe.with_suffix(".vuze").write_bytes(b"ignored\nHello\n")
    # The hint names the descriptor by the path as the launcher got it.
    assert run(sandbox, exe, "Hello").out_err_status == (
        "", sandbox.no_runtime_at_all(exe).replace("\u4e2d", "?"), 2)
