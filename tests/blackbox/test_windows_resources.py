"""The resources of the Windows launchers, java.exe and javaw.exe: version information, manifest, icon.

They are read back as Windows itself reads them, with the resource and
version functions of Wine's system libraries (tests/resource_probe), and
edited as a resource editor edits them. A launcher whose icon was replaced
has another size but no JAR: it runs as a plain launcher; the same launcher
with a JAR appended afterwards runs the JAR.
"""
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pytest

from testvm_lines import ran, ran_jar, stored_jar

pytestmark = pytest.mark.windows_only

ROOT = Path(__file__).resolve().parents[2]  # the source tree
SUPPORTED_OS = {
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Windows Vista
}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"


def project_version(build_dir):
    """The project's version, as the build's configure step recorded it."""
    cache = (build_dir / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:[A-Z]+=(.*)$", cache, re.M).group(1)


# What differs between the two launchers: the description, and the DPI
# awareness that the windowed one declares.
PER_MONITOR = [("{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware", "true/pm"),
               ("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness", "PerMonitorV2, PerMonitor")]
LAUNCHERS = {
    "java": ("jlaunch Java application launcher", []),
    "javaw": ("jlaunch Java application launcher without a console window", PER_MONITOR),
}


def launcher_file(sandbox, name):
    return sandbox.windowed_launcher_binary if name == "javaw" else sandbox.launcher_binary


def four_numbers(version):
    parts = version.split(".") + ["0"] * 4
    return ".".join(parts[:4])


@pytest.mark.parametrize("name", LAUNCHERS)
def test_version_information_names_the_product_and_the_build(sandbox, name):
    version = project_version(sandbox.build_dir)
    done = sandbox.probe_resources("version", sandbox.native(launcher_file(sandbox, name)))
    assert done.out_err_status == ("".join(line + "\n" for line in [
        f"FILEVERSION={four_numbers(version)}",
        f"PRODUCTVERSION={four_numbers(version)}",
        "FILETYPE=1",  # VFT_APP
        "Translation=0409 04b0",
        "ProductName=jlaunch",
        f"ProductVersion={version}",
        f"FileVersion={version}",
        f"FileDescription={LAUNCHERS[name][0]}",
        f"InternalName={name}",
        f"OriginalFilename={name}.exe",
    ]), "", 0)


@pytest.mark.parametrize("name", LAUNCHERS)
def test_manifest_is_well_formed_and_asks_for_the_utf8_code_page(sandbox, name):
    done = sandbox.probe_resources("manifest", sandbox.native(launcher_file(sandbox, name)))
    assert done.status == 0 and done.stderr == ""
    assembly = ElementTree.fromstring(done.stdout.encode("utf-8"))
    assert assembly.tag == ASM_V1 + "assembly" and assembly.get("manifestVersion") == "1.0"
    settings = assembly.find(f"{ASM_V3}application/{ASM_V3}windowsSettings")
    assert [(child.tag, child.text) for child in settings] == [(SETTINGS_2019 + "activeCodePage", "UTF-8"),
                                                               *LAUNCHERS[name][1]]
    supported = assembly.findall(f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/{COMPATIBILITY}supportedOS")
    assert {element.get("Id") for element in supported} == SUPPORTED_OS and len(supported) == len(SUPPORTED_OS)
    level = assembly.find(f"{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/"
                          f"{ASM_V3}requestedExecutionLevel")
    assert (level.get("level"), level.get("uiAccess")) == ("asInvoker", "false")
    identity = assembly.find(ASM_V1 + "assemblyIdentity")
    assert (identity.get("name"), identity.get("version")) == (
        f"jlaunch.{name}", four_numbers(project_version(sandbox.build_dir)))
    assert assembly.findtext(ASM_V1 + "description") == LAUNCHERS[name][0]


def icon_images(ico):
    """The images of an .ico file, as resource_probe lists those of icon group 1 (their IDs 1, 2, ...)."""
    _, _, count = struct.unpack_from("<HHH", ico)
    lines = []
    for index in range(count):
        width, height, _, _, _, bits, size, _ = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * index)
        lines.append(f"{width or 256}x{height or 256} {bits} bits, {size} bytes, image {index + 1} present\n")
    return "".join(lines)


@pytest.mark.parametrize("name", LAUNCHERS)
def test_default_icon_is_icon_group_one(sandbox, name):
    built = (sandbox.build_dir / "resources" / "jlaunch.ico").read_bytes()
    done = sandbox.probe_resources("icons", sandbox.native(launcher_file(sandbox, name)))
    assert done.out_err_status == (icon_images(built), "", 0)
    assert [line.split()[0] for line in done.stdout.splitlines()] == ["16x16", "32x32", "48x48"]


def launcher_with_new_icon(sandbox, rel):
    """A launcher beside a JRE whose icon group 1 a resource edit replaced with a larger icon."""
    sandbox.make_jre("jre")
    exe = sandbox.install_launcher(rel)
    icon = sandbox.root / "new.ico"
    subprocess.run([sys.executable, str(ROOT / "resources" / "make_icon.py"), str(icon),
                    "--sizes", "16,32,48,64", "--colour", "a83f1f", "--bitmaps"], check=True)
    size_before = exe.stat().st_size
    assert sandbox.probe_resources("replace-icon", sandbox.native(exe), sandbox.native(icon)).out_err_status == (
        "", "", 0)
    assert sandbox.probe_resources("icons", sandbox.native(exe)).stdout == icon_images(icon.read_bytes())
    assert exe.stat().st_size != size_before, "the edit must change the file's size"
    return exe


def test_launcher_with_an_edited_icon_and_no_jar_runs_as_a_plain_launcher(sandbox):
    exe = launcher_with_new_icon(sandbox, "jre/bin/myapp")
    assert sandbox.run(exe, "Hello", "a").out_err_status == (ran("Hello", "a"), "", 0)


def test_launcher_with_an_edited_icon_and_a_jar_appended_runs_the_jar(sandbox):
    exe = launcher_with_new_icon(sandbox, "jre/bin/myapp")
    with open(exe, "ab") as file:
        file.write(stored_jar())
    assert sandbox.run(exe, "a").out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)
