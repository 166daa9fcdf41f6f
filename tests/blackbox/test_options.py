"""The launcher's own options, the legacy translations and pass-through options.

The test VM prints every option that reaches it, so the translations are
compared as the VM receives them; two cases run the real OpenJDK 17 VM.
"""
import pytest

from testvm_lines import command_property, created, ran



def launch_tree(sandbox, **jre):
    """A JRE with the launcher in its bin directory."""
    home = sandbox.make_jre("jre", **jre)
    exe = sandbox.install_launcher("jre/bin/myapp")
    return home, exe


def class_run(name, options, args=()):
    """The test VM's whole output for class `name` run with these options (the
    default class path first, the command record last) and arguments."""
    return ran(name, *args, options=["-Djava.class.path=."] + list(options) + [command_property(name, args)])


def retired(option):
    return f"Warning: {option} option is no longer supported.\n"


@pytest.mark.parametrize("args, options, name, app_args, errors", [
    (["-verbosegc", "-ms16m", "app.Main", "x", "y"], ["-verbose:gc", "-Xms16m"], "app.Main", ["x", "y"], ""),
    (["-Dk=v", "-Xmx64m", "Hello"], ["-Dk=v", "-Xmx64m"], "Hello", [], ""),
    (["-cp", "lib", "Hello"], ["-Djava.class.path=lib"], "Hello", [], ""),
    (["-prof:out.txt", "Hello"], ["-Xrunhprof:cpu=old,file=out.txt"], "Hello", [], ""),
    (["-prof", "Hello"], ["-Xrunhprof:cpu=old,file=java.prof"], "Hello", [], ""),
    (["-cs", "Hello"], [], "Hello", [], retired("-cs")),
    (["app.Main", "-verbosegc"], [], "app.Main", ["-verbosegc"], ""),
    (["-t", "-tm", "-debug", "-noclassgc", "-Xfuture", "-verify", "-verifyremote", "-noverify", "Hello"],
     ["-Xt", "-Xtm", "-Xdebug", "-Xnoclassgc", "-Xverify:all", "-Xverify:all", "-Xverify:remote",
      "-Xverify:none"], "Hello", [], ""),
    (["-profile", "-mx512m", "-ms", "-ss1m", "-oss2m", "Hello"],
     ["-Xrunhprof:cpu=old,file=le", "-Xmx512m", "-Xms", "-Xss1m", "-Xoss2m"], "Hello", [], ""),
    (["-checksource", "-noasyncgc", "-Dafter", "Hello"], ["-Dafter"], "Hello", [],
     retired("-checksource") + retired("-noasyncgc")),
    (["-", "-Jx", "-J-nosuchtype", "-Xint", "Hello"], ["-", "-Jx", "-J-nosuchtype", "-Xint"], "Hello", [], ""),
    (["-cp", "-weird", "-classpath", "b", "Hello", "-cp"], ["-Djava.class.path=-weird", "-Djava.class.path=b"],
     "Hello", ["-cp"], ""),
])
def test_options_reach_the_vm_translated_in_order(sandbox, args, options, name, app_args, errors):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, *args)
    assert result.out_err_status == (class_run(name, options, app_args), errors, 0)


def test_jar_mode_takes_the_first_non_option_as_the_jar(sandbox, target):
    _, exe = launch_tree(sandbox)
    (sandbox.root / "app.jar").write_text("Manifest-Version: 1.0\nMain-Class: Hello\n")
    result = sandbox.run(exe, "-jar", "-Dk=v", "app.jar", "-jar", "z")
    assert result.status == 0
    assert result.stderr == ""
    assert result.stdout.startswith(created(*["-Djava.class.path=.", "-Dk=v", "-Djava.class.path=app.jar",
                                             "-Dsun.java.command=app.jar -jar z"]))
    assert "testvm: main Hello argc=2\ntestvm: arg[0]=-jar\ntestvm: arg[1]=z\n" in result.stdout


def test_fullversion_goes_to_stderr_status_0(sandbox, target):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-Dk", "-fullversion", "Hello")
    assert result.out_err_status == ("", f'myapp{target.exe_suffix} full version "1.4"\n', 0)


def test_unrecognised_option_is_judged_by_the_vm(sandbox):
    _, exe = launch_tree(sandbox)
    result = sandbox.run(exe, "-Xbogus-option", "Hello")
    assert result.status == 1
    assert result.stdout.startswith(created(*["-Djava.class.path=.", "-Xbogus-option",
                                             "-Dsun.java.command=Hello"]))
    assert result.stderr.endswith("Could not create the Java virtual machine.\n")


@pytest.mark.parametrize("args, options", [
    ([], []),
    (["-jar"], []),
    (["-Dk=v", "-jar", "-Dx"], ["-Dk=v", "-Dx"]),
])
def test_no_class_and_no_jar_ends_with_usage_status_1(sandbox, args, options):
    """The VM exists by then: its options, the usage text, its end."""
    _, exe = launch_tree(sandbox)
    usage = sandbox.run(exe, "-help").stdout  # compared line by line in test_help.py
    result = sandbox.run(exe, *args)
    assert result.out_err_status == (created(*["-Djava.class.path=."] + options) + usage
                                     + "testvm: DestroyJavaVM\n", "", 1)


# ---- the real VM --------------------------------------------------------

@pytest.mark.realvm
def test_legacy_options_reach_openjdk_17_and_the_app_runs(sandbox):
    _, exe = launch_tree(sandbox, jvm_cfg="-server KNOWN\n-client IGNORE\n", vm_library="real17")
    classes = str(sandbox.fixtures / "classes")
    result = sandbox.run(exe, "-client", "-verbosegc", "-ms16m", "-cp", classes, "Hello", "a b", "c")
    assert result.status == 0
    assert result.stderr == ""
    out = result.stdout.splitlines()
    # -verbose:gc makes the VM name its collector before main runs.
    assert "[info][gc] Using " in out[0]
    assert out[1:] == ["Hello argc=2", "arg[0]=a b", "arg[1]=c"]


@pytest.mark.realvm
def test_unrecognised_option_means_no_vm_with_openjdk_17(sandbox):
    _, exe = launch_tree(sandbox, vm_library="real17")
    # -t becomes -Xt, which this VM does not know.
    result = sandbox.run(exe, "-t", "-cp", str(sandbox.fixtures / "classes"), "Hello")
    assert result.status == 1
    assert result.stdout == ""
    assert result.stderr.endswith("Could not create the Java virtual machine.\n")
    assert "-Xt" in result.stderr
