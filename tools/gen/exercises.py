"""Builds the pages, sidecars and icons of the active pauses and eye exercises."""
import os

import activepause
import eyes
import figure as F
import page
from common import DATA, WORK, ensure_dir, esc, run, write_sidecar, write_text

ICON_VIEW = {"front": "60 150 720 720", "side": "90 150 690 690",
             "standing": "10 90 800 800", "hands": "30 290 780 780"}


def _illustration(e, anim=None, pose=None):
    theme = activepause.THEMES[e["cat"]]
    if e["view"] == "hands":
        return activepause.hands_illustration(theme["shirt"])
    return F.scene(e["view"], theme["shirt"], anim=anim, pose=pose,
                   closed_eyes=e.get("closed_eyes", False), extra_back=e.get("back", ""),
                   chair=e.get("chair", True))


def _anim(e):
    return F.Animation(e.get("base", {}), e["keys"], e["dur"])


def render_icon(svg_body, view_box, background, out_bmp):
    """A 58 x 58 icon: the picture on a rounded, tinted square, as a 24-bit BMP."""
    vb = [float(v) for v in view_box.split()]
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="58" height="58" viewBox="%s">'
           '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>%s</svg>'
           % (view_box, vb[0], vb[1], vb[2], vb[3], vb[2] * 0.18, background, svg_body))
    tmp = ensure_dir(os.path.join(WORK, "icons"))
    src = os.path.join(tmp, os.path.basename(out_bmp) + ".svg")
    png = os.path.join(tmp, os.path.basename(out_bmp) + ".png")
    write_text(src, svg)
    run(["rsvg-convert", "-w", "58", "-h", "58", "-b", "white", src, "-o", png])
    run(["convert", png, "-background", "white", "-alpha", "remove", "-alpha", "off",
         "-type", "TrueColor", "BMP3:" + out_bmp])


def build_active_pauses(speech_jobs):
    folder = ensure_dir(os.path.join(DATA, "Activepause"))
    for e in activepause.E:
        theme = activepause.THEMES[e["cat"]]
        anim = None if e["view"] == "hands" else _anim(e)
        body = _illustration(e, anim=anim)
        if anim is not None and e.get("linear"):
            body = body.replace('calcMode="spline"', 'calcMode="linear"')
            body = _strip_splines(body)
        body += page.captions_svg(e["captions"], e["dur"], 420, 950, theme["accent"])
        html = page.exercise_page("ap", e["title"], theme, ("40 80 760 900", body),
                                  e["steps"], e["reps"], e["note"])
        base = os.path.join(folder, e["name"])
        write_text(base + ".htm", html)
        write_sidecar(base + ".ini", e["title"], e["cat"], e["text"], e["timer"])
        if e["view"] == "hands":
            icon_body = activepause.hands_illustration(theme["shirt"])
            icon_body = _first_frame(icon_body)
        else:
            pose = dict(e.get("base", {}))
            if e["keys"]:
                pose.update(e["keys"][e["icon"]][1])
            icon_body = _illustration(e, pose=pose)
        render_icon(icon_body, ICON_VIEW[e["view"]], page.shade(theme["tint"], 1.2),
                    base + "_icon.bmp")
        speech_jobs.append((base + ".mp3", e["speech"]))


def build_eye_exercises(speech_jobs):
    folder = ensure_dir(os.path.join(DATA, "Eyerelaxing"))
    for e in eyes.E:
        theme = eyes.THEME
        body = e["svg"]() + page.captions_svg(e["captions"], e["dur"], 460, 880,
                                              theme["accent"])
        html = page.exercise_page("eye", e["title"], theme, ("0 0 920 900", body),
                                  e["steps"], e["reps"], e["note"])
        base = os.path.join(folder, e["name"])
        write_text(base + ".htm", html)
        write_sidecar(base + ".ini", e["title"], e["cat"], e["text"], e["timer"])
        render_icon(eyes.icon(e), "0 0 200 200", page.shade(theme["tint"], 1.2),
                    base + "_icon.bmp")
        speech_jobs.append((base + ".mp3", e["speech"]))


def _strip_splines(svg):
    import re
    return re.sub(r' keySplines="[^"]*"', "", svg)


def _first_frame(svg):
    """Still picture of the animated hands for the icon: every animated group
    takes its third key value (the hands wide open); rsvg ignores animations."""
    import re

    def still(m):
        values = m.group(2).split(";")
        return '<g transform="%s(%s)">' % (m.group(1), values[min(2, len(values) - 1)])

    return re.sub(r'<g><animateTransform attributeName="transform" type="(\w+)" '
                  r'values="([^"]*)"[^>]*/>', still, svg)
