"""The three prompter signals (Data/Prompter/1.wav to 3.wav, under two seconds)
and the announcement Data/Audio/Bereit.mp3, all made with sox."""
import os

import speech
from common import DATA, WORK, ensure_dir, run

RATE = "44100"


def tone(out, dur, partials, fade, delay=0.0):
    """A bell-like tone: sine partials (frequency, level) with a long soft decay."""
    args = ["sox", "-R", "-r", RATE, "-c", str(len(partials)), "-n", "-b", "16", out, "synth",
            str(dur)]
    for f, _ in partials:
        args += ["sine", "%.3f" % f]
    mix = ",".join("%dv%.3f" % (i + 1, lvl) for i, (_, lvl) in enumerate(partials))
    args += ["remix", mix, "fade", "q", "0.006", str(dur), fade]
    if delay:
        args += ["pad", str(delay), "0"]
    run(args)


def bell(out, f0, dur, delay=0.0):
    tone(out, dur, [(f0, 0.55), (f0 * 2.0, 0.18), (f0 * 3.01, 0.08), (f0 * 4.2, 0.03)],
         "%.3f" % (dur - 0.02), delay)


def mix(parts, out, tail):
    args = ["sox", "-V1", "-R"] + (["-m"] if len(parts) > 1 else [])
    for p in parts:
        args += ["-v", "0.5", p]
    args += ["-b", "16", out, "pad", "0", "1", "gain", "-3", "reverb", "30", "50", "60", "gain", "-n", "-3",
             "fade", "l", "0", "1.9", str(tail), "trim", "0", "1.9"]
    run(args)


def signal_1(out, tmp):
    """Ding-dong: two soft bells, G5 then E5."""
    a, b = os.path.join(tmp, "s1a.wav"), os.path.join(tmp, "s1b.wav")
    bell(a, 783.99, 1.3)
    bell(b, 659.25, 1.35, delay=0.45)
    mix([a, b], out, "0.8")


def signal_2(out, tmp):
    """A rising arpeggio C5 E5 G5 C6, like a gentle marimba."""
    parts = []
    for i, f in enumerate((523.25, 659.25, 783.99, 1046.5)):
        p = os.path.join(tmp, "s2_%d.wav" % i)
        tone(p, 0.9, [(f, 0.5), (f * 4.0, 0.05), (f * 10.0, 0.006)], "0.88", delay=i * 0.16)
        parts.append(p)
    mix(parts, out, "0.5")


def signal_3(out, tmp):
    """A singing bowl: A4 with slow beating partials."""
    p = os.path.join(tmp, "s3.wav")
    tone(p, 1.9, [(440.0, 0.35), (441.6, 0.3), (1190.0, 0.14), (1192.7, 0.1), (2290.0, 0.05)],
         "1.88")
    mix([p], out, "1.2")


def build():
    tmp = ensure_dir(os.path.join(WORK, "sounds"))
    folder = ensure_dir(os.path.join(DATA, "Prompter"))
    signal_1(os.path.join(folder, "1.wav"), tmp)
    signal_2(os.path.join(folder, "2.wav"), tmp)
    signal_3(os.path.join(folder, "3.wav"), tmp)
    # Announcement: a soft double chime, then "Sind Sie bereit? Dann geht es los."
    audio = ensure_dir(os.path.join(DATA, "Audio"))
    chime_a, chime_b = os.path.join(tmp, "b_a.wav"), os.path.join(tmp, "b_b.wav")
    bell(chime_a, 659.25, 1.0)
    bell(chime_b, 880.0, 1.1, delay=0.25)
    chime = os.path.join(tmp, "b_chime.wav")
    run(["sox", "-R", "-m", "-v", "0.5", chime_a, "-v", "0.5", chime_b, chime, "gain", "-n",
         "-8", "rate", "22050"])
    voice_mp3 = os.path.join(tmp, "b_voice.mp3")
    speech.speak("Sind Sie bereit? | Dann geht es los.", voice_mp3, lead_in=0.0)
    voice = os.path.join(WORK, "speech", "b_voice.wav")
    both = os.path.join(tmp, "bereit.wav")
    run(["sox", "-R", chime, voice, both, "gain", "-n", "-2", "dither"])
    run(["lame", "--quiet", "-m", "m", "-b", "48", "--noreplaygain", both,
         os.path.join(audio, "Bereit.mp3")])
