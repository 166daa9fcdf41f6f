"""A launcher with a JAR appended, then signed: the JAR runs, covered by the signature.

Authenticode signing (osslsigncode here, with a certificate that openssl
makes for the test) appends a certificate table, the security directory of
the PE header, after zero bytes that align it to 8. The launcher looks for
the JAR's ZIP end right before that table; bytes that are neither the table
nor a ZIP end still hide the JAR.
"""
import ssl

import pytest

from authenticode import OPENSSL, OSSLSIGNCODE, certificate_table, make_certificate, sign
from testvm_lines import ran, ran_jar, stored_jar

pytestmark = pytest.mark.skipif(OSSLSIGNCODE is None or OPENSSL is None,
                                reason="osslsigncode and openssl (.ci/install-deps) are not installed")

# Where the two Windows builds are, when the POSIX build names them.
WINDOWS_BUILDS = ("win32", "win64")


@pytest.fixture
def certificate(sandbox):
    """A self-signed code-signing certificate and its key, made for this test."""
    return make_certificate(sandbox.root)


def signed_app(sandbox, certificate, jar, launcher=None):
    """A JRE, and its bin/myapp.exe: the launcher, the JAR appended, signed."""
    sandbox.make_jre("jre")
    unsigned = sandbox.install_launcher("jre/bin/unsigned") if launcher is None else launcher
    with open(unsigned, "ab") as file:
        file.write(jar)
    return sign(certificate, unsigned, sandbox.root / "jre/bin/myapp.exe")


def jar_for_alignment(launcher_size, zeros):
    """A JAR whose comment (1 to 8 bytes) leaves `zeros` bytes of alignment after it on a launcher of that size."""
    base = len(stored_jar())
    return stored_jar(comment=b"c" * ((8 - zeros - launcher_size - base - 1) % 8 + 1))


@pytest.mark.windows_only
@pytest.mark.parametrize("zeros", [0, 1, 7])
def test_signed_launcher_runs_its_appended_jar(sandbox, certificate, zeros):
    size = sandbox.launcher_binary.stat().st_size
    exe = signed_app(sandbox, certificate, jar_for_alignment(size, zeros))
    offset, table_size = certificate_table(exe)
    assert offset + table_size == exe.stat().st_size
    assert exe.read_bytes()[offset - zeros - 1:offset] == b"c" + bytes(zeros), "the JAR's comment, the alignment"
    assert sandbox.run(exe, "a", "b").out_err_status == (ran_jar(sandbox.native(exe), "a", "b"), "", 0)


@pytest.mark.windows_only
def test_signed_windowed_launcher_runs_its_appended_jar(sandbox, certificate):
    exe = signed_app(sandbox, certificate, stored_jar(),
                     launcher=sandbox.install_launcher("jre/bin/unsigned", windowed=True))
    # javaw.exe writes what the test-double VM prints to its standard output as java.exe does.
    assert sandbox.run(exe, "a").out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)


@pytest.mark.windows_only
def test_signed_launcher_without_a_jar_runs_as_a_plain_launcher(sandbox, certificate):
    exe = signed_app(sandbox, certificate, b"")
    assert sandbox.run(exe, "Hello", "a").out_err_status == (ran("Hello", "a"), "", 0)


@pytest.mark.windows_only
@pytest.mark.parametrize("change", ["a byte before the table", "bytes after the table"])
def test_bytes_that_are_no_table_nor_zip_end_hide_the_jar(sandbox, certificate, change):
    size = sandbox.launcher_binary.stat().st_size
    exe = signed_app(sandbox, certificate, jar_for_alignment(size, 3))
    image = bytearray(exe.read_bytes())
    if change == "a byte before the table":
        offset, _ = certificate_table(exe)
        image[offset - 1] = 0x20  # an alignment byte that is no zero
    else:
        image += b"trailing bytes"
    exe.write_bytes(bytes(image))
    assert sandbox.run(exe, "Hello", "a").out_err_status == (ran("Hello", "a"), "", 0)


@pytest.mark.windows_only
def test_jar_appended_after_signing_runs(sandbox, certificate):
    # The table then lies inside the file, not at its end: the file's end is
    # the JAR's, as for any launcher with a JAR appended.
    sandbox.make_jre("jre")
    exe = sign(certificate, sandbox.install_launcher("jre/bin/unsigned"), sandbox.root / "jre/bin/myapp.exe")
    with open(exe, "ab") as file:
        file.write(stored_jar())
    assert sandbox.run(exe, "a").out_err_status == (ran_jar(sandbox.native(exe), "a"), "", 0)


# ---------------------------------------------------------------------------
# The real VMs read the signed file as a JAR
# ---------------------------------------------------------------------------

@pytest.mark.realvm
@pytest.mark.parametrize("vm", ["real17", "real25"])
@pytest.mark.parametrize("build", WINDOWS_BUILDS)
def test_real_vm_runs_the_main_class_of_a_signed_exe(sandbox, certificate, vm, build):
    home = sandbox.make_jre("jre", vm_library=vm)
    unsigned = sandbox.root / "unsigned.exe"
    unsigned.write_bytes(sandbox.windows_launcher(build).read_bytes() + (sandbox.fixtures / "hello.jar").read_bytes())
    exe = sign(certificate, unsigned, sandbox.root / "signed.exe")
    launcher = sandbox.install_launcher("jre/bin/java")
    assert home in launcher.parents
    assert sandbox.run(launcher, "-jar", str(exe), "a").out_err_status == ("Hello argc=1\narg[0]=a\n", "", 0)


@pytest.mark.realvm
@pytest.mark.parametrize("vm", ["real17", "real25"])
def test_real_vm_finds_the_jar_only_behind_a_certificate_table_under_64_kib(sandbox, certificate, vm):
    # Java's ZIP reader looks for the end record in the last 64 KiB of the
    # file only: a signature that carries certificates enough to fill more
    # (here the test certificate again and again) hides the JAR from the VM,
    # while the launcher still finds it and hands the VM -jar <itself>.
    home = sandbox.make_jre("jre", vm_library=vm)
    launcher = sandbox.install_launcher("jre/bin/java")
    assert home in launcher.parents
    _, cert = certificate
    certificate_length = len(ssl.PEM_cert_to_DER_cert(cert.read_text()))
    jar = (sandbox.fixtures / "hello.jar").read_bytes()
    for table_at_least, runs in ((60000, True), (66000, False)):
        copies = sandbox.root / "copies.pem"
        copies.write_text(cert.read_text() * (table_at_least // certificate_length + (0 if runs else 1)))
        unsigned = sandbox.root / "unsigned.exe"
        unsigned.write_bytes(sandbox.windows_launcher("win64").read_bytes() + jar)
        exe = sign(certificate, unsigned, sandbox.root / f"signed-{table_at_least}.exe", extra_certificates=[copies])
        _, table_size = certificate_table(exe)
        assert (table_at_least <= table_size < 65536) if runs else table_size > 65536 + 1024
        result = sandbox.run(launcher, "-jar", str(exe), "a")
        if runs:
            assert result.out_err_status == ("Hello argc=1\narg[0]=a\n", "", 0)
        else:
            first_line = result.stderr.split("\n", 1)[0]
            assert (result.stdout, first_line, result.status) == (
                "", 'Exception in thread "main" java.util.zip.ZipException: zip END header not found', 1)
