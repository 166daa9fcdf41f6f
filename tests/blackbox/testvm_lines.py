"""What the test-double VM prints, built from what a launch should hand it.

The double reports every call it receives on standard output, one line each,
beginning "testvm: ". These builders give the exact text for the usual
sequences, so that a test states its expectation in a line or two.

Texts are given as the launcher receives them, one character a byte (read
as latin-1). How a text that is not ASCII reaches Java depends on the build:
the Windows launchers decode it with the process's code page, UTF-8 under
their manifest, and hand Java its characters; the POSIX launcher hands Java
its bytes through String(byte[]). set_target() tells the builders which.
"""

import io
import zipfile

STRING = "java/lang/String"
JARFILE = "java/util/jar/JarFile"
NO_SUCH_METHOD = "java/lang/NoSuchMethodError"
DESTROY = "testvm: DestroyJavaVM\n"
DETACH_DESTROY = "testvm: DetachCurrentThread\n" + DESTROY


_decodes_in_launcher = False


def set_target(target_name):
    """The build whose output the builders describe: posix, win32 or win64."""
    global _decodes_in_launcher
    _decodes_in_launcher = target_name != "posix"


def decoded(text):
    """The characters that a Windows launcher makes of the bytes: UTF-8, with U+FFFD for what is none."""
    return text.encode("latin-1").decode("utf-8", "replace")


def escaped_chars(characters):
    """A String of characters as the double prints it: UTF-16 code units outside printable ASCII as \\uXXXX."""
    units = characters.encode("utf-16-le")
    codes = [int.from_bytes(units[i:i + 2], "little") for i in range(0, len(units), 2)]
    return "".join(chr(c) if 0x20 <= c < 0x7F else f"\\u{c:04x}" for c in codes)


def escaped(text):
    """An argument as the double prints it: as characters when the launcher decoded it
    (\\uXXXX), else as bytes, those outside printable ASCII as \\xHH."""
    if _decodes_in_launcher and not is_ascii(text):
        return escaped_chars(decoded(text))
    return "".join(c if 0x20 <= ord(c) < 0x7F else f"\\x{ord(c):02x}" for c in text)


def created(*options):
    """The creation of the VM with these option strings, in order."""
    lines = [f"testvm: JNI_CreateJavaVM version=0x00010002 ignoreUnrecognized=JNI_FALSE nOptions={len(options)}"]
    lines += [f"testvm: option[{i}]={option}" for i, option in enumerate(options)]
    return "\n".join(lines) + "\n"


def find(*classes):
    """FindClass of each of these classes, in order."""
    return "".join(f"testvm: FindClass {name}\n" for name in classes)


def is_ascii(text):
    return all(ord(c) < 0x80 for c in text)


def strings_made(*texts):
    """The lookups for Java strings made from these texts: plain ASCII is made
    directly, and so is any text a Windows launcher decodes itself; on POSIX
    the first other text of a batch looks up String(byte[])."""
    if _decodes_in_launcher:
        return ""
    return find(STRING) if not all(is_ascii(text) for text in texts) else ""


def main_of(class_name, args):
    """The String array of the arguments being made, then main's own report."""
    text = find(STRING) + strings_made(*args)
    text += f"testvm: main {class_name} argc={len(args)}\n"
    return text + "".join(f"testvm: arg[{i}]={escaped(arg)}\n" for i, arg in enumerate(args))


def command_property(subject, args):
    return " ".join(["-Dsun.java.command=" + subject] + list(args))


def ran(class_name, *args, options=None):
    """The whole output of a launch that runs class_name's main with args and ends well.

    options defaults to those of a plain launch: the default class path and
    the command property.
    """
    slashed = class_name.replace(".", "/")
    if options is None:
        options = ["-Djava.class.path=.", command_property(class_name, args)]
    return created(*options) + strings_made(class_name) + find(slashed) + main_of(slashed, args) + DETACH_DESTROY


def jar_options(jar, args):
    """The creation for -jar <jar>: the default class path, the JAR's, the command property."""
    return created("-Djava.class.path=.", "-Djava.class.path=" + jar, command_property(jar, args))


def ran_jar(jar, *args, main_class="Hello"):
    """The whole output of a launch of -jar <jar> whose Main-Class runs with args."""
    return (jar_options(jar, args) + find(JARFILE) + strings_made(jar) + find(main_class)
            + main_of(main_class, args) + DETACH_DESTROY)


HELLO_MANIFEST = b"Manifest-Version: 1.0\nMain-Class: Hello\n"


def stored_jar(manifest=HELLO_MANIFEST, comment=b""):
    """A JAR holding only that manifest, stored uncompressed: the double reads the manifest as text."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as jar:
        jar.writestr("META-INF/MANIFEST.MF", manifest)
        jar.comment = comment
    return buffer.getvalue()
