#!/usr/bin/env python3
"""Builds the benchmark corpus from German text that Debian packages ship.

    make_corpus.py OUT_DIR [BIG_MB]

Writes into OUT_DIR:
  base.txt          the German text of fortunes-de and manpages-de (rendered with
                    groff), paragraphs separated by empty lines, UTF-8
  big.txt           base.txt repeated to about BIG_MB megabytes (default 100)
  big-1252.txt      the same text in Windows-1252
  huge.txt          big.txt ten times (about 1 GB), for the memory measurement
  tree/             about 20,000 files of 1 to 8 KB in 200 leaf directories,
                    three levels deep
The same package versions give the same bytes: inputs are taken in sorted
order and every random choice comes from a fixed seed.
"""
import glob
import gzip
import os
import random
import shutil
import subprocess
import sys

FORTUNES = "/usr/share/games/fortunes/de"
MANPAGES = "/usr/share/man/de"


def fortunes():
    for path in sorted(glob.glob(os.path.join(FORTUNES, "*"))):
        if path.endswith(".dat") or os.path.islink(path) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", errors="replace")
        # Fortunes are separated by lines holding "%": paragraphs here.
        yield "\n".join("" if line == "%" else line for line in text.split("\n"))


def manpages():
    for path in sorted(glob.glob(os.path.join(MANPAGES, "man*", "*.gz"))):
        with gzip.open(path, "rb") as f:
            source = f.read()
        rendered = subprocess.run(
            ["groff", "-k", "-Kutf-8", "-mandoc", "-Tutf8", "-P-cbou", "-rLL=78n"],
            input=source, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env={"LC_ALL": "C.UTF-8", "PATH": os.environ.get("PATH", "/usr/bin:/bin")},
        ).stdout.decode("utf-8", errors="replace")
        yield "\n".join(line.rstrip() for line in rendered.split("\n"))


def main():
    out = sys.argv[1]
    big_bytes = int(float(sys.argv[2]) * 1_000_000) if len(sys.argv) > 2 else 100_000_000
    os.makedirs(out, exist_ok=True)
    base = "\n\n".join(list(fortunes()) + list(manpages())) + "\n"
    base_bytes = base.encode("utf-8")
    with open(os.path.join(out, "base.txt"), "wb") as f:
        f.write(base_bytes)

    copies = -(-big_bytes // len(base_bytes))
    with open(os.path.join(out, "big.txt"), "wb") as f:
        for _ in range(copies):
            f.write(base_bytes)
    with open(os.path.join(out, "big-1252.txt"), "wb") as f:
        f.write(base.encode("cp1252", errors="replace") * copies)
    with open(os.path.join(out, "huge.txt"), "wb") as f:
        for _ in range(10 * copies):
            f.write(base_bytes)

    tree = os.path.join(out, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    rng = random.Random(20261215)
    lines = base_bytes.split(b"\n")
    at = 0
    for a in range(5):
        for b in range(5):
            for c in range(8):
                folder = os.path.join(tree, "d%d" % a, "e%d" % b, "f%d" % c)
                os.makedirs(folder)
                for n in range(100):
                    size = rng.randint(1024, 8192)
                    chunk = []
                    length = 0
                    while length < size:
                        line = lines[at % len(lines)]
                        at += 1
                        chunk.append(line)
                        length += len(line) + 1
                    with open(os.path.join(folder, "t%03d.txt" % n), "wb") as f:
                        f.write(b"\n".join(chunk) + b"\n")
    print("corpus: base %.1f MB, big %.1f MB, huge %.1f MB, tree of 20000 files" % (
        len(base_bytes) / 1e6, copies * len(base_bytes) / 1e6, 10 * copies * len(base_bytes) / 1e6))


if __name__ == "__main__":
    main()
