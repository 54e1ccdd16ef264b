#!/usr/bin/env python3
"""Turns the measurements of bench/run into one table, and a bar chart.

    report.py OUT_DIR CORPUS_DIR
"""
import json
import os
import subprocess
import sys

out, corpus = sys.argv[1], sys.argv[2]
big = os.path.getsize(os.path.join(corpus, "big.txt"))
tree_files = sum(len(files) for _, _, files in os.walk(os.path.join(corpus, "tree")))

ROWS = [
    ("zeichwerk_A", "Zeichwerk big.txt /A", "sed", "big"),
    ("zeichwerk", "Zeichwerk big.txt", "sed", "big"),
    ("zeichwerk_AR", "Zeichwerk big.txt /A /R (converted file)", "sed", "big"),
    ("zeichwerk_1252_A", "Zeichwerk big-1252.txt /A", "sed", "big"),
    ("cat", "cat big.txt > x (floor)", "sed", "big"),
    ("iconv", "iconv -f UTF-8 -t UTF-8 (floor)", "sed", "big"),
    ("sed", "sed -i, 11 substitutions", "sed", "big"),
    ("perl", "perl -pi, 11 substitutions", "sed", "big"),
    ("tree_zeichwerk", "Zeichwerk \"*.txt\" /V /A", "tree_sed", "tree"),
    ("tree_cp", "cp -a of the tree (floor)", "tree_sed", "tree"),
    ("tree_sed", "find ... -exec sed -i ... {} +", "tree_sed", "tree"),
]


def load(name):
    with open(os.path.join(out, "json", name + ".json")) as f:
        result = json.load(f)["results"][0]
    with open(os.path.join(out, "json", name + ".rss")) as f:
        rss_kb = int(f.read().split()[0])
    return result["median"], result["min"], result["max"], rss_kb


data = {name: load(name) for name, _, _, _ in ROWS}
lines = [
    "Corpus: big.txt %.1f MB (fortunes-de and manpages-de), tree of %d files; median of %d runs each."
    % (big / 1e6, tree_files, len(json.load(open(os.path.join(out, "json", "sed.json")))["results"][0]["times"])),
    "",
    "| command | median s | min–max s | throughput | vs sed | peak RSS MB |",
    "|---|---:|---:|---:|---:|---:|",
]
for name, label, reference, kind in ROWS:
    median, low, high, rss = data[name]
    rate = "%.0f MB/s" % (big / 1e6 / median) if kind == "big" else "%.0f files/s" % (tree_files / median)
    ratio = data[reference][0] / median
    lines.append("| %s | %.3f | %.3f–%.3f | %s | %.1f× | %.1f |" % (label, median, low, high, rate, ratio, rss / 1024))
with open(os.path.join(out, "json", "huge.rss")) as f:
    rss_kb, seconds = f.read().split()[:2]
huge = os.path.getsize(os.path.join(corpus, "huge.txt"))
lines.append("")
lines.append("Zeichwerk huge.txt /A (%.2f GB): peak RSS %.1f MB, %.1f s." % (huge / 1e9, int(rss_kb) / 1024, float(seconds)))


def goal(text, ok):
    lines.append("- %s: %s" % (text, "holds" if ok else "DOES NOT HOLD"))


lines.append("")
lines.append("Goals:")
for name in ["zeichwerk_A", "zeichwerk", "zeichwerk_AR"]:
    goal("%s at least 5x faster than sed -i (%.1fx)" % (name, data["sed"][0] / data[name][0]),
         data["sed"][0] / data[name][0] >= 5)
    goal("%s no slower than iconv (%.2fx iconv's time)" % (name, data[name][0] / data["iconv"][0]),
         data[name][0] <= data["iconv"][0])
goal("tree at least 3x faster than find -exec sed (%.1fx)" % (data["tree_sed"][0] / data["tree_zeichwerk"][0]),
     data["tree_sed"][0] / data["tree_zeichwerk"][0] >= 3)
goal("tree within 2x of cp -a (%.1fx)" % (data["tree_zeichwerk"][0] / data["tree_cp"][0]),
     data["tree_zeichwerk"][0] <= 2 * data["tree_cp"][0])
goal("1 GB file under 100 MB peak RSS (%.1f MB)" % (int(rss_kb) / 1024), int(rss_kb) < 100 * 1024)
goal("tree run under 20 MB peak RSS (%.1f MB)" % (data["tree_zeichwerk"][3] / 1024), data["tree_zeichwerk"][3] < 20 * 1024)
print("\n".join(lines))

# A bar chart of the big-file throughput, where gnuplot is there.
try:
    table = os.path.join(out, "throughput.dat")
    with open(table, "w") as f:
        for name, label, _, kind in ROWS:
            if kind == "big":
                f.write('"%s" %.1f\n' % (label.split(" (")[0].replace('"', ""), big / 1e6 / data[name][0]))
    script = ("set terminal png size 1000,500; set output '%s'; set style fill solid; set boxwidth 0.6;"
              "set ylabel 'MB/s'; set xtics rotate by -30; set title 'big.txt, higher is faster';"
              "plot '%s' using 2:xtic(1) with boxes notitle" % (os.path.join(out, "results.png"), table))
    subprocess.run(["gnuplot", "-e", script], check=True, stderr=subprocess.DEVNULL)
except (OSError, subprocess.CalledProcessError):
    pass
