"""The long options of today's java command and running a module with -m.

The test VM prints the options it receives and knows a small boot layer
(modules "app", with main class app.Main in its descriptor and app.Second,
and "greeting", without a main class); the real VMs on POSIX run the
modular fixtures (mods/app.jar requires mods/greeting.jar; mods/extra.jar is
required by none).
"""
import pytest

from testvm_lines import DESTROY, DETACH_DESTROY, command_property, created, find, main_of, ran

SOURCE_REFUSED = "Error: --source is not supported: this launcher runs classes, JARs and modules, not source files\n"


def module_tree(sandbox, modules=True, **jre):
    """A JRE with the launcher in its bin directory; with `modules`, a runtime of Java 9 or later."""
    home = sandbox.make_jre("jre", **jre)
    if modules:
        (home / "lib" / "modules").write_bytes(b"")
    return home, sandbox.install_launcher("jre/bin/myapp")


def class_run(name, options, args=()):
    return ran(name, *args, options=["-Djava.class.path=."] + list(options) + [command_property(name, args)])


def help_paragraph(target):
    s, ls = target.sep, target.list_sep
    return (
        "\n"
        "and the options of today's java command:\n"
        "    @<file>       read options (and the class) from a file; \"@@\" for a\n"
        "                  leading \"@\"; files are read up to the class, JAR or module\n"
        "    --disable-@files\n"
        "                  read no further argument files\n"
        "    --class-path <path>\n"
        f"                  the same as -cp; in every class path an entry <dir>{s}*\n"
        "                  stands for the JAR files of <dir>\n"
        "    -p <path>, --module-path <path>\n"
        f"                  A {ls} separated list of directories of modules\n"
        "    --upgrade-module-path <path>\n"
        "    --add-modules <module>[,<module>...]\n"
        "    --limit-modules <module>[,<module>...]\n"
        "    --add-exports <module>/<package>=<target-module>[,...]\n"
        "    --add-opens <module>/<package>=<target-module>[,...]\n"
        "    --add-reads <module>=<target-module>[,...]\n"
        f"    --patch-module <module>=<file>[{ls}<file>...]\n"
        "    --enable-native-access <module>[,<module>...]\n"
        "                  passed to the VM; the value follows the option or \"=\"\n"
        "    -m <module>[/<class>], --module <module>[/<class>]\n"
        "                  run the main class of a module (the one named, or the\n"
        "                  module's own); the arguments after it go to main\n"
        "    --enable-preview\n"
        "                  allow the preview features of the language\n"
        "    --version     print product version to the output stream and exit\n"
        "    --show-version\n"
        "                  print product version to the output stream and continue\n"
        "    --dry-run     create the VM and load the main class, but do not run it\n"
        "    --jlaunch-start-cache[=<folder>]\n"
        "                  keep the runtime's archive of the application's classes\n"
        "                  in the user's cache folder (or <folder>): the first start\n"
        "                  makes it, the later ones start faster\n"
        "    -splash:<image>  passed over: this launcher shows no splash screen\n"
        "    --jlaunch-log <file>, --jlaunch-single-instance <name>,\n"
        "    --jlaunch-java-missing <text>, --jlaunch-java-download <address>\n"
        "                  a log, one instance, the words for a missing Java\n"
        "                  (see the user guide)\n"
        "    --help        print this help message to the output stream\n"
        "The environment variable JDK_JAVA_OPTIONS holds options that go before\n"
        "those of the command line.\n")


# ---- options passed to the VM ------------------------------------------------------

VALUE_OPTIONS = ["--upgrade-module-path", "--add-modules", "--limit-modules", "--add-exports", "--add-opens",
                 "--add-reads", "--patch-module", "--enable-native-access"]


@pytest.mark.parametrize("args, options", [
    (["--module-path", "mods", "Hello"], ["--module-path=mods"]),
    (["-p", "mods", "Hello"], ["--module-path=mods"]),
    (["--module-path=mods", "Hello"], ["--module-path=mods"]),
    (["-p", "-weird", "Hello"], ["--module-path=-weird"]),
    (["--add-exports", "a/p=b", "--add-exports=c/q=ALL-UNNAMED", "Hello"],
     ["--add-exports=a/p=b", "--add-exports=c/q=ALL-UNNAMED"]),
    (["--enable-preview", "-Dk=v", "Hello"], ["--enable-preview", "-Dk=v"]),
    (["--class-path", "lib", "--class-path=more", "Hello"], ["-Djava.class.path=lib", "-Djava.class.path=more"]),
] + [([name, "v1", f"{name}=v2", "Hello"], [f"{name}=v1", f"{name}=v2"]) for name in VALUE_OPTIONS])
def test_long_options_reach_the_vm_as_it_takes_them(sandbox, args, options):
    _, exe = module_tree(sandbox)
    result = sandbox.run(exe, *args, "x")
    assert result.out_err_status == (class_run("Hello", options, ["x"]), "", 0)


def test_class_path_option_expands_wildcards(sandbox, target):
    _, exe = module_tree(sandbox)
    (sandbox.root / "lib").mkdir()
    for name in ("b.jar", "a.JAR"):
        (sandbox.root / "lib" / name).write_bytes(b"PK")
    s, ls = target.sep, target.list_sep
    result = sandbox.run(exe, "--class-path", f"lib{s}*", "Hello")
    assert result.out_err_status == (class_run("Hello", [f"-Djava.class.path=lib{s}a.JAR{ls}lib{s}b.jar"]), "", 0)


@pytest.mark.parametrize("option, message", [
    ("--class-path", "--class-path requires class path specification\n"),
    ("--module-path", "Error: --module-path requires a value\n"),
    ("-p", "Error: -p requires a value\n"),
    ("--add-modules", "Error: --add-modules requires a value\n"),
    ("-m", "Error: -m requires a value\n"),
    ("--module", "Error: --module requires a value\n"),
])
def test_an_option_without_its_value_ends_with_the_usage_text(sandbox, option, message):
    _, exe = module_tree(sandbox)
    usage = sandbox.run(exe, "-help").stdout
    result = sandbox.run(exe, "-Dk=v", option)
    assert result.out_err_status == (usage, message, 1)


# ---- version, help, dry run, source ------------------------------------------------

def test_version_goes_to_standard_output(sandbox):
    _, exe = module_tree(sandbox)
    result = sandbox.run(exe, "--version", "Hello", env={"TESTVM_VERSION_CLASS": "props"})
    assert result.out_err_status == (created("-Djava.class.path=.") + find("sun/misc/Version", "java/lang/VersionProps")
                                     + 'openjdk version "25-testvm"\n' + DESTROY, "", 0)


def test_show_version_goes_to_standard_output_and_the_launch_goes_on(sandbox):
    _, exe = module_tree(sandbox)
    result = sandbox.run(exe, "--show-version", "Hello", "a", env={"TESTVM_VERSION_CLASS": "props"})
    version = find("sun/misc/Version", "java/lang/VersionProps") + 'openjdk version "25-testvm"\n'
    expected = class_run("Hello", [], ["a"])
    options_end = expected.index("testvm: FindClass")
    assert result.out_err_status == (expected[:options_end] + version + expected[options_end:], "", 0)


def test_help_is_the_usage_text_and_its_own_paragraph(sandbox, target):
    _, exe = module_tree(sandbox)
    usage = sandbox.run(exe, "-help")
    result = sandbox.run(exe, "--help", "Hello")
    assert usage.status == 0 and usage.stdout.startswith("Usage: ")
    assert result.out_err_status == (usage.stdout + help_paragraph(target), "", 0)


def test_dry_run_finds_the_class_and_main_but_runs_nothing(sandbox):
    _, exe = module_tree(sandbox)
    result = sandbox.run(exe, "--dry-run", "Hello", "x")
    run = class_run("Hello", [], ["x"])
    assert result.out_err_status == (run[:run.index("testvm: FindClass java/lang/String\ntestvm: main")] + DESTROY,
                                     "", 0)
    failed = sandbox.run(exe, "--dry-run", "NoMain")
    assert failed.out_err_status == (created("-Djava.class.path=.", command_property("NoMain", [])) + find("NoMain")
                                     + DESTROY, "Exception in thread \"main\" java.lang.NoSuchMethodError: main\n", 1)


@pytest.mark.parametrize("args", [["--source", "11", "Hello.java"], ["--source=21", "Hello.java"]])
def test_source_file_mode_is_refused(sandbox, args):
    _, exe = module_tree(sandbox)
    result = sandbox.run(exe, *args)
    assert result.out_err_status == ("", SOURCE_REFUSED, 1)


# ---- -m with the test VM -----------------------------------------------------------

MODULE_LOOKUP = find("java/util/Optional", "java/lang/ModuleLayer")
DESCRIPTOR_LOOKUP = ""  # the descriptor is reached through the module object, with no class looked up


def module_options(*options, module, args=(), main_class=None):
    listed = ["-Djava.class.path=."] + list(options) + ["-Djdk.module.main=" + module.split("/")[0]]
    if main_class is not None:
        listed.append("-Djdk.module.main.class=" + main_class)
    return created(*listed, command_property(module, args))


def module_run(module, main_class, args, options=(), named=False):
    """The whole output of a launch of -m <module> whose main class runs with args."""
    name = module.split("/")[0]
    text = module_options(*options, module=module, args=args, main_class=main_class if named else None)
    text += MODULE_LOOKUP + ("" if named else DESCRIPTOR_LOOKUP) + find("java/lang/Class")
    text += f"testvm: Class.forName {main_class} in module {name}\n"
    return text + main_of(main_class.replace(".", "/"), args) + DETACH_DESTROY


def test_module_runs_the_main_class_of_its_descriptor(sandbox):
    _, exe = module_tree(sandbox)
    result = sandbox.run(exe, "-p", "mods", "-m", "app", "a", "-m", "@x")
    assert result.out_err_status == (module_run("app", "app.Main", ["a", "-m", "@x"], ["--module-path=mods"]), "", 0)


@pytest.mark.parametrize("args", [["-m", "app/app.Second"], ["--module", "app/app.Second"],
                                  ["--module=app/app.Second"]])
def test_module_runs_the_class_named(sandbox, args):
    _, exe = module_tree(sandbox)
    result = sandbox.run(exe, "--module-path=mods", *args, "z")
    assert result.out_err_status == (module_run("app/app.Second", "app.Second", ["z"], ["--module-path=mods"],
                                                named=True), "", 0)


def test_argument_file_with_the_module(sandbox):
    _, exe = module_tree(sandbox)
    (sandbox.root / "app.args").write_text("-p mods\n--add-modules greeting\n-m app\n")
    result = sandbox.run(exe, "@app.args", "a")
    assert result.out_err_status == (
        module_run("app", "app.Main", ["a"], ["--module-path=mods", "--add-modules=greeting"]), "", 0)


@pytest.mark.parametrize("module, lookups, message", [
    ("greeting", DESCRIPTOR_LOOKUP, "Error: module greeting has no main class; name one as greeting/<class>\n"),
    ("nosuch", "", "Error: module nosuch not found in the boot layer\n"),
    ("app/app.Nope", find("java/lang/Class") + "testvm: Class.forName app.Nope in module app\n",
     "Error: could not find the main class app.Nope in module app\n"),
])
def test_module_failures_end_with_a_message_and_status_1(sandbox, module, lookups, message):
    _, exe = module_tree(sandbox)
    result = sandbox.run(exe, "-m", module)
    main_class = module.split("/")[1] if "/" in module else None
    options = module_options(module=module, main_class=main_class)
    assert result.out_err_status == (options + MODULE_LOOKUP + lookups + DESTROY, message, 1)


@pytest.mark.parametrize("args, named", [
    (["-p", "mods", "-m", "app"], "-p"),
    (["--add-modules=extra", "Hello"], "--add-modules=extra"),
    (["-Dk=v", "-m", "app"], "-m"),
])
def test_a_runtime_before_java_9_has_no_modules(sandbox, args, named):
    home, exe = module_tree(sandbox, modules=False)
    result = sandbox.run(exe, *args)
    message = f"Error: the Java runtime {sandbox.native(home)} is older than Java 9 and has no modules ({named})\n"
    assert result.out_err_status == ("", message, 1)


def test_a_runtime_before_java_9_still_runs_classes_and_its_long_options(sandbox):
    _, exe = module_tree(sandbox, modules=False)
    result = sandbox.run(exe, "--class-path", "lib", "Hello")
    assert result.out_err_status == (class_run("Hello", ["-Djava.class.path=lib"]), "", 0)


# ---- the real VMs ------------------------------------------------------------------

REAL = ["real17", "real25"]
# What --version prints: the runtime's own text for the output stream ("openjdk 17.0.x <date>").
VERSION_START = {"real17": "openjdk 17.", "real25": "openjdk 25."}


def real_tree(sandbox, vm):
    home = sandbox.make_jre("jre", vm_library=vm)
    (home / "lib" / "modules").write_bytes(b"")
    return sandbox.install_launcher("jre/bin/myapp")


def app_output(main_class, extra, args):
    return (f"Hello from {main_class} in module app\nextra resolved={'true' if extra else 'false'}\n"
            f"argc={len(args)}\n" + "".join(f"arg[{i}]={arg}\n" for i, arg in enumerate(args)))


@pytest.mark.realvm
@pytest.mark.parametrize("vm", REAL)
@pytest.mark.parametrize("args, main_class, extra", [
    (["-p", "{mods}", "-m", "app"], "app.Main", False),
    (["-p", "{mods}", "-m", "app/app.Main"], "app.Main", False),
    (["--module-path={mods}", "--module", "app/app.Second"], "app.Second", False),
    (["-p", "{mods}", "--add-modules", "extra", "-m", "app"], "app.Main", True),
])
def test_modular_application_on_a_real_vm(sandbox, vm, args, main_class, extra):
    exe = real_tree(sandbox, vm)
    mods = str(sandbox.fixtures / "mods")
    result = sandbox.run(exe, *[arg.format(mods=mods) for arg in args], "x", "y z")
    assert result.out_err_status == (app_output(main_class, extra, ["x", "y z"]), "", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("vm", REAL)
def test_module_failures_on_a_real_vm(sandbox, vm):
    exe = real_tree(sandbox, vm)
    mods = str(sandbox.fixtures / "mods")
    result = sandbox.run(exe, "-p", mods, "-m", "greeting")
    assert result.out_err_status == ("", "Error: module greeting has no main class; name one as "
                                         "greeting/<class>\n", 1)
    result = sandbox.run(exe, "-p", mods, "-m", "app/app.Nope")
    assert result.out_err_status == ("", "Error: could not find the main class app.Nope in module app\n", 1)
    # A module that is not on the module path: the VM itself refuses to start,
    # says why and ends the process.
    result = sandbox.run(exe, "-p", mods, "-m", "nosuch")
    assert result.out_err_status == ("Error occurred during initialization of boot layer\n"
                                     "java.lang.module.FindException: Module nosuch not found\n", "", 1)


@pytest.mark.realvm
@pytest.mark.parametrize("vm", REAL)
def test_version_dry_run_and_preview_on_a_real_vm(sandbox, vm):
    exe = real_tree(sandbox, vm)
    classes = str(sandbox.fixtures / "classes")
    version = sandbox.run(exe, "--version")
    assert version.stdout.startswith(VERSION_START[vm]) and (version.stderr, version.status) == ("", 0)
    dry = sandbox.run(exe, "--dry-run", "-p", str(sandbox.fixtures / "mods"), "-m", "app", "x")
    assert dry.out_err_status == ("", "", 0)
    dry = sandbox.run(exe, "--dry-run", "-cp", classes, "Hello")
    assert dry.out_err_status == ("", "", 0)
    dry = sandbox.run(exe, "--dry-run", "-cp", classes, "NoMain")
    assert dry.out_err_status == (
        "", 'Exception in thread "main" java.lang.NoSuchMethodError: static LNoMain;.main([Ljava/lang/String;)V\n', 1)
    preview = sandbox.run(exe, "--enable-preview", "--show-version", "-cp", classes, "Hello", "p")
    assert preview.stdout.startswith(VERSION_START[vm])
    assert preview.stdout.endswith("\nHello argc=1\narg[0]=p\n")
    assert (preview.stderr, preview.status) == ("", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("vm", REAL)
def test_every_module_option_is_accepted_by_a_real_vm(sandbox, vm):
    exe = real_tree(sandbox, vm)
    mods = str(sandbox.fixtures / "mods")
    result = sandbox.run(exe, "--module-path", mods, "--upgrade-module-path=" + mods, "--add-modules", "extra",
                         "--limit-modules", "java.base,app,extra", "--add-exports", "java.base/jdk.internal.misc=app",
                         "--add-exports=java.base/jdk.internal.ref=app", "--add-opens", "java.base/java.lang=app",
                         "--add-reads", "app=extra", "--patch-module", "extra=" + mods,
                         "--enable-native-access=app", "-m", "app", "v")
    assert result.out_err_status == (app_output("app.Main", True, ["v"]), "", 0)
