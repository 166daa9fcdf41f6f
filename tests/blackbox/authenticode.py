"""Authenticode signing as a vendor signs a launcher: a self-signed code-signing
certificate that openssl makes for the test, osslsigncode to sign with it and
to verify the signature, and the certificate table that signing appends.
"""
import shutil
import struct
import subprocess

OSSLSIGNCODE = shutil.which("osslsigncode")
OPENSSL = shutil.which("openssl")


def make_certificate(folder):
    """A self-signed code-signing certificate and its key, made in `folder`: (key, cert)."""
    key, cert = folder / "key.pem", folder / "cert.pem"
    subprocess.run([OPENSSL, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out", str(cert),
                    "-days", "2", "-subj", "/CN=jlaunch test signer", "-addext", "extendedKeyUsage=codeSigning"],
                   check=True, capture_output=True)
    return key, cert


def sign(certificate, unsigned, signed, extra_certificates=()):
    """Signs `unsigned` into `signed` and verifies the signature; it carries the extra
    certificates (files of PEM certificates) too."""
    key, cert = certificate
    extra = [option for path in extra_certificates for option in ("-ac", str(path))]
    done = subprocess.run([OSSLSIGNCODE, "sign", "-certs", str(cert), "-key", str(key), *extra, "-n", "jlaunch test",
                           "-in", str(unsigned), "-out", str(signed)], capture_output=True, text=True)
    assert done.returncode == 0, done
    verified = subprocess.run([OSSLSIGNCODE, "verify", "-CAfile", str(cert), "-in", str(signed)],
                              capture_output=True, text=True)
    assert verified.returncode == 0 and "Signature verification: ok" in verified.stdout, verified
    return signed


def certificate_table(path):
    """The security directory of the file's PE header: (offset, size)."""
    data = path.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    directories = pe + 24 + (112 if magic == 0x20B else 96)
    return struct.unpack_from("<II", data, directories + 4 * 8)
