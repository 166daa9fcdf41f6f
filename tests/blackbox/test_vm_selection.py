"""Choosing the VM type: jvm.cfg options, -XXaltjvm=, JDK_ALTERNATE_VM, aliases.

Each JRE here holds a VM library only for some of its types, so which one
was chosen shows in whether the launch runs or ends with the message of a
missing library; the test VM prints the options that reach it, which shows
that the selecting options were taken away.
"""
import pytest

from testvm_lines import command_property, ran

EXAMPLE_CFG = ("-fast KNOWN\n"
               "-small KNOWN\n"
               "-quick ALIASED_TO -fast\n"
               "-old WARN\n"
               "-tiny ERROR\n"
               "-client IGNORE\n")



def launch_tree(sandbox, vm_types, jvm_cfg=EXAMPLE_CFG):
    home = sandbox.make_jre("jre", jvm_cfg=jvm_cfg, vm_types=vm_types)
    exe = sandbox.install_launcher("jre/bin/myapp")
    return home, exe


def hello_run(options, args=()):
    """The test VM's whole output for Hello run with these VM options and arguments."""
    return ran("Hello", *args, options=list(options) + [command_property("Hello", args)])


def no_vm(sandbox, target, home, vm_type):
    library = sandbox.native(home / target.vm_dir_rel(vm_type) / target.vm_lib_name)
    return f"Error: no `{vm_type}' JVM at `{library}'.\n"


@pytest.mark.parametrize("args, env, installed, options, app_args, errors", [
    (["-small", "Hello"], None, "small", [], [], ""),
    (["-J-small", "-cp", "lib", "Hello", "-tiny"], None, "small", ["-Djava.class.path=lib"], ["-tiny"], ""),
    (["-quick", "Hello"], None, "fast", [], [], ""),
    (["-old", "Hello"], None, "fast", [], [], "Warning: old VM not supported; fast VM will be used\n"),
    (["Hello"], {"JDK_ALTERNATE_VM": "other"}, "other", [], [], ""),
    (["-small", "Hello"], {"JDK_ALTERNATE_VM": "other"}, "small", [], [], ""),
    (["-small", "-fast", "-Dk=v", "Hello", "-small"], None, "fast", ["-Dk=v"], ["-small"], ""),
    (["-client", "Hello"], None, "fast", [], [], ""),
    (["-small", "-client", "Hello"], None, "small", [], [], ""),
    (["-client", "Hello"], {"JDK_ALTERNATE_VM": "other"}, "other", [], [], ""),
    # An empty JDK_ALTERNATE_VM counts as unset.
    (["Hello"], {"JDK_ALTERNATE_VM": ""}, "fast", [], [], ""),
    (["-small", "Hello"], {"JDK_ALTERNATE_VM": ""}, "small", [], [], ""),
    (["-client", "Hello"], {"JDK_ALTERNATE_VM": ""}, "fast", [], [], ""),
])
def test_selected_type_runs_and_its_options_are_gone(sandbox, target, args, env, installed, options, app_args,
                                                      errors):
    _, exe = launch_tree(sandbox, vm_types=(installed,))
    result = sandbox.run(exe, *args, env=env)
    assert result.out_err_status == (hello_run(["-Djava.class.path=."] + options, app_args), errors, 0)


@pytest.mark.parametrize("args, env, chosen", [
    (["Hello"], None, "fast"),
    (["-cp", "-small", "Hello"], None, "fast"),
    (["-J-small", "Hello"], {"JDK_ALTERNATE_VM": "tiny"}, "small"),
    (["Hello"], {"JDK_ALTERNATE_VM": "tiny"}, "tiny"),
    (["-client", "Hello"], None, "fast"),
])
def test_chosen_type_without_a_library_ends_with_status_4(sandbox, target, args, env, chosen):
    home, exe = launch_tree(sandbox, vm_types=("unused",))
    result = sandbox.run(exe, *args, env=env)
    assert result.out_err_status == ("", no_vm(sandbox, target, home, chosen), 4)


def test_error_type_ends_with_status_1(sandbox):
    _, exe = launch_tree(sandbox, vm_types=("fast", "tiny"))
    result = sandbox.run(exe, "-tiny", "Hello")
    assert result.out_err_status == ("", "Error: tiny VM not supported\n", 1)


def test_alternative_vm_directory(sandbox, target):
    _, exe = launch_tree(sandbox, vm_types=())
    altvm = sandbox.root / "altvm"
    sandbox.place_vm_library(altvm, "testvm")
    for option in ("-XXaltjvm=", "-J-XXaltjvm="):
        result = sandbox.run(exe, "-small", option + sandbox.native(altvm), "Hello")
        assert result.out_err_status == (hello_run(["-Djava.class.path=."]), "", 0)


@pytest.mark.parametrize("cfg, option, alias", [
    ("-fast KNOWN\n-a ALIASED_TO -b\n-b ALIASED_TO -a\n", "-a", "-a"),
    ("-fast KNOWN\n-self ALIASED_TO -self\n", "-self", "-self"),
    ("-fast KNOWN\n-lost ALIASED_TO -nowhere\n", "-lost", "-nowhere"),
])
def test_alias_that_cannot_be_resolved_ends_with_status_1(sandbox, cfg, option, alias):
    _, exe = launch_tree(sandbox, vm_types=("fast", "a", "b", "self"), jvm_cfg=cfg)
    result = sandbox.run(exe, option, "Hello")
    assert result.out_err_status == ("", f"Error: Unable to resolve VM alias {alias}\n", 1)
