"""Calm music loops for the vitalizers, synthesized note by note with sox.

Each track is a list of notes on a circular time line of length L seconds.
The notes are mixed (every note starts from silence), the room reverb is
added, and whatever sounds past L (notes and reverb tails that reach into the
next round) is folded back onto the start. The result is exactly periodic:
played in a loop it has no seam, no gap and no click. Music and sidecars go
to Data/Music.
"""
import os
import random

from common import DATA, WORK, ensure_dir, run, write_sidecar

RATE = 44100
A4 = 440.0
NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name):
    """"A4", "F#3", "Bb2" -> Hz (equal temperament)."""
    letter, rest = name[0], name[1:]
    semi = NAMES[letter]
    while rest and rest[0] in "#b":
        semi += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return A4 * 2 ** ((semi + 12 * (int(rest) - 4)) / 12.0)


def _f(v):
    return "%.4f" % v


class Track:
    def __init__(self, name, length, title, text):
        self.name, self.length, self.title, self.text = name, length, title, text
        self.notes = []  # (start, sox command producing the note on stdout)

    def pad(self, start, dur, names, vol, attack=2.5, release=3.5, detune=1.0025):
        """A soft chord voice per note: two slightly detuned sines, left and right."""
        for n in names:
            f = freq(n)
            self.notes.append((start, [
                "-r", str(RATE), "-c", "2", "-n", "-p", "synth", _f(dur), "sine", _f(f),
                "sine", _f(f * detune), "fade", "h", _f(attack), _f(dur), _f(release),
                "vol", _f(vol)]))

    def bell(self, start, name, vol, pan=0.5, dur=5.0):
        f = freq(name)
        left, right = vol * (1 - pan) * 2, vol * pan * 2
        self.notes.append((start, [
            "-r", str(RATE), "-c", "3", "-n", "-p", "synth", _f(dur), "sine", _f(f), "sine",
            _f(f * 2.0), "sine", _f(f * 3.0), "remix", "1v0.7,2v0.18,3v0.06",
            "1v0.7,2v0.18,3v0.06", "fade", "l", "0.01", _f(dur), _f(dur - 0.05),
            "remix", "1v%s" % _f(left), "2v%s" % _f(right)]))

    def pluck(self, start, name, vol, pan=0.5, dur=3.0):
        f = freq(name)
        left, right = vol * (1 - pan) * 2, vol * pan * 2
        self.notes.append((start, [
            "-r", str(RATE), "-c", "1", "-n", "-p", "synth", _f(dur), "pluck", _f(f),
            "lowpass", "2500", "fade", "l", "0.005", _f(dur), _f(dur - 0.1),
            "remix", "1v%s" % _f(left), "1v%s" % _f(right)]))

    def wave(self, start, dur, vol, pan=0.5):
        """A sea wave: filtered noise that swells and ebbs."""
        left, right = vol * (1 - pan) * 2, vol * pan * 2
        self.notes.append((start, [
            "-r", str(RATE), "-c", "1", "-n", "-p", "synth", _f(dur), "pinknoise",
            "lowpass", "1400", "highpass", "90", "fade", "q", _f(dur * 0.45), _f(dur),
            _f(dur * 0.5), "remix", "1v%s" % _f(left), "1v%s" % _f(right)]))

    def chirp(self, start, f1, f2, vol, pan):
        left, right = vol * (1 - pan) * 2, vol * pan * 2
        self.notes.append((start, [
            "-r", str(RATE), "-c", "1", "-n", "-p", "synth", "0.14", "sine",
            "%d-%d" % (f1, f2), "fade", "q", "0.02", "0.14", "0.08",
            "remix", "1v%s" % _f(left), "1v%s" % _f(right)]))

    def render(self, out_mp3, tmp, reverb=("55", "50", "90")):
        full = os.path.join(tmp, self.name + "_full.wav")
        tail_len = 14.0
        total = self.length + tail_len
        args = ["sox", "-V1", "-R", "-m"]
        # Silence of the full length keeps the mix as long as the folded time line.
        args += ["-v", "1", "|sox -R -r %d -c 2 -n -p trim 0 %s" % (RATE, _f(total))]
        for start, cmd in sorted(self.notes, key=lambda n: n[0]):
            args += ["-v", "1", "|sox -R " + " ".join(cmd) + " pad %s" % _f(start)]
        args += ["-b", "24", full, "trim", "0", _f(total), "reverb"] + list(reverb)
        run(args)
        head = os.path.join(tmp, self.name + "_head.wav")
        tail = os.path.join(tmp, self.name + "_tail.wav")
        folded = os.path.join(tmp, self.name + "_fold.wav")
        final = os.path.join(tmp, self.name + ".wav")
        run(["sox", "-V1", full, head, "trim", "0", _f(self.length)])
        run(["sox", "-V1", full, tail, "trim", _f(self.length)])
        run(["sox", "-V1", "-m", "-v", "1", head, "-v", "1", tail, folded])
        run(["sox", "-V1", "-R", folded, "-b", "16", final, "gain", "-n", "-3", "dither"])
        run(["lame", "--quiet", "-V", "4", "--noreplaygain", final, out_mp3])


def abendruhe():
    t = Track("Abendruhe", 128, "Abendruhe", "Warme Flächenklänge und leise Glocken.")
    chords = [["C3", "G3", "E4", "B4"], ["A2", "E3", "C4", "G4"], ["F2", "C3", "A3", "E4"],
              ["G2", "D3", "B3", "E4"]]
    rng = random.Random(11)
    scale = ["E5", "G5", "A5", "C6", "D6", "E6", "G5", "A5"]
    for i in range(16):
        start = i * 8.0
        c = chords[i % 4]
        t.pad(start, 10.5, c[1:], 0.05)
        t.pad(start, 10.5, [c[0]], 0.07, attack=3.0, detune=1.0)
        for k in range(2):
            if rng.random() < 0.75:
                t.bell(start + 1.0 + k * 4.0 + rng.choice([0, 0.5, 1.0]), rng.choice(scale),
                       0.06, pan=rng.uniform(0.25, 0.75))
    return t


def meeresatem():
    t = Track("Meeresatem", 120, "Meeresatem", "Sanfte Wellen und ein ruhiger Klangteppich.")
    rng = random.Random(23)
    for i in range(15):
        t.wave(i * 8.0 + rng.uniform(0, 1.5), 11.0, 0.32, pan=0.3 if i % 2 else 0.7)
    for i in range(5):
        start = i * 24.0
        t.pad(start, 28.0, ["D3", "A3", "F#4"] if i % 2 == 0 else ["B2", "F#3", "D4"], 0.035,
              attack=6, release=8)
    for i in range(10):
        t.bell(i * 12.0 + 5.0, rng.choice(["A5", "D6", "F#5", "E6"]), 0.035,
               pan=rng.uniform(0.3, 0.7), dur=6.0)
    return t


def waldlichtung():
    t = Track("Waldlichtung", 96, "Waldlichtung", "Gezupfte Klänge, ein Hauch von Vogelstimmen.")
    rng = random.Random(37)
    chords = [["G2", "D3", "B3"], ["E2", "B2", "G3"], ["C3", "G3", "E4"], ["D3", "A3", "F#4"]]
    notes = ["G4", "A4", "B4", "D5", "E5", "G5"]
    for i in range(8):
        start = i * 12.0
        t.pad(start, 14.0, chords[i % 4], 0.045, attack=3, release=4)
        for k in range(9):
            if rng.random() < 0.7:
                t.pluck(start + k * 1.333, rng.choice(notes), 0.12,
                        pan=rng.uniform(0.2, 0.8))
    for i in range(14):
        s = rng.uniform(0, 96)
        base = rng.choice([2600, 3100, 3500])
        for k in range(rng.choice([2, 3])):
            t.chirp(s + k * 0.18, base, base + 700, 0.018, pan=rng.uniform(0.1, 0.9))
    return t


def sternenstaub():
    t = Track("Sternenstaub", 144, "Sternenstaub", "Schwebende hohe Klänge wie ein Sternenhimmel.")
    rng = random.Random(53)
    chords = [["A2", "E3", "B3", "C4"], ["F2", "C3", "G3", "A3"], ["C3", "G3", "D4", "E4"],
              ["G2", "D3", "A3", "B3"]]
    for i in range(12):
        start = i * 12.0
        t.pad(start, 15.0, chords[i % 4], 0.045, attack=5, release=6, detune=1.004)
        t.pad(start + 2, 12.0, ["E5", "B5"] if i % 2 else ["A5", "E6"], 0.012, attack=4,
              release=5)
    for i in range(24):
        t.bell(i * 6.0 + rng.choice([0.0, 1.5, 3.0]), rng.choice(["A5", "C6", "E6", "G6", "B5"]),
               0.035, pan=rng.uniform(0.15, 0.85), dur=7.0)
    return t


TRACKS = [abendruhe, meeresatem, waldlichtung, sternenstaub]


def build():
    tmp = ensure_dir(os.path.join(WORK, "music"))
    folder = ensure_dir(os.path.join(DATA, "Music"))
    for make in TRACKS:
        t = make()
        base = os.path.join(folder, t.name)
        t.render(base + ".mp3", tmp)
        write_sidecar(base + ".ini", t.title, "Musik", t.text)
