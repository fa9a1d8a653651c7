"""A friendly seated or standing person drawn as nested SVG groups.

Every joint is a group whose origin is the joint itself, so a movement is a
rotation (or shift) of that group; SMIL animations move the joints between the
key poses of an exercise. The same poses render a still picture for icons.

Angles are in degrees, clockwise on screen. Front view: arms hang at 0, the
arm on the viewer's left ("L") goes outwards with positive angles, the other
("R") with negative ones. Side view (facing right): negative angles swing arms
and thighs forwards, positive knee angles bend the knee, positive torso and
neck angles lean forwards.
"""
from common import num

SKIN = "#f2c7a5"
SKIN_DARK = "#dca784"
HAIR = "#6b4630"
TROUSERS = "#3b4a63"
TROUSERS_DARK = "#2c3850"
SHOES = "#2a3140"
CHAIR = "#9aa6b8"
CHAIR_DARK = "#7a879b"

EASE = "0.42 0 0.58 1"


def shade(color, f):
    c = color.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))


class Joint:
    def __init__(self, name, x, y, items):
        self.name, self.x, self.y, self.items = name, x, y, items


def _props(pose, name):
    return (pose.get(name + ".r", 0.0), pose.get(name + ".tx", 0.0),
            pose.get(name + ".ty", 0.0), pose.get(name + ".sx", 1.0),
            pose.get(name + ".sy", 1.0))


class Animation:
    """Key poses over one cycle: [(time 0..1, {"joint.prop": value})]."""

    def __init__(self, base, keys, dur):
        self.base, self.keys, self.dur = base, keys, dur

    def pose_at(self, i):
        p = dict(self.base)
        p.update(self.keys[i][1])
        return p

    def values(self, name, prop, default):
        key = name + "." + prop
        return [self.pose_at(i).get(key, default) for i in range(len(self.keys))]


def _anim_attrs(anim):
    times = ";".join(num(t) for t, _ in anim.keys)
    splines = ";".join([EASE] * (len(anim.keys) - 1))
    return ('dur="%ss" repeatCount="indefinite" keyTimes="%s" calcMode="spline" '
            'keySplines="%s"' % (num(anim.dur), times, splines))


def render(joint, anim=None, pose=None):
    """SVG of a joint tree; either animated (anim) or still (pose)."""
    out = ['<g transform="translate(%s,%s)">' % (num(joint.x), num(joint.y))]
    closers = 1
    if anim is not None:
        r = anim.values(joint.name, "r", 0.0)
        tx = anim.values(joint.name, "tx", 0.0)
        ty = anim.values(joint.name, "ty", 0.0)
        sx = anim.values(joint.name, "sx", 1.0)
        sy = anim.values(joint.name, "sy", 1.0)
        attrs = _anim_attrs(anim)
        if any(v != 0 for v in tx + ty):
            vals = ";".join("%s,%s" % (num(a), num(b)) for a, b in zip(tx, ty))
            out.append('<g><animateTransform attributeName="transform" type="translate" '
                       'values="%s" %s/>' % (vals, attrs))
            closers += 1
        if any(v != 0 for v in r):
            vals = ";".join(num(a) for a in r)
            out.append('<g><animateTransform attributeName="transform" type="rotate" '
                       'values="%s" %s/>' % (vals, attrs))
            closers += 1
        if any(v != 1 for v in sx + sy):
            vals = ";".join("%s,%s" % (num(a), num(b)) for a, b in zip(sx, sy))
            out.append('<g><animateTransform attributeName="transform" type="scale" '
                       'values="%s" %s/>' % (vals, attrs))
            closers += 1
    else:
        r, tx, ty, sx, sy = _props(pose or {}, joint.name)
        t = []
        if tx or ty:
            t.append("translate(%s,%s)" % (num(tx), num(ty)))
        if r:
            t.append("rotate(%s)" % num(r))
        if sx != 1 or sy != 1:
            t.append("scale(%s,%s)" % (num(sx), num(sy)))
        if t:
            out.append('<g transform="%s">' % " ".join(t))
            closers += 1
    for item in joint.items:
        out.append(render(item, anim, pose) if isinstance(item, Joint) else item)
    out.append("</g>" * closers)
    return "".join(out)


def _limb(length, width, color):
    return ('<line x1="0" y1="0" x2="0" y2="%s" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round"/>' % (num(length), color, num(width)))


def _arm(name, x, y, shirt, skin, dark=False):
    hand = Joint(name + "Hand", 0, 108, [
        '<ellipse cx="0" cy="14" rx="17" ry="21" fill="%s"/>' % skin])
    fore = Joint(name + "Elbow", 0, 116, [_limb(104, 29, skin), hand])
    upper = Joint(name, 0, 0, [_limb(116, 37, shirt), fore])
    return Joint(name + "Shoulder", x, y, [upper])


def _front_head(closed_eyes=False):
    eyes = ('<path d="M-30,-92 q8,7 16,0 M14,-92 q8,7 16,0" stroke="#3a2a22" '
            'stroke-width="4" fill="none" stroke-linecap="round"/>' if closed_eyes else
            '<circle cx="-21" cy="-92" r="6.5" fill="#3a2a22"/>'
            '<circle cx="21" cy="-92" r="6.5" fill="#3a2a22"/>')
    face = Joint("face", 0, 0, [
        eyes,
        '<path d="M-18,-66 q18,15 36,0" stroke="#9c4a3a" stroke-width="5" '
        'fill="none" stroke-linecap="round"/>',
        '<circle cx="-34" cy="-74" r="9" fill="#f4a6a0" opacity="0.55"/>'
        '<circle cx="34" cy="-74" r="9" fill="#f4a6a0" opacity="0.55"/>'])
    return [
        '<rect x="-15" y="-34" width="30" height="40" rx="10" fill="%s"/>' % SKIN_DARK,
        '<ellipse cx="-55" cy="-86" rx="10" ry="15" fill="%s"/>' % SKIN_DARK,
        '<ellipse cx="55" cy="-86" rx="10" ry="15" fill="%s"/>' % SKIN_DARK,
        '<circle cx="0" cy="-88" r="56" fill="%s"/>' % SKIN,
        '<path d="M-57,-88 C-62,-150 62,-158 57,-92 C50,-118 28,-128 4,-124 '
        'C-20,-130 -46,-118 -57,-88 Z" fill="%s"/>' % HAIR,
        face]


def _side_head(closed_eyes=False):
    eye = ('<path d="M22,-94 q8,6 15,0" stroke="#3a2a22" stroke-width="4" fill="none" '
           'stroke-linecap="round"/>' if closed_eyes else
           '<circle cx="30" cy="-93" r="6.5" fill="#3a2a22"/>')
    return [
        '<rect x="-14" y="-34" width="28" height="40" rx="10" fill="%s"/>' % SKIN_DARK,
        '<circle cx="6" cy="-88" r="55" fill="%s"/>' % SKIN,
        '<path d="M56,-88 q12,10 0,18" fill="%s"/>' % SKIN,
        eye,
        '<path d="M30,-64 q10,4 18,-4" stroke="#9c4a3a" stroke-width="5" fill="none" '
        'stroke-linecap="round"/>',
        '<circle cx="26" cy="-74" r="9" fill="#f4a6a0" opacity="0.55"/>',
        '<path d="M-49,-84 C-58,-150 62,-160 58,-100 C44,-124 20,-128 -2,-122 '
        'C-8,-104 -14,-92 -20,-78 C-32,-60 -46,-62 -49,-84 Z" fill="%s"/>' % HAIR,
        '<ellipse cx="-8" cy="-86" rx="10" ry="14" fill="%s"/>' % SKIN_DARK]


def front_figure(shirt, closed_eyes=False):
    torso_shape = ('<path d="M-80,-212 Q-80,-242 -50,-242 L50,-242 Q80,-242 80,-212 '
                   'L68,-8 Q66,14 42,14 L-42,14 Q-66,14 -68,-8 Z" fill="%s"/>' % shirt)
    collar = '<path d="M-22,-242 q22,22 44,0" fill="%s"/>' % SKIN_DARK
    neck = Joint("neck", 0, -236, _front_head(closed_eyes))
    armL = _arm("armL", -66, -210, shirt, SKIN)
    armR = _arm("armR", 66, -210, shirt, SKIN)
    torso = Joint("torso", 0, 0, [neck, torso_shape, collar, armL, armR])

    def leg(name, x, side):
        shoe = Joint(name + "Foot", 0, 200, [
            '<ellipse cx="%s" cy="10" rx="34" ry="17" fill="%s"/>' % (num(side * 6), SHOES)])
        shin = Joint(name + "Knee", side * 8, 56, [_limb(200, 42, TROUSERS), shoe])
        return Joint(name, x, 0, [_limb(56, 50, TROUSERS), shin])

    legs = [leg("legL", -38, -1), leg("legR", 38, 1)]
    return Joint("root", 0, 0, legs + [torso])


def side_figure(shirt, closed_eyes=False, standing=False):
    far_shirt = shade(shirt, 0.78)
    torso_shape = ('<path d="M-46,-214 Q-50,-242 -20,-242 L22,-242 Q50,-242 50,-212 '
                   'L52,-20 Q52,14 24,14 L-30,14 Q-52,14 -50,-14 Z" fill="%s"/>' % shirt)
    neck = Joint("neck", 2, -236, [Joint("head", 0, 0, _side_head(closed_eyes))])
    armFar = _arm("armF", -6, -208, far_shirt, SKIN_DARK)
    armNear = _arm("armN", 4, -208, shirt, SKIN)
    torso = Joint("torso", 0, 0, [armFar, neck, torso_shape, armNear])

    def leg(name, x, color):
        foot = Joint(name + "Foot", 0, 190, [
            '<path d="M-18,-8 L40,-8 Q62,-6 62,10 L62,14 L-20,14 Z" fill="%s"/>' % SHOES])
        shin = Joint(name + "Knee", 0, 168, [_limb(190, 42, color), foot])
        return Joint(name, x, 0, [_limb(168, 50, color), shin])

    return Joint("root", 0, 0, [leg("legF", -4, TROUSERS_DARK), torso,
                                leg("legN", 6, TROUSERS)])


SEATED_SIDE = {"legF.r": -90, "legFKnee.r": 90, "legN.r": -90, "legNKnee.r": 90}
HANDS_ON_THIGHS_SIDE = {"armN.r": -15, "armNElbow.r": -45, "armF.r": -18, "armFElbow.r": -42}
HANDS_ON_THIGHS_FRONT = {"armL.r": 8, "armLElbow.r": -26, "armR.r": -8, "armRElbow.r": 26}


def chair_front():
    return ('<g>'
            '<rect x="-118" y="-250" width="236" height="250" rx="36" fill="%s"/>'
            '<rect x="-12" y="60" width="24" height="140" fill="%s"/>'
            '<path d="M-120,250 L120,250 M0,200 L0,250" stroke="%s" stroke-width="14" '
            'stroke-linecap="round"/>'
            '<circle cx="-120" cy="262" r="12" fill="%s"/><circle cx="120" cy="262" r="12" '
            'fill="%s"/></g>' % (CHAIR, CHAIR_DARK, CHAIR_DARK, SHOES, SHOES))


def chair_front_seat():
    return '<rect x="-130" y="8" width="260" height="44" rx="20" fill="%s"/>' % CHAIR_DARK


def chair_side():
    return ('<g>'
            '<rect x="-92" y="-236" width="34" height="240" rx="16" fill="%s"/>'
            '<rect x="-80" y="20" width="200" height="36" rx="16" fill="%s"/>'
            '<rect x="12" y="56" width="22" height="130" fill="%s"/>'
            '<path d="M-70,196 L130,196" stroke="%s" stroke-width="14" stroke-linecap="round"/>'
            '<circle cx="-70" cy="208" r="12" fill="%s"/><circle cx="130" cy="208" r="12" '
            'fill="%s"/></g>' % (CHAIR, CHAIR_DARK, CHAIR_DARK, CHAIR_DARK, SHOES, SHOES))


def chair_side_standing():
    # The chair stands in front of the person, its back turned to them as a hold.
    return ('<g transform="translate(110,0)">'
            '<rect x="60" y="-40" width="34" height="240" rx="16" fill="%s"/>'
            '<rect x="60" y="170" width="170" height="34" rx="16" fill="%s"/>'
            '<rect x="134" y="204" width="22" height="156" fill="%s"/>'
            '<path d="M60,360 L230,360" stroke="%s" stroke-width="14" stroke-linecap="round"/>'
            '<circle cx="60" cy="372" r="11" fill="%s"/><circle cx="230" cy="372" r="11" '
            'fill="%s"/></g>' % (CHAIR, CHAIR_DARK, CHAIR_DARK, CHAIR_DARK, SHOES, SHOES))


def scene(view, shirt, anim=None, pose=None, closed_eyes=False, extra_back="",
          extra_front="", chair=True):
    """The person in an 840 x 980 box, with chair and floor shadow."""
    if view == "front":
        fig = front_figure(shirt, closed_eyes)
        hip = (420, 560)
        floor = 835
        back = ('<g transform="translate(%d,%d)">%s%s</g>'
                % (hip[0], hip[1], chair_front(), chair_front_seat()))
        front = ""
    elif view == "side":
        fig = side_figure(shirt, closed_eyes)
        hip = (360, 600)
        floor = 822
        back = '<g transform="translate(%d,%d)">%s</g>' % (hip[0], hip[1], chair_side())
        front = ""
    else:  # standing, side view, chair in front as a hold
        fig = side_figure(shirt, closed_eyes, standing=True)
        hip = (330, 500)
        floor = 882
        back = '<g transform="translate(%d,%d)">%s</g>' % (hip[0], hip[1], chair_side_standing())
        front = ""
    if not chair:
        back = ""
    shadow = ('<ellipse cx="%d" cy="%d" rx="230" ry="26" fill="#000" opacity="0.10"/>'
              % (hip[0] + (40 if view != "front" else 0), floor))
    body = render(Joint("place", hip[0], hip[1], [fig]), anim, pose)
    # The seat edge is drawn over the thighs only in the front view.
    return shadow + extra_back + back + body + front + extra_front
