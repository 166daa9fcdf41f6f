"""Writes the large seed inputs of the fuzz targets: inputs near the size
limit of a run (tools/fuzz.sh), whose shapes would cost time that grows
faster than their size if a reader searched again from the start for every
entry: a long chain of jvm.cfg aliases, a jvm.cfg of many entries, registry
files of many keys, of many values in one key, of many deletions and of one
very deep key.

They are made rather than kept in corpus/, so that the repository holds no
files of a quarter megabyte.

Usage:
  large_seeds.py OUTDIR             writes OUTDIR/<target>/<name> for each
                                    seed, each at most its target's limit
  large_seeds.py --max-len TARGET   prints the size limit of TARGET's inputs

The limits: 512 KiB for jvm.cfg and the command line, whose cost per byte is
low; 64 KiB for every other target (the registry target reads its input
through the seam several times over).
"""
import os
import sys


def fill(line_of, size, head=b"", tail=b""):
    """head, then line_of(0), line_of(1) ... while they fit in size with tail."""
    parts = [head]
    used = len(head) + len(tail)
    i = 0
    while True:
        line = line_of(i)
        if used + len(line) > size:
            break
        parts.append(line)
        used += len(line)
        i += 1
    parts.append(tail)
    return b"".join(parts), i


def alias_chain(size):
    """The options target: a chain in which each alias names the one before it,
    listed so that each step of following it lands far from the last, and the
    last alias chosen on the command line."""
    def line(i):
        target = b"-server" if i == 0 else b"-a%d" % (i - 1)
        return b"-a%d ALIASED_TO %s\n" % (i, target)
    cfg, count = fill(line, size - 64, head=b"-server KNOWN\n")
    return b"\x00" + cfg + b"\x00-a%d\x00Main" % (count - 1)


def many_entries(size):
    """The jvm_cfg target: many entries of every kind."""
    kinds = [b"KNOWN", b"ALIASED_TO -v0", b"WARN", b"ERROR", b"IGNORE"]
    cfg, _ = fill(lambda i: b"-v%d %s\n" % (i, kinds[i % len(kinds)]), size)
    return cfg


HEADER = b"REGEDIT4\r\n\r\n"


def many_keys(size):
    return fill(lambda i: b"[HKEY_LOCAL_MACHINE\\Software\\K%d]\r\n\"V\"=\"%d\"\r\n" % (i, i), size, HEADER)[0]


def many_values(size):
    head = HEADER + b"[HKEY_LOCAL_MACHINE\\Software\\JavaSoft\\Java Runtime Environment]\r\n"
    return fill(lambda i: b"\"Value%d\"=dword:%x\r\n" % (i, i), size, head)[0]


def many_deletions(size):
    def line(i):
        key = b"HKEY_LOCAL_MACHINE\\Software\\K%d" % (i // 2)
        return b"[%s\\Below]\r\n\"V\"=\"x\"\r\n" % key if i % 2 == 0 else b"[-%s]\r\n" % key
    return fill(line, size, HEADER)[0]


def deep_key(size):
    path, _ = fill(lambda i: b"\\k", size - len(HEADER) - 64, b"[HKEY_LOCAL_MACHINE")
    return HEADER + path + b"]\r\n\"V\"=\"deep\"\r\n"


MAX_LEN = {"jvm_cfg": 524288, "options": 524288}
DEFAULT_MAX_LEN = 65536

SEEDS = {
    "options": {"long-alias-chain": alias_chain},
    "jvm_cfg": {"many-entries": many_entries},
    "registry": {"many-keys": many_keys, "many-values": many_values, "many-deletions": many_deletions,
                 "deep-key": deep_key},
}


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--max-len":
        print(MAX_LEN.get(sys.argv[2], DEFAULT_MAX_LEN))
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    for target, seeds in SEEDS.items():
        os.makedirs(os.path.join(out, target), exist_ok=True)
        size = MAX_LEN.get(target, DEFAULT_MAX_LEN)
        for name, make in seeds.items():
            data = make(size)
            assert len(data) <= size, (target, name, len(data))
            with open(os.path.join(out, target, name), "wb") as file:
                file.write(data)


if __name__ == "__main__":
    main()
