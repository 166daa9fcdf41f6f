"""Help output: the usage text, the VM's -X help file and the packaging help texts.

Every text is built here from its lines and compared with the launcher's
output byte for byte, on standard output, standard error and exit status.
"""
import os

import pytest

# jvm.cfg with every kind of entry: the usage text lists the KNOWN ones, then
# the ALIASED_TO ones, and never WARN, ERROR or IGNORE entries.
MIXED_CFG = ("-server KNOWN\n"
             "-hotspot ALIASED_TO -server\n"
             "-client IGNORE\n"
             "-classic WARN\n"
             "-native ERROR\n"
             "-green ALIASED_TO -gone\n"
             "-lean KNOWN\n")


def lines(*texts):
    return "".join(text + "\n" for text in texts)


def program_name(target):
    return "myapp" + target.exe_suffix


def usage_text(target, known, synonyms, default):
    """The whole usage text: `known` and `synonyms` are (name, type) pairs."""
    name = program_name(target)
    text = lines(f"Usage: {name} [-options] class [args...]",
                 "           (to execute a class)",
                 f"   or  {name} [-options] -jar jarfile [args...]",
                 "           (to execute a jar file)",
                 "",
                 "where options include:")
    text += "".join(f'    {entry}\t  to select the "{vm}" VM\n' for entry, vm in known)
    text += "".join(f'    {entry}\t  is a synonym for the "{vm}" VM  [deprecated]\n' for entry, vm in synonyms)
    text += f"                  The default VM is {default}.\n\n"
    text += lines("    -cp <class search path of directories and zip/jar files>",
                  "    -classpath <class search path of directories and zip/jar files>",
                  f"                  A {target.list_sep} separated list of directories, JAR archives,",
                  "                  and ZIP archives to search for class files.",
                  "    -D<name>=<value>",
                  "                  set a system property",
                  "    -verbose[:class|gc|jni]",
                  "                  enable verbose output",
                  "    -version      print product version and exit",
                  "    -showversion  print product version and continue",
                  "    -? -help      print this help message",
                  "    -X            print help on non-standard options",
                  "    -ea[:<packagename>...|:<classname>]",
                  "    -enableassertions[:<packagename>...|:<classname>]",
                  "                  enable assertions",
                  "    -da[:<packagename>...|:<classname>]",
                  "    -disableassertions[:<packagename>...|:<classname>]",
                  "                  disable assertions",
                  "    -esa | -enablesystemassertions",
                  "                  enable system assertions",
                  "    -dsa | -disablesystemassertions",
                  "                  disable system assertions")
    return text


MIXED_USAGE_ENTRIES = dict(known=[("-server", "server"), ("-lean", "lean")],
                           synonyms=[("-hotspot", "server"), ("-green", "gone")], default="server")

DESCRIPTOR_HELP = lines(
    "",
    "With a VUZE file you do not need a (MSDOS) BAT file",
    "When you specify the JRE version your vuze file",
    "will work on every Windows machine with the installed JRE version",
    "independed of the location choosen during installation.",
    "Make a copy of java.exe and/or javaw.exe to your program directory.",
    "Rename this file(s) to your application name.",
    "Create a text file *.vuze in the same directory and with the same name",
    "as the renamed java(w) file(s).",
    "The vuze file is also recognised when the length of the vuze file name",
    "is one character less than the renamed java(w).exe.",
    "You can install multiple JRE versions at the same machine without conflicts",
    "An error is printed (message box for javaw) when the specifies JRE is not found",
    "The command line arguments you specify when you start myapp.exe",
    "are send to the main method in your main class",
    "",
    "row1   JRE version (eg 1.3) or the JRE home dir",
    "row2   first argument",
    "row3   second argument",
    "etc.",
    "",
    "Lines starting with # are skipped.",
    'Warning spaces are not allowed, "-jar app.jar" are TWO arguments.',
    "",
    "example of vuze file.",
    "1.3",
    "-jar",
    "myprogram.jar",
    "")

APPENDED_JAR_HELP = lines(
    "",
    "You can create an win32 native exe with an embedded jar file",
    "Create a jar file with a main class specified in the manifest file",
    "Open a msdos prompt and execute",
    "copy /B java(w).exe+myapp.jar myapp.exe",
    'Replace "myapp" by your own application name',
    "The command line arguments you specify when you start myapp.exe",
    "are send to the main method in your main class",
    "Use javaw for a GUI application and java for a console application",
    "This exe file can be used as a normal jar file at none windows platforms",
    "Supply a unix script with your distribution",
    'and give the "-jar appname.exe" argument to the java(w)',
    "This version works only when the JRE 1.3 is installed",
    "There are no requirements to the location of the JRE",
    "Other installed JRE versions do not effect your program",
    "An error is printed (message box for javaw) when the JRE 1.3 is not found",
    "")


def launch_tree(sandbox, rel="jre", **jre):
    """A JRE with the launcher in its bin directory."""
    home = sandbox.make_jre(rel, **jre)
    exe = sandbox.install_launcher(f"{rel}/bin/myapp")
    return home, exe


@pytest.mark.parametrize("option", ["-help", "-h", "-?"])
def test_help_options_print_the_usage_text_and_exit_0(sandbox, target, option):
    _, exe = launch_tree(sandbox, jvm_cfg=MIXED_CFG)
    result = sandbox.run(exe, "-Dbefore=1", option, "Hello", "-cp")
    assert result.out_err_status == (usage_text(target, **MIXED_USAGE_ENTRIES), "", 0)


def test_synonyms_come_after_all_known_types_whatever_the_file_order(sandbox, target):
    cfg = "-old ALIASED_TO -fast\n-fast KNOWN\n-small KNOWN\n"
    _, exe = launch_tree(sandbox, jvm_cfg=cfg, vm_types=("old",))
    result = sandbox.run(exe, "-help")
    expected = usage_text(target, known=[("-fast", "fast"), ("-small", "small")], synonyms=[("-old", "fast")],
                          default="old")
    assert result.out_err_status == (expected, "", 0)


def test_refused_first_entry_is_still_named_the_default(sandbox, target):
    _, exe = launch_tree(sandbox, jvm_cfg="-tiny ERROR\n-fast KNOWN\n", vm_types=("tiny",))
    result = sandbox.run(exe, "-?")
    assert result.out_err_status == (usage_text(target, known=[("-fast", "fast")], synonyms=[], default="tiny"),
                                     "", 0)


@pytest.mark.parametrize("option", ["-cp", "-classpath"])
def test_class_path_option_without_operand_prints_message_and_usage_status_1(sandbox, target, option):
    _, exe = launch_tree(sandbox, jvm_cfg=MIXED_CFG)
    result = sandbox.run(exe, "-Dx", option)
    assert result.out_err_status == (usage_text(target, **MIXED_USAGE_ENTRIES),
                                     f"{option} requires class path specification\n", 1)


@pytest.mark.parametrize("option, text", [("-jpifhelp", DESCRIPTOR_HELP), ("-exejarhelp", APPENDED_JAR_HELP)])
def test_packaging_help_texts_byte_for_byte(sandbox, option, text):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, option, "-help", "Hello")
    assert result.out_err_status == (text, "", 0)


def test_help_needs_the_runtime_first(sandbox):
    """Without a JRE nothing is printed but the runtime's own failure."""
    exe = sandbox.install_launcher("jre/bin/myapp")
    result = sandbox.run(exe, "-help")
    assert result.status == 2
    assert result.stdout == ""
    assert result.stderr == sandbox.no_runtime_at_all(exe)


# ---- -X: the VM's help file beside its library ----------------------------

def xusage_path(sandbox, target, home, vm_type="server"):
    return sandbox.native(home / target.vm_dir_rel(vm_type) / "Xusage.txt")


def test_extended_help_missing_file_names_the_full_path_status_1(sandbox, target):
    home, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-X")
    assert result.out_err_status == ("", f"Can't open {xusage_path(sandbox, target, home)}\n", 1)


@pytest.mark.parametrize("kind", [
    "directory",
    pytest.param("fifo", marks=pytest.mark.posix_only),
])
def test_extended_help_file_that_is_no_regular_file_cannot_be_opened(sandbox, target, kind):
    # A FIFO that no one writes to would keep an open waiting for ever.
    home, exe = launch_tree(sandbox)
    path = home / target.vm_dir_rel("server") / "Xusage.txt"
    if kind == "directory":
        path.mkdir()
    else:
        os.mkfifo(path)
    result = sandbox.run(exe, "-X", timeout=30)
    assert result.out_err_status == ("", f"Can't open {xusage_path(sandbox, target, home)}\n", 1)


def test_extended_help_empty_file_prints_nothing_status_0(sandbox):
    _, exe = launch_tree(sandbox, xusage=b"")
    result = sandbox.run(exe, "-X")
    assert result.out_err_status == ("", "", 0)


def help_file_of(size):
    """Printable lines with line feeds, `size` bytes in all."""
    text = "".join(f"    -Xopt{i:03d}  option number {i:03d} of the VM\n" for i in range(size // 30 + 1))
    return text[:size - 1] + "\n"


@pytest.mark.parametrize("size", [128, 300, 4097])
def test_extended_help_file_is_copied_whole(sandbox, size):
    content = help_file_of(size)
    assert len(content) == size
    _, exe = launch_tree(sandbox, xusage=content.encode("ascii"))
    result = sandbox.run(exe, "-X", "-help")
    assert result.out_err_status == (content, "", 0)


def test_extended_help_comes_from_the_selected_vm_directory(sandbox, target):
    home, exe = launch_tree(sandbox, jvm_cfg="-server KNOWN\n-small KNOWN\n", vm_types=("server", "small"))
    (home / target.vm_dir_rel("small") / "Xusage.txt").write_bytes(b"small VM options\n")
    assert sandbox.run(exe, "-small", "-X").out_err_status == ("small VM options\n", "", 0)
    assert sandbox.run(exe, "-X").out_err_status == ("", f"Can't open {xusage_path(sandbox, target, home)}\n", 1)


def relative_path_of_length(length):
    """A relative path of exactly `length` characters, in components of at most 100."""
    parts = []
    while length > 0:
        size = min(100, length)
        if length - size == 1:
            size -= 1  # a remainder of one could not hold a separator and a name
        parts.append("d" * size)
        length -= size
        if length > 0:
            length -= 1  # the separator
    return "/".join(parts)


@pytest.mark.posix_only
def test_extended_help_path_too_long_for_its_buffer_counts_as_missing(sandbox, target):
    """The library path fills 259 bytes; the help file's path, one byte longer, does not fit the 260."""
    library_tail = "/" + target.vm_dir_rel("server") + "/" + target.vm_lib_name
    rel = relative_path_of_length(259 - len(str(sandbox.root)) - 1 - len(library_tail))
    home, exe = launch_tree(sandbox, rel=rel, xusage=b"never shown\n")
    library = home / target.vm_dir_rel("server") / target.vm_lib_name
    assert len(str(library)) == 259
    result = sandbox.run(exe, "-X")
    assert result.out_err_status == ("", f"Can't open {library.parent / 'Xusage.txt'}\n", 1)
