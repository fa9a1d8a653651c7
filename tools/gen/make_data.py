#!/usr/bin/env python3
"""Regenerates every generated file of Movendo's data directory.

  make_data.py [--only STEP[,STEP...]]

Steps: pages (active pauses, eye exercises and their icons), tips, vitalizer,
music, sounds (prompter signals and the announcement), speech, pictures (the
program's own pictures), help (the German help pages). Without --only every step runs. The output depends
only on the sources in tools/ and the tool versions, so running it twice
gives the same files.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402

STEPS = ["pages", "tips", "vitalizer", "music", "sounds", "speech", "pictures", "help"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", default=",".join(STEPS))
    args = ap.parse_args()
    steps = [s for s in args.only.split(",") if s]
    for s in steps:
        if s not in STEPS:
            sys.exit("make-data: unknown step %s (known: %s)" % (s, ", ".join(STEPS)))
    common.ensure_dir(common.WORK)
    speech_jobs = []
    if "pages" in steps or "speech" in steps:
        import exercises
        common.log("pages: active pauses and eye exercises")
        exercises.build_active_pauses(speech_jobs)
        exercises.build_eye_exercises(speech_jobs)
    if "tips" in steps or "speech" in steps:
        import tips
        common.log("tips: fitness tips")
        tips.build(speech_jobs)
    if "vitalizer" in steps:
        import vitalizer
        common.log("vitalizer: pictures and icons")
        vitalizer.build()
    if "music" in steps:
        import music
        common.log("music: loops")
        music.build()
    if "sounds" in steps:
        import sounds
        common.log("sounds: prompter signals and announcement")
        sounds.build()
    if "speech" in steps:
        import speech
        common.log("speech: %d recordings" % len(speech_jobs))
        speech.build(speech_jobs)
    if "pictures" in steps:
        import pictures
        common.log("pictures: the program's own pictures")
        pictures.build()
    if "help" in steps:
        import help as help_pages
        common.log("help: pages in Hilfe")
        help_pages.build()
    common.log("done")


if __name__ == "__main__":
    main()
