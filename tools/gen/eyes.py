"""The eye exercises: texts, spoken instructions and animated illustrations.

Illustrations live in a 920 x 900 box: a large friendly face whose eyes move,
or small scenes (thumb and landscape, a window with a far tree).
"""
import math

import figure as F

THEME = {"accent": "#23809a", "tint": "#d6ecf1", "shirt": "#2f97b5"}
EASE = F.EASE
CX, CY = 460, 420
EYE_DX = 138


def _t(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def _anim(kind, values, times, dur, linear=False, attr="transform"):
    mode = 'calcMode="linear"' if linear else (
        'calcMode="spline" keySplines="%s"' % ";".join([EASE] * (len(times) - 1)))
    if attr == "transform":
        return ('<animateTransform attributeName="transform" type="%s" values="%s" '
                'keyTimes="%s" %s dur="%ss" repeatCount="indefinite"/>'
                % (kind, values, ";".join(_t(t) for t in times), mode, _t(dur)))
    return ('<animate attributeName="%s" values="%s" keyTimes="%s" %s dur="%ss" '
            'repeatCount="indefinite"/>' % (attr, values, ";".join(_t(t) for t in times),
                                             mode, _t(dur)))


def _eye(cx, cy, look, lid, dur, brow_y=None):
    """One eye; look and lid are (values, keyTimes, linear) or None."""
    almond = "M-100,0 C-60,-64 60,-64 100,0 C60,62 -60,62 -100,0 Z"
    cid = "eye%d" % cx
    iris = ('<circle r="44" fill="#5b8fbf"/><circle r="44" fill="none" stroke="#33607f" '
            'stroke-width="6"/><circle r="20" fill="#1d2a35"/>'
            '<circle cx="14" cy="-14" r="9" fill="#fff" opacity="0.9"/>')
    if look:
        iris = '<g>%s%s</g>' % (_anim("translate", look[0], look[1], dur, look[2]), iris)
    lid_shape = ('<path d="M-120,-130 L120,-130 L120,-4 C60,-18 -60,-18 -120,-4 Z" fill="%s"/>'
                 '<path d="M-104,-6 C-60,-20 60,-20 104,-6" stroke="#7a4f3a" stroke-width="7" '
                 'fill="none" stroke-linecap="round"/>' % F.SKIN)
    lash = ('<path d="M-88,4 C-40,40 40,40 88,4" stroke="#7a4f3a" stroke-width="7" '
            'fill="none" stroke-linecap="round"/>')
    if lid:
        lid_g = '<g>%s%s</g>' % (_anim("translate", lid[0], lid[1], dur, lid[2]), lid_shape)
        shut = ";".join("1" if v == CLOSED else "0" for v in lid[0].split(";"))
        lash = '<g opacity="0">%s%s</g>' % (
            _anim("", shut, lid[1], dur, linear=True, attr="opacity"), lash)
    else:
        lid_g = '<g transform="translate(0,-70)">%s</g>' % lid_shape
        lash = ""
    return ('<g transform="translate(%d,%d)"><defs><clipPath id="%s"><path d="%s"/></clipPath>'
            '</defs><g clip-path="url(#%s)"><path d="%s" fill="#fff"/>%s%s</g>'
            '<path d="%s" fill="none" stroke="#7a4f3a" stroke-width="5"/>%s</g>'
            % (cx, cy, cid, almond, cid, almond, iris, lid_g, almond, lash))


def face(look=None, lid=None, dur=6, brows=None, extra="", mouth="smile"):
    """The large face; look/lid animate both eyes alike."""
    hair = ('<path d="M%d,%d C%d,%d %d,%d %d,%d C%d,%d %d,%d %d,%d C%d,%d %d,%d %d,%d Z" '
            'fill="%s"/>' % (CX - 332, CY + 20, CX - 360, CY - 420, CX + 360, CY - 420,
                             CX + 332, CY + 20, CX + 300, CY - 150, CX + 150, CY - 240,
                             CX, CY - 236, CX - 150, CY - 240, CX - 300, CY - 150,
                             CX - 332, CY + 20, F.HAIR))
    brow = ('<path d="M-70,0 C-30,-22 30,-22 70,0" stroke="%s" stroke-width="16" fill="none" '
            'stroke-linecap="round"/>' % F.HAIR)
    brow_groups = ""
    for dx in (-EYE_DX, EYE_DX):
        inner = brow
        if brows:
            inner = '<g>%s%s</g>' % (_anim("translate", brows[0], brows[1], dur), brow)
        brow_groups += '<g transform="translate(%d,%d)">%s</g>' % (CX + dx, CY - 110, inner)
    mouths = {
        "smile": '<path d="M%d,%d q70,46 140,0" stroke="#9c4a3a" stroke-width="12" '
                 'fill="none" stroke-linecap="round"/>' % (CX - 70, CY + 190),
        "calm": '<path d="M%d,%d q50,20 100,0" stroke="#9c4a3a" stroke-width="11" '
                'fill="none" stroke-linecap="round"/>' % (CX - 50, CY + 196)}
    return (
        '<ellipse cx="%d" cy="%d" rx="46" ry="70" fill="%s"/>'
        '<ellipse cx="%d" cy="%d" rx="46" ry="70" fill="%s"/>'
        % (CX - 330, CY + 30, F.SKIN_DARK, CX + 330, CY + 30, F.SKIN_DARK) +
        '<rect x="%d" y="%d" width="150" height="200" rx="40" fill="%s"/>'
        % (CX - 75, CY + 250, F.SKIN_DARK) +
        '<path d="M%d,900 C%d,%d %d,%d %d,900 Z" fill="%s"/>'
        % (CX - 330, CX - 300, CY + 380, CX + 300, CY + 380, CX + 330, THEME["shirt"]) +
        '<ellipse cx="%d" cy="%d" rx="330" ry="350" fill="%s"/>' % (CX, CY + 10, F.SKIN) +
        hair + brow_groups +
        _eye(CX - EYE_DX, CY, look, lid, dur) + _eye(CX + EYE_DX, CY, look, lid, dur) +
        '<path d="M%d,%d q-22,58 6,64" stroke="%s" stroke-width="9" fill="none" '
        'stroke-linecap="round"/>' % (CX + 4, CY + 60, F.SKIN_DARK) +
        '<circle cx="%d" cy="%d" r="36" fill="#f4a6a0" opacity="0.45"/>' % (CX - 210, CY + 120) +
        '<circle cx="%d" cy="%d" r="36" fill="#f4a6a0" opacity="0.45"/>' % (CX + 210, CY + 120) +
        mouths[mouth] + extra)


OPEN, CLOSED = "0,-70", "0,78"
HAND, HAND_LINE = "#e9b48e", "#c58b66"


def _circle_points(n, r, start=0.0, sx=1.0, sy=1.0):
    pts = []
    for i in range(n + 1):
        a = start + 2 * math.pi * i / n
        pts.append((r * sx * math.cos(a), r * sy * math.sin(a)))
    return pts


def _vals(pts):
    return ";".join("%s,%s" % (_t(x), _t(y)) for x, y in pts)


def _path(pts, cx, cy):
    return "M" + " L".join("%s,%s" % (_t(cx + x), _t(cy + y)) for x, y in pts) + " Z"


def svg_eye_circles():
    n, dur = 48, 8
    big = _circle_points(n, 400, sy=0.95)
    small = [(x * 0.075, y * 0.075) for x, y in big]
    times = [i / n for i in range(n + 1)]
    ring = ('<path d="%s" fill="none" stroke="%s" stroke-width="6" stroke-dasharray="4 22" '
            'stroke-linecap="round" opacity="0.6"/>' % (_path(big[:-1], CX, CY), THEME["accent"]))
    dot = ('<g transform="translate(%d,%d)"><circle r="30" fill="%s">%s</circle></g>'
           % (CX, CY, THEME["accent"],
              _anim("translate", _vals(big), times, dur, linear=True)))
    dot = dot.replace('<circle r="30" fill="%s">' % THEME["accent"],
                      '<circle r="30" fill="%s" stroke="#fff" stroke-width="8">' % THEME["accent"])
    return face(look=(_vals(small), times, True), dur=dur) + ring + dot


def svg_lying_eight():
    n, dur = 64, 10
    pts = []
    for i in range(n + 1):
        t = 2 * math.pi * i / n
        d = 1 + math.sin(t) ** 2
        pts.append((390 * math.cos(t) / d, 300 * math.sin(t) * math.cos(t) / d))
    small = [(x * 0.085, y * 0.11) for x, y in pts]
    times = [i / n for i in range(n + 1)]
    eight = ('<path d="%s" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round" '
             'opacity="0.35"/>' % (_path(pts[:-1], CX, 760), THEME["accent"]))
    dot = ('<g transform="translate(%d,760)"><circle r="28" fill="%s" stroke="#fff" '
           'stroke-width="8">%s</circle></g>'
           % (CX, THEME["accent"], _anim("translate", _vals(pts), times, dur, linear=True)))
    # A smaller face above the eight, so the eight gets room.
    f = face(look=(_vals(small), times, True), dur=dur)
    return ('<g transform="translate(%d,20) scale(0.62)">%s</g>' % (CX - CX * 0.62, f) +
            eight + dot)


def svg_directions():
    dur = 12
    # up, centre, right, centre, down, centre, left, centre
    seq = [(0, 0), (0, -30), (0, -30), (0, 0), (34, 0), (34, 0), (0, 0), (0, 30), (0, 30),
           (0, 0), (-34, 0), (-34, 0), (0, 0)]
    times = [0, 0.06, 0.2, 0.25, 0.31, 0.45, 0.5, 0.56, 0.7, 0.75, 0.81, 0.95, 1]
    look = (_vals(seq), times, False)
    arrows = ""
    spots = [((CX, CY - 330), 0, 0.06, 0.2), ((CX + 400, CY), 90, 0.31, 0.45),
             ((CX, CY + 380), 180, 0.56, 0.7), ((CX - 400, CY), 270, 0.81, 0.95)]
    for (x, y), rot, a, b in spots:
        op = _anim("", "0.25;0.25;1;1;0.25;0.25", [0, a - 0.03, a, b, b + 0.03, 1], dur,
                   linear=True, attr="opacity")
        arrows += ('<g transform="translate(%d,%d) rotate(%d)" opacity="0.25">%s'
                   '<circle r="52" fill="%s"/><path d="M0,-26 L22,8 L8,8 L8,26 L-8,26 L-8,8 '
                   'L-22,8 Z" fill="#fff"/></g>' % (x, y, rot, op, THEME["accent"]))
    return '<g transform="translate(%d,40) scale(0.82)">%s</g>%s' % (
        CX - CX * 0.82, face(look=look, dur=dur), arrows)


def svg_blink():
    dur = 7
    vals, times = [], []
    t = 0.0
    for i in range(8):  # eight quick blinks
        vals += [OPEN, CLOSED, OPEN]
        times += [t, t + 0.03, t + 0.06]
        t += 0.075
    vals += [OPEN, CLOSED, CLOSED, OPEN]
    times += [t, t + 0.05, 0.95, 1]
    times[0] = 0
    return face(lid=(";".join(vals), times, True), dur=dur)


def svg_squeeze():
    dur = 7
    lid = (";".join([OPEN, CLOSED, CLOSED, "0,-86", "0,-86", OPEN]),
           [0, 0.1, 0.45, 0.55, 0.9, 1], False)
    brows = (";".join(["0,0", "0,22", "0,22", "0,-26", "0,-26", "0,0"]),
             [0, 0.1, 0.45, 0.55, 0.9, 1])
    return face(lid=lid, brows=brows, dur=dur)


def svg_closed():
    dur = 10
    lid = (CLOSED + ";" + CLOSED, [0, 1], True)
    glow = ('<g transform="translate(%d,%d)"><g>%s<circle r="420" fill="#fff" opacity="0.35"/>'
            '</g></g>' % (CX, CY, _anim("scale", "0.8;1;0.8", [0, 0.4, 1], dur)))
    return glow + face(lid=lid, dur=dur, mouth="calm")


def svg_temples():
    dur = 2.4
    n = 16
    pts = _circle_points(n, 16)
    times = [i / n for i in range(n + 1)]
    lid = (CLOSED + ";" + CLOSED, [0, 1], True)

    def hand(x, mirror):
        m = -1 if mirror else 1
        return ('<g transform="translate(%d,%d)"><g>%s'
                '<rect x="%d" y="-30" width="60" height="300" rx="30" fill="%s" '
                'transform="rotate(%d)"/>'
                '<rect x="%d" y="-10" width="56" height="230" rx="28" fill="%s" '
                'transform="rotate(%d)"/>'
                '<circle cx="0" cy="0" r="30" fill="%s"/></g></g>'
                % (x, CY - 60, _anim("translate", _vals(pts), times, dur, linear=True),
                   -30, F.SKIN_DARK, 18 * m, -30 + 58 * m, F.SKIN_DARK, 24 * m, F.SKIN))
    return face(lid=lid, dur=dur, mouth="calm") + hand(CX - 300, False) + hand(CX + 300, True)


def svg_palming():
    dur = 20
    lid = (CLOSED + ";" + CLOSED, [0, 1], True)

    def hand(x, mirror):
        m = -1 if mirror else 1
        fingers = "".join(
            '<rect x="%d" y="-150" width="44" height="150" rx="22" fill="%s" stroke="%s" '
            'stroke-width="4" transform="rotate(%d)"/>'
            % (-90 + 46 * i, HAND, HAND_LINE, (i - 1.5) * 6 * m)
            for i in range(4))
        return ('<g transform="translate(%d,%d) rotate(%d)">'
                '<rect x="-80" y="150" width="160" height="400" rx="50" fill="%s"/>'
                '<rect x="-110" y="-40" width="220" height="210" rx="90" fill="%s" stroke="%s" '
                'stroke-width="4"/>%s</g>'
                % (x, CY + 40, -14 * m, THEME["shirt"], HAND, HAND_LINE, fingers))

    hands = ('<g><animateTransform attributeName="transform" type="translate" '
             'values="0,620;0,0;0,0;0,620" keyTimes="0;0.15;0.88;1" calcMode="spline" '
             'keySplines="%s;%s;%s" dur="%ss" repeatCount="indefinite"/>%s%s</g>'
             % (EASE, EASE, EASE, dur, hand(CX - EYE_DX, False), hand(CX + EYE_DX, True)))
    return face(lid=lid, dur=dur, mouth="calm") + hands


def _landscape(x, y, w, h, cid):
    return ('<defs><clipPath id="%s"><rect x="%d" y="%d" width="%d" height="%d" rx="20"/>'
            '</clipPath><linearGradient id="%sS" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#9fd3ef"/><stop offset="1" stop-color="#e6f5fb"/>'
            '</linearGradient></defs><g clip-path="url(#%s)">'
            '<rect x="%d" y="%d" width="%d" height="%d" fill="url(#%sS)"/>'
            '<path d="M%d,%d C%d,%d %d,%d %d,%d L%d,%d L%d,%d Z" fill="#9cc98a"/>'
            '<path d="M%d,%d C%d,%d %d,%d %d,%d L%d,%d L%d,%d Z" fill="#7db66c"/>'
            '<rect x="%d" y="%d" width="16" height="60" fill="#7a5a3c"/>'
            '<circle cx="%d" cy="%d" r="44" fill="#4f9a4a"/>'
            '<circle cx="%d" cy="%d" r="30" fill="#ffe08a"/></g>'
            % (cid, x, y, w, h, cid, cid, x, y, w, h, cid,
               x, y + h * 0.62, x + w * 0.3, y + h * 0.45, x + w * 0.6, y + h * 0.7, x + w,
               y + h * 0.55, x + w, y + h, x, y + h,
               x, y + h * 0.8, x + w * 0.4, y + h * 0.68, x + w * 0.7, y + h * 0.85, x + w,
               y + h * 0.75, x + w, y + h, x, y + h,
               x + w * 0.68, y + h * 0.5, x + w * 0.68 + 8, y + h * 0.46, x + w * 0.2,
               y + h * 0.2))


def svg_near_far():
    dur = 8
    near = _anim("", "0;0;7;7;0", [0, 0.45, 0.52, 0.95, 1], dur, attr="stdDeviation")
    far = _anim("", "7;7;0;0;7", [0, 0.45, 0.52, 0.95, 1], dur, attr="stdDeviation")
    window = ('<rect x="70" y="40" width="780" height="520" rx="26" fill="#fff"/>'
              '<filter id="bFar" x="-10%%" y="-10%%" width="120%%" height="120%%">'
              '<feGaussianBlur stdDeviation="7">%s</feGaussianBlur></filter>'
              '<g filter="url(#bFar)">%s</g>'
              '<path d="M460,60 L460,540 M90,300 L830,300" stroke="#fff" stroke-width="14"/>'
              % (far, _landscape(90, 60, 740, 480, "land")))
    thumb = ('<filter id="bNear" x="-20%%" y="-20%%" width="140%%" height="140%%">'
             '<feGaussianBlur stdDeviation="0">%s</feGaussianBlur></filter>'
             '<g filter="url(#bNear)" transform="translate(470,560)">'
             '<rect x="-120" y="140" width="240" height="260" rx="60" fill="%s"/>'
             '<rect x="-130" y="20" width="260" height="170" rx="70" fill="%s"/>'
             '<rect x="-48" y="-150" width="96" height="220" rx="48" fill="%s"/>'
             '<rect x="-30" y="-136" width="60" height="56" rx="22" fill="#fbe3d3"/>'
             '<path d="M-130,70 q60,30 120,0" stroke="%s" stroke-width="6" fill="none"/></g>'
             % (near, THEME["shirt"], F.SKIN, F.SKIN, F.SKIN_DARK))
    return window + thumb


def svg_twenty():
    dur = 20
    circ = 2 * math.pi * 150
    ring = ('<g transform="translate(690,650) rotate(-90)">'
            '<circle r="150" fill="#fff" opacity="0.92"/>'
            '<circle r="150" fill="none" stroke="%s" stroke-width="22" opacity="0.18"/>'
            '<circle r="150" fill="none" stroke="%s" stroke-width="22" stroke-linecap="round" '
            'stroke-dasharray="%s" stroke-dashoffset="0">'
            '<animate attributeName="stroke-dashoffset" values="0;%s" dur="%ds" '
            'repeatCount="indefinite"/></circle></g>'
            '<text x="690" y="672" font-size="84" font-weight="bold" fill="%s" '
            'text-anchor="middle" font-family="DejaVu Sans, sans-serif">20 s</text>'
            % (THEME["accent"], THEME["accent"], _t(circ), _t(circ), dur, THEME["accent"]))
    window = ('<rect x="40" y="40" width="840" height="470" rx="26" fill="#fff"/>%s'
              '<path d="M460,60 L460,490" stroke="#fff" stroke-width="14"/>'
              % _landscape(60, 60, 800, 430, "land20"))
    arrow = ('<path d="M120,610 L470,610" stroke="%s" stroke-width="10" '
             'stroke-linecap="round" stroke-dasharray="2 22"/>'
             '<path d="M470,610 l-30,-20 l0,40 Z" fill="%s"/>'
             '<text x="280" y="690" font-size="52" font-weight="bold" fill="%s" '
             'text-anchor="middle" font-family="DejaVu Sans, sans-serif">6 m</text>'
             % (THEME["accent"], THEME["accent"], THEME["accent"]))
    return window + arrow + ring


E = []


def ex(**kw):
    E.append(kw)


ex(name="Palmieren", title="Palmieren", cat="Entspannung", timer=True,
   text="Reiben Sie die Handflächen warm und legen Sie sie gewölbt über die geschlossenen "
        "Augen, ohne auf die Augen zu drücken.<br>Eine Minute lang ruhig atmen und ins Dunkel "
        "schauen.",
   steps=["Handflächen kräftig aneinander reiben, bis sie warm sind.",
          "Augen schließen, Hände gewölbt darüberlegen.",
          "Nicht auf die Augen drücken, Ellbogen aufstützen.",
          "Eine Minute ins Dunkel schauen und ruhig atmen."],
   reps="etwa 1 Minute", note="Brille vorher abnehmen.",
   speech="Nehmen Sie, wenn Sie eine tragen, die Brille ab. || Reiben Sie die Handflächen "
          "kräftig aneinander, bis sie warm werden. [4] Schließen Sie die Augen und legen Sie "
          "die Hände gewölbt darüber, | ohne auf die Augen zu drücken. | Stützen Sie die "
          "Ellbogen bequem auf dem Tisch ab. || Schauen Sie in das Dunkel und atmen Sie ruhig. "
          "[15] Lassen Sie die Augen ganz weich werden. [20] Nehmen Sie die Hände langsam weg "
          "und öffnen Sie die Augen erst nach einem Moment.",
   svg=svg_palming, dur=20, captions=[(0.15, 0.88, "Ins Dunkel schauen")])

ex(name="Nah_und_fern", title="Nah und fern sehen", cat="Sehen", timer=True,
   text="Halten Sie den Daumen eine Armlänge vor die Augen.<br>Schauen Sie abwechselnd auf "
        "den Daumen und auf einen weit entfernten Punkt, je einige Sekunden.<br>Zehnmal.",
   steps=["Daumen auf Armlänge vor das Gesicht halten.",
          "Drei Sekunden scharf auf den Daumen schauen.",
          "Dann drei Sekunden auf einen fernen Punkt.",
          "Zehnmal im Wechsel, ruhig weiteratmen."],
   reps="10 × im Wechsel", note=None,
   speech="Halten Sie Ihren Daumen etwa eine Armlänge vor das Gesicht. || Schauen Sie auf den "
          "Daumen, bis Sie ihn ganz scharf sehen. [2] Und jetzt schauen Sie an ihm vorbei auf "
          "einen Punkt in der Ferne, zum Beispiel aus dem Fenster. [2] Wieder zum Daumen. [2] "
          "Und in die Ferne. [2] Machen Sie so weiter, zehnmal im Wechsel, je einige Sekunden. "
          "[30] Sehr gut.",
   svg=svg_near_far, dur=8,
   captions=[(0, 0.5, "Nah: der Daumen"), (0.5, 1, "Fern: der Baum")])

ex(name="Augen_kreisen", title="Augen kreisen", cat="Bewegung", timer=True,
   text="Folgen Sie mit den Augen einem großen Kreis, ohne den Kopf zu bewegen.<br>Fünfmal "
        "in jede Richtung, dann kurz die Augen schließen.",
   steps=["Kopf ruhig halten, nur die Augen bewegen.",
          "Dem Punkt auf seinem großen Kreis folgen.",
          "Nach fünf Runden die Richtung wechseln.",
          "Zum Schluss die Augen kurz schließen."],
   reps="5 × in jede Richtung", note=None,
   speech="Halten Sie den Kopf ruhig. Nur die Augen bewegen sich. || Lassen Sie den Blick "
          "langsam einen großen Kreis ziehen: | nach oben, | nach rechts, | nach unten, | nach "
          "links. || Fünfmal. [20] Und jetzt die andere Richtung. [20] Schließen Sie die Augen "
          "für einen Moment und lassen Sie sie ruhen. [4] Sehr gut.",
   svg=svg_eye_circles, dur=8, captions=[])

ex(name="Liegende_Acht", title="Liegende Acht", cat="Bewegung", timer=True,
   text="Zeichnen Sie mit den Augen langsam eine große liegende Acht.<br>Der Kopf bleibt "
        "ruhig.<br>Fünfmal, dann die Richtung wechseln.",
   steps=["Kopf ruhig halten.",
          "Dem Punkt auf der liegenden Acht mit den Augen folgen.",
          "Langsam und gleichmäßig, ohne Anstrengung.",
          "Nach fünf Runden die Richtung wechseln."],
   reps="5 × in jede Richtung", note=None,
   speech="Stellen Sie sich eine große liegende Acht vor Ihnen vor. || Fahren Sie die Acht "
          "langsam mit den Augen nach. | Der Kopf bleibt dabei ruhig. || Fünfmal, langsam und "
          "gleichmäßig. [25] Und jetzt die andere Richtung. [25] Schließen Sie die Augen kurz "
          "und lassen Sie sie ruhen.",
   svg=svg_lying_eight, dur=10, captions=[])

ex(name="Bewusst_blinzeln", title="Bewusst blinzeln", cat="Lidschlag", timer=True,
   text="Blinzeln Sie zwanzigmal leicht und schnell hintereinander.<br>Dann schließen Sie die "
        "Augen und lassen sie zehn Sekunden ruhen.<br>Das befeuchtet die Augen.",
   steps=["Zwanzigmal leicht und schnell blinzeln.",
          "Augen schließen.",
          "Zehn Sekunden ruhen lassen.",
          "Zwei- bis dreimal wiederholen."],
   reps="3 × 20 Lidschläge", note="Am Bildschirm blinzeln wir seltener als sonst.",
   speech="Blinzeln Sie jetzt zwanzigmal leicht und schnell hintereinander. [8] Und schließen "
          "Sie die Augen. | Lassen Sie sie zehn Sekunden ruhen. [10] Öffnen Sie die Augen. || "
          "Noch einmal zwanzigmal blinzeln. [8] Und Augen zu. [10] Und öffnen. || Ein letztes "
          "Mal blinzeln. [8] Augen zu. [10] Sehr gut.",
   svg=svg_blink, dur=7, captions=[(0, 0.6, "Schnell blinzeln"), (0.66, 0.95, "Augen zu")])

ex(name="Regel_20_20_20", title="Die 20-20-20-Regel", cat="Sehen", timer=True,
   text="Schauen Sie 20 Sekunden lang auf einen Punkt, der etwa sechs Meter entfernt ist.<br>"
        "Gut ist das alle 20 Minuten, wenn Sie lange auf den Bildschirm schauen.",
   steps=["Einen Punkt in etwa sechs Metern Entfernung suchen.",
          "Zum Beispiel aus dem Fenster oder quer durch den Raum.",
          "20 Sekunden entspannt dorthin schauen.",
          "Am Bildschirm: etwa alle 20 Minuten."],
   reps="20 Sekunden", note="Merksatz: 20 Minuten, 20 Sekunden, 6 Meter.",
   speech="Suchen Sie sich einen Punkt, der etwa sechs Meter entfernt ist, | zum Beispiel "
          "draußen vor dem Fenster, oder am anderen Ende des Raumes. || Schauen Sie jetzt "
          "zwanzig Sekunden lang entspannt dorthin. [10] Noch zehn Sekunden. [10] Sehr gut. "
          "|| Gönnen Sie Ihren Augen diesen Blick in die Ferne etwa alle zwanzig Minuten.",
   svg=svg_twenty, dur=20, captions=[])

ex(name="Blickrichtungen", title="Oben, rechts, unten, links", cat="Bewegung", timer=True,
   text="Schauen Sie, ohne den Kopf zu bewegen, nacheinander nach oben, rechts, unten und "
        "links.<br>Jede Richtung zwei Sekunden halten.<br>Dreimal.",
   steps=["Kopf ruhig halten.",
          "Nach oben schauen, zwei Sekunden halten.",
          "Dann rechts, unten und links.",
          "Dazwischen kurz zur Mitte zurück."],
   reps="3 Runden", note=None,
   speech="Halten Sie den Kopf ruhig. || Schauen Sie nach oben. [2] Und zur Mitte. | Nach "
          "rechts. [2] Zur Mitte. | Nach unten. [2] Zur Mitte. | Nach links. [2] Und zur "
          "Mitte. || Machen Sie noch zwei solche Runden in Ihrem Tempo. [20] Schließen Sie die "
          "Augen zum Schluss für einen Moment.",
   svg=svg_directions, dur=12, captions=[])

ex(name="Zukneifen_und_oeffnen", title="Zukneifen und weit öffnen", cat="Entspannung",
   timer=True,
   text="Kneifen Sie die Augen drei Sekunden fest zusammen.<br>Dann öffnen Sie sie weit und "
        "schauen zwei Sekunden in die Ferne.<br>Fünfmal.",
   steps=["Augen drei Sekunden fest zusammenkneifen.",
          "Dann weit öffnen, Augenbrauen hoch.",
          "Zwei Sekunden in die Ferne schauen.",
          "Fünfmal wiederholen."],
   reps="5 ×", note=None,
   speech="Kneifen Sie die Augen fest zusammen. | eins | zwei | drei. || Und öffnen Sie sie "
          "weit, | die Augenbrauen gehen mit nach oben. | Schauen Sie in die Ferne. [2] || Noch "
          "einmal: | fest zusammenkneifen, | eins | zwei | drei. || Und weit öffnen. [2] || "
          "Wiederholen Sie das noch dreimal. [20] Sehr gut.",
   svg=svg_squeeze, dur=7, captions=[(0.1, 0.45, "Fest zukneifen"),
                                     (0.55, 0.9, "Weit öffnen")])

ex(name="Schlaefen_massieren", title="Schläfen sanft massieren", cat="Entspannung",
   timer=True,
   text="Schließen Sie die Augen und massieren Sie mit den Fingerkuppen die Schläfen in "
        "kleinen, sanften Kreisen.<br>Etwa 30 Sekunden.",
   steps=["Augen schließen.",
          "Fingerkuppen auf die Schläfen legen.",
          "In kleinen, sanften Kreisen massieren.",
          "Etwa 30 Sekunden, dann die Hände sinken lassen."],
   reps="etwa 30 Sekunden", note="Nur sanft, ohne Druck auf die Augen.",
   speech="Schließen Sie die Augen. || Legen Sie die Fingerkuppen beider Hände auf die "
          "Schläfen, | seitlich neben den Augen. || Massieren Sie in kleinen, sanften Kreisen. "
          "[12] Spüren Sie, wie die Stirn weich wird. [12] Lassen Sie die Hände langsam sinken "
          "und öffnen Sie die Augen.",
   svg=svg_temples, dur=2.4, captions=[])

ex(name="Augen_schliessen", title="Augen schließen und ruhen", cat="Entspannung", timer=True,
   text="Schließen Sie die Augen, lehnen Sie sich an und atmen Sie ruhig.<br>Lassen Sie die "
        "Augen eine Minute lang ganz ausruhen.",
   steps=["Bequem anlehnen.",
          "Augen schließen, Stirn und Kiefer locker lassen.",
          "Ruhig und gleichmäßig atmen.",
          "Nach einer Minute langsam die Augen öffnen."],
   reps="etwa 1 Minute", note=None,
   speech="Lehnen Sie sich bequem an und schließen Sie die Augen. || Lassen Sie die Stirn "
          "weich werden, | und den Kiefer locker. || Atmen Sie ruhig und gleichmäßig. [15] "
          "Ihre Augen dürfen jetzt ganz ausruhen. [20] Öffnen Sie die Augen langsam wieder, | "
          "und schauen Sie zuerst in die Ferne.",
   svg=svg_closed, dur=10, captions=[(0, 0.4, "Einatmen"), (0.4, 1, "Ausatmen")])


def icon(e):
    """58 x 58 icon (drawn in a 200 x 200 box): one eye in the exercise's mood."""
    closed = e["name"] in ("Palmieren", "Schlaefen_massieren", "Augen_schliessen",
                           "Zukneifen_und_oeffnen")
    if e["name"] in ("Nah_und_fern", "Regel_20_20_20"):
        return ('<rect x="22" y="40" width="156" height="120" rx="16" fill="%s"/>%s'
                % (THEME["accent"], _landscape(32, 50, 136, 100, "ic" + e["name"])))
    lid = ('<path d="M20,100 C60,140 140,140 180,100" stroke="%s" stroke-width="12" '
           'fill="none" stroke-linecap="round"/>' % THEME["accent"] if closed else
           '<path d="M20,100 C60,40 140,40 180,100 C140,160 60,160 20,100 Z" fill="#fff" '
           'stroke="%s" stroke-width="10"/><circle cx="100" cy="100" r="30" fill="#5b8fbf"/>'
           '<circle cx="100" cy="100" r="13" fill="#1d2a35"/>' % THEME["accent"])
    return lid
