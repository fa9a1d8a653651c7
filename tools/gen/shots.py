#!/usr/bin/env python3
"""Writes the job list for mvdshot: every page at 1920 x 1080 and 1280 x 1024.

  shots.py OUTDIR [FILTER]   prints the jobs (tab separated) to stdout
"""
import configparser
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import DATA  # noqa: E402

SIZES = [(1920, 1080), (1280, 1024), (1920, 1200)]


def sidecar(path):
    cp = configparser.ConfigParser(interpolation=None)
    try:
        with open(path, encoding="utf-16") as f:
            cp.read_string(f.read())
        s = cp["MvdExercise"]
        return s.get("Title", ""), s.get("Text", "")
    except (OSError, KeyError, configparser.Error):
        return "", ""


def pages():
    for p in sorted(glob.glob(os.path.join(DATA, "Activepause", "*.htm"))):
        yield p, "right", os.path.splitext(p)[0] + ".ini"
    for p in sorted(glob.glob(os.path.join(DATA, "Eyerelaxing", "*.htm"))):
        yield p, "centre", os.path.splitext(p)[0] + ".ini"
    for d in sorted(glob.glob(os.path.join(DATA, "FitnessTip", "*"))):
        inis = glob.glob(os.path.join(d, "*.ini"))
        for p in sorted(glob.glob(os.path.join(d, "30?.htm"))):
            yield p, "centre", inis[0] if inis else ""


def main():
    out = sys.argv[1]
    filt = sys.argv[2] if len(sys.argv) > 2 else ""
    for page, align, ini in pages():
        rel = os.path.relpath(page, DATA)
        if filt and filt not in rel:
            continue
        title, text = sidecar(ini) if ini else ("", "")
        stem = rel.replace(os.sep, "_").rsplit(".", 1)[0]
        for w, h in SIZES:
            png = os.path.join(out, "%s_%dx%d.png" % (stem, w, h))
            print("\t".join([png, page, str(w), str(h), align, title, text]))
    for pic in sorted(glob.glob(os.path.join(DATA, "Vitalizer", "*.png"))):
        if pic.endswith("_icon.png") or (filt and filt not in pic):
            continue
        # Pictures are shown through a tiny page so the same tool can cut them.
        stem = os.path.basename(pic).rsplit(".", 1)[0]
        html = os.path.join(out, "vit_%s.htm" % stem)
        with open(html, "w", encoding="utf-8") as f:
            f.write('<html><body style="margin:0;overflow:hidden"><img src="%s" '
                    'style="width:100vw;height:100vh;object-fit:cover"></body></html>' % pic)
        for w, h in SIZES:
            print("\t".join([os.path.join(out, "Vitalizer_%s_%dx%d.png" % (stem, w, h)),
                             html, str(w), str(h), "none", "", ""]))


if __name__ == "__main__":
    main()
