"""Relaxation pictures for the vitalizers, painted procedurally as SVG
(gradients, layered shapes, fractal noise) and rendered to 1920 x 1080 PNG.

The player cuts the sides of the pictures on narrower monitors (centred), so
the calm centre of each scene carries the picture."""
import math
import os
import random

from common import DATA, WORK, ensure_dir, run, write_sidecar, write_text

W, H = 1920, 1080


def _p(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def smooth_path(points, close_to=None):
    """Catmull-Rom curve through the points as cubic Bezier segments."""
    d = "M%s,%s" % (_p(points[0][0]), _p(points[0][1]))
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%s,%s %s,%s %s,%s" % (_p(c1[0]), _p(c1[1]), _p(c2[0]), _p(c2[1]), _p(p2[0]),
                                      _p(p2[1]))
    if close_to is not None:
        d += " L%s,%s L%s,%s Z" % (_p(points[-1][0]), _p(close_to), _p(points[0][0]),
                                    _p(close_to))
    return d


def ridge(rng, y0, rough, n=9, steps=6, x0=-40, x1=W + 40):
    """Mountain ridge by midpoint displacement."""
    pts = [(x0, y0 + rng.uniform(-rough, rough) * 0.3), (x1, y0 + rng.uniform(-rough, rough) * 0.3)]
    r = rough
    for _ in range(steps):
        new = []
        for a, b in zip(pts, pts[1:]):
            new.append(a)
            new.append(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + rng.uniform(-r, r)))
        new.append(pts[-1])
        pts = new
        r *= 0.55
    return pts


def hills(rng, y0, amp, n=7):
    xs = [(-60 + i * (W + 120) / n) for i in range(n + 1)]
    return [(x, y0 + rng.uniform(-amp, amp)) for x in xs]


def lin(id_, stops, x2="0", y2="1"):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                % (o, c, ' stop-opacity="%s"' % a if a is not None else "")
                for o, c, a in stops)
    return '<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">%s</linearGradient>' % (
        id_, x2, y2, s)


def rad(id_, stops, cx="0.5", cy="0.5", r="0.5"):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (o, c, a)
                for o, c, a in stops)
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (
        id_, cx, cy, r, s)


def clouds_filter(id_, freq, seed, density, softness=2.0):
    """White clouds from fractal noise: alpha rises where the noise is high."""
    return ('<filter id="%s" filterUnits="userSpaceOnUse" x="0" y="0" width="1920" height="1080">'
            '<feTurbulence type="fractalNoise" baseFrequency="%s" numOctaves="5" seed="%d"/>'
            '<feColorMatrix type="matrix" values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  '
            '%s 0 0 0 %s"/><feGaussianBlur stdDeviation="%s"/></filter>'
            % (id_, freq, seed, _p(density), _p(-density * 0.52), _p(softness)))


def svg_doc(defs, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>' % (W, H, W, H, defs, body))


def am_meer():
    rng = random.Random(3)
    hz = 610
    defs = (lin("sky", [("0", "#1c2f5e", None), ("0.45", "#6a5a8e", None),
                        ("0.78", "#f29c6b", None), ("1", "#ffd29a", None)]) +
            lin("sea", [("0", "#f1a877", None), ("0.12", "#7d6f94", None),
                        ("1", "#1d2a4f", None)]) +
            rad("sun", [("0", "#fff6d8", "1"), ("0.25", "#ffd890", "0.9"),
                        ("1", "#ff9a5a", "0")]) +
            clouds_filter("cl", "0.0016 0.009", 7, 3.2) +
            '<filter id="shim" filterUnits="userSpaceOnUse" x="0" y="0" width="1920" height="1080">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.002 0.09" numOctaves="3" seed="4"/>'
            '<feColorMatrix type="matrix" values="0 0 0 0 1  0 0 0 0 0.88  0 0 0 0 0.66  '
            '0 0 4 0 -2.1"/></filter>'
            '<linearGradient id="refl" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#fff" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="#fff" stop-opacity="1"/>'
            '<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>'
            '<mask id="reflM"><rect x="760" y="%d" width="400" height="%d" fill="url(#refl)"/>'
            '</mask>' % (hz, H - hz) +
            lin("cloudFade", [("0", "#fff", "0.5"), ("1", "#fff", "0")]) +
            '<mask id="clM"><rect width="%d" height="%d" fill="url(#cloudFade)"/></mask>' % (W, hz))
    islands = ('<path d="%s" fill="#3c3563" opacity="0.85"/>'
               % smooth_path([(1220, hz + 1), (1300, hz - 26), (1380, hz - 38), (1470, hz - 20),
                              (1560, hz - 8), (1640, hz + 1)], close_to=hz + 2) +
               '<path d="%s" fill="#4a4270" opacity="0.7"/>'
               % smooth_path([(180, hz + 1), (260, hz - 14), (340, hz - 22), (430, hz - 6),
                              (500, hz + 1)], close_to=hz + 2))
    waves = "".join(
        '<path d="M0,%s Q480,%s 960,%s T1920,%s" stroke="#ffffff" stroke-opacity="%s" '
        'stroke-width="%s" fill="none"/>'
        % (_p(y), _p(y - 4), _p(y), _p(y), _p(0.05 + 0.05 * (y - hz) / (H - hz)),
           _p(1 + 3 * (y - hz) / (H - hz)))
        for y in [hz + 12 + (i ** 1.7) * 6 for i in range(1, 24)] if y < H)
    body = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, hz + 2) +
            '<rect width="%d" height="%d" filter="url(#cl)" mask="url(#clM)" opacity="0.55"/>'
            % (W, hz) +
            '<circle cx="960" cy="%d" r="340" fill="url(#sun)"/>' % (hz - 70) +
            '<circle cx="960" cy="%d" r="62" fill="#fff3cf"/>' % (hz - 70) +
            '<rect y="%d" width="%d" height="%d" fill="url(#sea)"/>' % (hz, W, H - hz) +
            '<rect y="%d" width="%d" height="%d" filter="url(#shim)" mask="url(#reflM)" '
            'opacity="0.85"/>' % (hz, W, H - hz) + islands + waves)
    return svg_doc(defs, body)


def tree(x, base, h, color, rng):
    w = h * rng.uniform(0.32, 0.42)
    tiers = 4
    d = ""
    for i in range(tiers):
        top = base - h + i * h * 0.2
        bottom = base - h * 0.14 - (tiers - 1 - i) * h * 0.12
        ww = w * (0.45 + 0.55 * (i + 1) / tiers)
        d += "M%s,%s L%s,%s L%s,%s Z " % (_p(x), _p(top), _p(x + ww / 2), _p(bottom),
                                           _p(x - ww / 2), _p(bottom))
    d += "M%s,%s L%s,%s L%s,%s L%s,%s Z" % (_p(x - h * 0.03), _p(base - h * 0.16),
                                           _p(x + h * 0.03), _p(base - h * 0.16),
                                           _p(x + h * 0.03), _p(base + 4), _p(x - h * 0.03),
                                           _p(base + 4))
    return '<path d="%s" fill="%s"/>' % (d, color)


def im_wald():
    rng = random.Random(5)
    defs = (lin("sky", [("0", "#cfe7d6", None), ("0.6", "#eef5dc", None),
                        ("1", "#f6f2d6", None)]) +
            lin("ray", [("0", "#fffbe0", "0.55"), ("1", "#fffbe0", "0")]) +
            '<filter id="blur40"><feGaussianBlur stdDeviation="40"/></filter>'
            '<filter id="blur6"><feGaussianBlur stdDeviation="6"/></filter>'
            '<filter id="blur2"><feGaussianBlur stdDeviation="2"/></filter>' +
            lin("mistG", [("0", "#f2f6e6", "0"), ("0.55", "#f2f6e6", "1"),
                          ("1", "#f2f6e6", "0")]) +
            rad("glow", [("0", "#fffbe6", "0.95"), ("1", "#fffbe6", "0")]) +
            lin("ground", [("0", "#4f7a3a", None), ("1", "#2f4d25", None)]))
    layers = [("#a8c9ad", 520, 230, 34, "blur6"), ("#82b08c", 600, 290, 30, "blur2"),
              ("#5a8f68", 700, 360, 24, None), ("#3d6e4a", 820, 470, 18, None),
              ("#2a5236", 960, 600, 13, None)]
    body = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) +
            '<circle cx="1180" cy="180" r="420" fill="url(#glow)"/>')
    for color, base, hmax, count, blur in layers:
        trees = ""
        xs = sorted(rng.uniform(-60, W + 60) for _ in range(count))
        for x in xs:
            trees += tree(x, base + rng.uniform(-14, 14), hmax * rng.uniform(0.7, 1.0), color, rng)
        ground = '<path d="%s" fill="%s"/>' % (
            smooth_path(hills(rng, base, 10, 6), close_to=H + 2), color)
        body += '<g%s>%s%s</g>' % (' filter="url(#%s)"' % blur if blur else "", trees, ground)
        if base < 800:  # mist between the layers
            body += ('<rect y="%d" width="%d" height="%d" fill="url(#mistG)" opacity="0.4"/>'
                     % (base - 170, W, 260))
    rays = ""
    for i in range(7):
        a = -0.35 + i * 0.11 + rng.uniform(-0.03, 0.03)
        w = rng.uniform(30, 70)
        x2, y2 = 1180 + math.sin(a) * 1600, 180 + math.cos(a) * 1600
        dx, dy = math.cos(a) * w, -math.sin(a) * w
        rays += ('<path d="M1180,180 L%s,%s L%s,%s Z" fill="url(#ray)"/>'
                 % (_p(x2 - dx), _p(y2 - dy), _p(x2 + dx), _p(y2 + dy)))
    body += '<g filter="url(#blur40)" opacity="0.7">%s</g>' % rays
    # Ferns and grass in the foreground, darker at the edges.
    grass = ""
    for _ in range(260):
        x = rng.uniform(-20, W + 20)
        h = rng.uniform(30, 110)
        lean = rng.uniform(-30, 30)
        grass += ('<path d="M%s,%d q%s,%s %s,%s" stroke="#24401f" stroke-width="%s" fill="none" '
                  'stroke-linecap="round" opacity="%s"/>'
                  % (_p(x), H + 4, _p(lean * 0.3), _p(-h * 0.6), _p(lean), _p(-h),
                     _p(rng.uniform(2, 5)), _p(rng.uniform(0.5, 0.9))))
    body += grass
    return svg_doc(defs, body)


def bergsee():
    rng = random.Random(9)
    hz = 640
    defs = (lin("sky", [("0", "#6f8fc9", None), ("0.55", "#c7b6d9", None),
                        ("0.85", "#f5c7b2", None), ("1", "#fde3c4", None)]) +
            lin("lake", [("0", "#9e93c2", "0.35"), ("1", "#2d3f68", "0.95")]) +
            lin("snow", [("0", "#fbf8ff", None), ("0.32", "#e9e4f4", None),
                         ("0.5", "#8d8fc0", None), ("1", "#8d8fc0", None)]) +
            lin("mistG", [("0", "#f6e0d8", "0"), ("0.6", "#f6e0d8", "0.8"),
                          ("1", "#f6e0d8", "0")]) +
            '<filter id="soft"><feGaussianBlur stdDeviation="4"/></filter>' +
            clouds_filter("cl", "0.0022 0.012", 12, 2.6) +
            lin("cf", [("0", "#fff", "0.7"), ("1", "#fff", "0")]) +
            '<mask id="clM"><rect width="%d" height="%d" fill="url(#cf)"/></mask>' % (W, 420))
    ranges = [("url(#snow)", hz - 330, 160, 7), ("#6d73a8", hz - 230, 130, 8),
              ("#4e5a8c", hz - 120, 90, 6), ("#34466b", hz - 40, 40, 4)]
    mountains = ""
    for color, y0, rough, seed in ranges:
        r = random.Random(seed)
        pts = ridge(r, y0, rough)
        mountains += '<path d="%s" fill="%s"/>' % (smooth_path(pts, close_to=hz + 2), color)
    mountains += ('<rect y="%d" width="%d" height="120" fill="url(#mistG)"/>' % (hz - 110, W))
    trees = ""
    for _ in range(70):
        x = rng.uniform(-40, W + 40)
        if 700 < x < 1220 and rng.random() < 0.7:
            continue
        trees += tree(x, hz + 3, rng.uniform(40, 110), "#1f2f4a", rng)
    scene = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, hz + 2) +
             '<rect width="%d" height="420" filter="url(#cl)" mask="url(#clM)" opacity="0.5"/>'
             % W + mountains + trees)
    ripples = "".join('<rect x="%s" y="%s" width="%s" height="2" fill="#fff" opacity="0.16"/>'
                      % (_p(rng.uniform(0, W)), _p(rng.uniform(hz + 10, H)),
                         _p(rng.uniform(80, 300))) for _ in range(50))
    body = (scene +
            '<g transform="translate(0,%d) scale(1,-1)" filter="url(#soft)">%s</g>'
            % (2 * hz, scene) +
            '<rect y="%d" width="%d" height="%d" fill="url(#lake)"/>' % (hz, W, H - hz) + ripples)
    return svg_doc(defs, body)


def wolkenhimmel():
    defs = (lin("sky", [("0", "#2f73c9", None), ("0.6", "#6fa8e6", None),
                        ("1", "#cfe5f8", None)]) +
            rad("sun", [("0", "#ffffff", "1"), ("0.12", "#fffbe6", "0.9"),
                        ("1", "#fffbe6", "0")]) +
            clouds_filter("cl1", "0.0018 0.0032", 21, 2.9, 1.5) +
            clouds_filter("cl2", "0.0035 0.006", 33, 2.4, 3) +
            '<filter id="shade" filterUnits="userSpaceOnUse" x="0" y="0" width="1920" height="1080">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.0018 0.0032" numOctaves="5" '
            'seed="21"/><feColorMatrix type="matrix" values="0 0 0 0 0.55  0 0 0 0 0.62  '
            '0 0 0 0 0.74  3.6 0 0 0 -2.15"/><feGaussianBlur stdDeviation="10"/>'
            '<feOffset dx="0" dy="26"/></filter>')
    body = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) +
            '<circle cx="1380" cy="230" r="520" fill="url(#sun)"/>' +
            '<rect width="%d" height="%d" filter="url(#cl2)" opacity="0.45"/>' % (W, H) +
            '<rect width="%d" height="%d" filter="url(#shade)" opacity="0.5"/>' % (W, H) +
            '<rect width="%d" height="%d" filter="url(#cl1)" opacity="0.95"/>' % (W, H))
    return svg_doc(defs, body)


def sternennacht():
    rng = random.Random(17)
    defs = (lin("sky", [("0", "#050a1e", None), ("0.55", "#13224a", None),
                        ("1", "#2c3d6e", None)]) +
            '<filter id="milky" filterUnits="userSpaceOnUse" x="0" y="0" width="1920" height="1080">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.006 0.014" numOctaves="5" '
            'seed="3"/><feColorMatrix type="matrix" values="0 0 0 0 0.85  0 0 0 0 0.82  '
            '0 0 0 0 1  2.4 0 0 0 -0.95"/><feGaussianBlur stdDeviation="6"/></filter>'
            '<linearGradient id="band" gradientUnits="userSpaceOnUse" x1="0" y1="300" x2="0" '
            'y2="740">'
            '<stop offset="0" stop-color="#000"/><stop offset="0.5" stop-color="#e6e6e6"/>'
            '<stop offset="1" stop-color="#000"/></linearGradient>'
            '<mask id="moonM"><circle cx="520" cy="210" r="46" fill="#fff"/>'
            '<circle cx="540" cy="196" r="42" fill="#000"/></mask>'
            '<mask id="bandM"><rect width="1920" height="1080" fill="#000"/>'
            '<rect x="-400" y="300" width="2800" height="440" fill="url(#band)" '
            'transform="rotate(-18 960 520)"/></mask>' +
            rad("glowS", [("0", "#ffffff", "0.9"), ("1", "#bcd0ff", "0")]) +
            rad("moonG", [("0", "#fffbe8", "0.5"), ("1", "#fffbe8", "0")]) +
            lin("hill", [("0", "#0b1428", None), ("1", "#03060f", None)]))
    stars = ""
    for _ in range(900):
        x, y = rng.uniform(0, W), rng.uniform(0, 860)
        r = rng.choice([0.6, 0.8, 1.0, 1.2, 1.5]) if rng.random() < 0.93 else rng.uniform(1.8, 2.6)
        stars += '<circle cx="%s" cy="%s" r="%s" fill="#fff" opacity="%s"/>' % (
            _p(x), _p(y), _p(r), _p(rng.uniform(0.35, 1.0)))
    for _ in range(700):  # the dense star field of the Milky Way
        u, v = rng.uniform(-200, 2200), rng.gauss(0, 80)
        a = math.radians(-18)
        x = 960 + (u - 960) * math.cos(a) - v * math.sin(a)
        y = 520 + (u - 960) * math.sin(a) + v * math.cos(a)
        if 0 <= x <= W and 0 <= y <= 900:
            stars += '<circle cx="%s" cy="%s" r="%s" fill="#fff" opacity="%s"/>' % (
                _p(x), _p(y), _p(rng.choice([0.5, 0.7, 0.9])), _p(rng.uniform(0.3, 0.85)))
    bright = ""
    for _ in range(14):
        x, y = rng.uniform(100, W - 100), rng.uniform(40, 700)
        bright += ('<circle cx="%s" cy="%s" r="14" fill="url(#glowS)"/>'
                   '<circle cx="%s" cy="%s" r="2.4" fill="#fff"/>' % (_p(x), _p(y), _p(x), _p(y)))
    hill_pts = hills(rng, 930, 30, 5)
    hill = '<path d="%s" fill="url(#hill)"/>' % smooth_path(hill_pts, close_to=H + 2)
    far = '<path d="%s" fill="#0f1a35"/>' % smooth_path(ridge(random.Random(2), 880, 70),
                                                        close_to=H + 2)
    lone = tree(1300, 905, 120, "#03060f", rng) + tree(1345, 912, 80, "#03060f", rng)
    body = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) +
            '<rect width="%d" height="%d" filter="url(#milky)" mask="url(#bandM)" opacity="0.4"/>'
            % (W, H) + stars + bright +
            '<circle cx="520" cy="210" r="160" fill="url(#moonG)"/>'
            '<circle cx="520" cy="210" r="46" fill="#fdf6dc" mask="url(#moonM)"/>' +
            far + hill + lone)
    return svg_doc(defs, body)


def blumenwiese():
    rng = random.Random(29)
    defs = (lin("sky", [("0", "#5a9be0", None), ("0.7", "#a9d2f2", None),
                        ("1", "#e8f4fb", None)]) +
            lin("h1", [("0", "#9ccc6a", None), ("1", "#6fa548", None)]) +
            lin("h2", [("0", "#86c05a", None), ("1", "#4e8c34", None)]) +
            lin("h3", [("0", "#6db24a", None), ("1", "#3b7a2a", None)]) +
            clouds_filter("cl", "0.0025 0.006", 41, 2.6, 2) +
            lin("cf", [("0", "#fff", "0.9"), ("1", "#fff", "0")]) +
            '<mask id="clM"><rect width="%d" height="560" fill="url(#cf)"/></mask>' % W +
            rad("sun", [("0", "#fffef2", "1"), ("0.2", "#fff7cf", "0.8"), ("1", "#fff7cf", "0")]) +
            '<filter id="soft"><feGaussianBlur stdDeviation="1.2"/></filter>')
    body = ('<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H) +
            '<circle cx="1500" cy="160" r="360" fill="url(#sun)"/>' +
            '<rect width="%d" height="560" filter="url(#cl)" mask="url(#clM)" opacity="0.85"/>' % W +
            '<path d="%s" fill="#a5c7a0"/>' % smooth_path(hills(rng, 600, 30, 6), close_to=H + 2) +
            '<path d="%s" fill="url(#h1)"/>' % smooth_path(hills(rng, 680, 40, 5), close_to=H + 2) +
            '<path d="%s" fill="url(#h2)"/>' % smooth_path(hills(rng, 790, 50, 4), close_to=H + 2) +
            '<path d="%s" fill="url(#h3)"/>' % smooth_path(hills(rng, 900, 40, 4), close_to=H + 2))
    colors = ["#ffffff", "#ffd34d", "#f28cb1", "#b28ce6", "#ff8a5c", "#ffffff"]
    flowers = ""
    for _ in range(1400):
        y = 700 + (rng.random() ** 0.6) * 400
        x = rng.uniform(-10, W + 10)
        size = 1.2 + (y - 700) / 400 * 7
        c = rng.choice(colors)
        flowers += '<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="%s"/>' % (
            _p(x), _p(y), _p(size), c, _p(0.55 + 0.45 * (y - 700) / 400))
    body += '<g filter="url(#soft)">%s</g>' % flowers
    return svg_doc(defs, body)


PICTURES = [
    ("Am_Meer", am_meer, "Am Meer", "Meer",
     "Die Sonne sinkt über dem Meer. Lassen Sie den Blick zum Horizont wandern."),
    ("Im_Wald", im_wald, "Im Wald", "Wald",
     "Stille Bäume und sanftes Licht. Atmen Sie tief und ruhig."),
    ("Bergsee", bergsee, "Bergsee", "Berge",
     "Ein stiller See zwischen den Bergen im Morgenlicht."),
    ("Wolkenhimmel", wolkenhimmel, "Wolkenhimmel", "Himmel",
     "Weiße Wolken ziehen über den blauen Himmel. Lassen Sie die Gedanken mitziehen."),
    ("Sternennacht", sternennacht, "Sternennacht", "Nacht",
     "Ein klarer Nachthimmel voller Sterne."),
    ("Blumenwiese", blumenwiese, "Blumenwiese", "Wiese",
     "Eine bunte Sommerwiese unter blauem Himmel."),
]


def build(only=None):
    tmp = ensure_dir(os.path.join(WORK, "vitalizer"))
    folder = ensure_dir(os.path.join(DATA, "Vitalizer"))
    for name, paint, title, cat, text in PICTURES:
        if only and name not in only:
            continue
        src = os.path.join(tmp, name + ".svg")
        write_text(src, paint())
        raw = os.path.join(tmp, name + "_raw.png")
        run(["rsvg-convert", "-w", str(W), "-h", str(H), src, "-o", raw])
        out = os.path.join(folder, name + ".png")
        run(["convert", raw, "-alpha", "off", "-strip", "-define", "png:compression-level=9",
             "PNG24:" + out])
        # Icon: the centre of the picture, 58 x 58, as a 24-bit BMP.
        run(["convert", raw, "-alpha", "off", "-gravity", "center", "-crop", "1080x1080+0+0",
             "+repage", "-resize", "58x58", "-type", "TrueColor",
             "BMP3:" + os.path.join(folder, name + "_icon.bmp")])
        write_sidecar(os.path.join(folder, name + ".ini"), title, cat, text)
