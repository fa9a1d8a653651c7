"""Spoken instructions: espeak-ng's German voice, calm and a little slower,
smoothed with sox and encoded to MP3 with lame.

Pause marks in the texts: "|" a short pause, "||" a longer one, "[n]" n seconds.
"""
import os
import re

from common import WORK, ensure_dir, esc, run

VOICE = ["-v", "de", "-s", "132", "-p", "42", "-g", "2"]


def ssml(text):
    parts = []
    for token in re.split(r"(\|\||\||\[\d+\])", text):
        if token == "||":
            parts.append('<break time="1200ms"/>')
        elif token == "|":
            parts.append('<break time="550ms"/>')
        elif token.startswith("[") and token.endswith("]"):
            parts.append('<break time="%ds"/>' % int(token[1:-1]))
        elif token.strip():
            parts.append(esc(token.strip()))
    return "<speak>" + " ".join(parts) + "</speak>"


def plain(text):
    """The text as read, without pause marks."""
    t = re.sub(r"\|\||\||\[\d+\]", " ", text)
    return re.sub(r"\s+", " ", t).strip()


def speak(text, out_mp3, lead_in=0.4):
    tmp = ensure_dir(os.path.join(WORK, "speech"))
    stem = os.path.join(tmp, os.path.basename(out_mp3).rsplit(".", 1)[0])
    raw, wav = stem + "_raw.wav", stem + ".wav"
    run(["espeak-ng"] + VOICE + ["-m", "-w", raw, ssml(text)])
    # Gentle tone: no rumble, softer top, a touch of room; quiet start and end.
    run(["sox", "-R", raw, "-b", "16", wav, "gain", "-6", "highpass", "90", "lowpass", "6500",
         "equalizer", "2500", "1q", "-3", "reverb", "12", "40", "30", "gain", "-n", "-2",
         "pad", str(lead_in), "0.5", "rate", "22050", "dither"])
    run(["lame", "--quiet", "-m", "m", "-V", "7", "--noreplaygain", wav, out_mp3])


def build(jobs):
    for out, text in jobs:
        speak(text, out)
