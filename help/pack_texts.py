"""Packs the launcher's long help texts for its executables.

Each text of help/texts/ is compressed with DEFLATE (raw, as in a ZIP
entry) and written as a byte array into one C++ header, which
help/help_texts.cpp includes; the launcher's own inflater unpacks a text
when it is printed. The texts are most of the launcher's read-only data, and
the Windows executables have a size budget.

Usage: pack_texts.py <header to write> <text file>...
A text file help/texts/long_option_help.txt becomes kLongOptionHelp.
"""
import os
import sys
import zlib


def array_name(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return "k" + "".join(word.capitalize() for word in stem.split("_"))


def packed(text):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(text) + compressor.flush()


def main(header, texts):
    lines = ["// Made by help/pack_texts.py from help/texts/: do not edit.", "#pragma once", ""]
    for path in texts:
        with open(path, "rb") as file:
            text = file.read()
        name = array_name(path)
        data = packed(text)
        rows = [", ".join(str(byte) for byte in data[i:i + 24]) for i in range(0, len(data), 24)]
        lines.append(f"static const unsigned char {name}Bytes[] = {{")
        lines.extend(f"    {row}," for row in rows)
        lines.append("};")
        lines.append(f"static const PackedHelpText {name} = {{{name}Bytes, sizeof {name}Bytes, {len(text)}}};")
        lines.append("")
    content = "\n".join(lines)
    # Written only when it changes, so that an unchanged text rebuilds nothing.
    if os.path.exists(header):
        with open(header) as file:
            if file.read() == content:
                return
    with open(header, "w") as file:
        file.write(content)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
