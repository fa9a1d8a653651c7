"""The program's own pictures: SVG sources in tools/pictures, PNG renderings in
src/resources/images (listed in images.qrc for the windows that show them)."""
import os

from common import RES, SOURCES, ensure_dir, run, write_text

# (source, output, width, height)
RENDER = [
    ("dumbbell_16.svg", "dumbbell_16.png", 16, 16),
    ("dumbbell.svg", "dumbbell_22.png", 22, 22),
    ("dumbbell.svg", "dumbbell_24.png", 24, 24),
    ("dumbbell.svg", "dumbbell_32.png", 32, 32),
    ("dumbbell.svg", "dumbbell_48.png", 48, 48),
    ("app_icon.svg", "app_icon_48.png", 48, 48),
    ("app_icon.svg", "app_icon_256.png", 256, 256),
    ("mascot_ida.svg", "mascot_ida.png", 153, 305),
    ("mascot_bodo.svg", "mascot_bodo.png", 153, 305),
    ("mascot_mrsunny.svg", "mascot_mrsunny.png", 153, 305),
    ("header_prompter.svg", "header_prompter.png", 301, 33),
    ("header_player.svg", "header_player.png", 187, 33),
    ("vitalizer_default.svg", "vitalizer_default.png", 32, 32),
    ("tab_activepause.svg", "tab_activepause.png", 24, 24),
    ("tab_eyerelaxing.svg", "tab_eyerelaxing.png", 24, 24),
    ("tab_vitalizer.svg", "tab_vitalizer.png", 24, 24),
    ("tab_timer.svg", "tab_timer.png", 24, 24),
    ("tab_statistics.svg", "tab_statistics.png", 24, 24),
    ("instruction_play.svg", "instruction_play.png", 24, 24),
    ("instruction_stop.svg", "instruction_stop.png", 24, 24),
    ("sound_play.svg", "sound_play.png", 24, 24),
    ("sound_mute.svg", "sound_mute.png", 24, 24),
    ("mm_pause.svg", "mm_pause.png", 16, 16),
    ("mm_play.svg", "mm_play.png", 16, 16),
    ("exit.svg", "exit.png", 16, 16),
]


# Pictures the windows draw at a fixed size also get a twin at twice the size
# (name@2x.png), which Qt takes on screens at 200 %.
HIDPI = {"mascot_ida.png", "mascot_bodo.png", "mascot_mrsunny.png", "header_player.png",
         "tab_activepause.png", "tab_eyerelaxing.png", "tab_vitalizer.png", "tab_timer.png", "tab_statistics.png",
         "instruction_play.png", "instruction_stop.png", "sound_play.png", "sound_mute.png",
         "mm_pause.png", "mm_play.png", "exit.png"}


def twin(out):
    return out[:-len(".png")] + "@2x.png"


def build():
    ensure_dir(RES)
    for src, out, w, h in RENDER:
        sizes = [(out, w, h)] + ([(twin(out), 2 * w, 2 * h)] if out in HIDPI else [])
        for name, pw, ph in sizes:
            run(["rsvg-convert", "-w", str(pw), "-h", str(ph), os.path.join(SOURCES, "pictures", src),
                 "-o", os.path.join(RES, name)])
    # The scalable sources travel along for the desktop entry and high-DPI screens.
    with open(os.path.join(SOURCES, "pictures", "app_icon.svg"), encoding="utf-8") as f:
        write_text(os.path.join(RES, "app_icon.svg"), f.read())
    with open(os.path.join(SOURCES, "pictures", "dumbbell.svg"), encoding="utf-8") as f:
        write_text(os.path.join(RES, "dumbbell.svg"), f.read())
    files = sorted([out for _, out, _, _ in RENDER] + [twin(out) for out in HIDPI]
                   + ["app_icon.svg", "dumbbell.svg"])
    qrc = ('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/images">\n' +
           "".join("    <file>%s</file>\n" % f for f in files) + "</qresource>\n</RCC>\n")
    write_text(os.path.join(os.path.dirname(RES), "images.qrc"), qrc.replace(
        "<file>", "<file>images/"))
