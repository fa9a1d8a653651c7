"""The active pauses: texts, spoken instructions and the movement of each."""
import figure as F

THEMES = {
    "Nacken": {"accent": "#1f8a80", "tint": "#d5ece8", "shirt": "#2a9d8f"},
    "Schultern": {"accent": "#2f6db5", "tint": "#d9e6f5", "shirt": "#3d7cc9"},
    "Rücken": {"accent": "#6b4fb3", "tint": "#e4ddf3", "shirt": "#7b5fc4"},
    "Hände": {"accent": "#c2571a", "tint": "#f8e3d4", "shirt": "#e07a32"},
    "Beine": {"accent": "#3f8a2e", "tint": "#dfefd6", "shirt": "#56a342"},
    "Atmung": {"accent": "#2a7fa8", "tint": "#d6ebf4", "shirt": "#3a94c2"},
}

FB = F.HANDS_ON_THIGHS_FRONT
SB = dict(F.SEATED_SIDE, **F.HANDS_ON_THIGHS_SIDE)
STAND = {"armN.r": -30, "armNElbow.r": -40, "armF.r": -26, "armFElbow.r": -44}

SAFE = "Langsam bewegen und nur so weit, wie es angenehm ist."


def hands_illustration(shirt):
    """Two large hands that close to a fist and open wide, for finger exercises."""
    skin, dark = F.SKIN, F.SKIN_DARK

    def anim(attr, values, dur=4):
        return ('<animateTransform attributeName="transform" type="%s" values="%s" '
                'keyTimes="0;0.3;0.5;0.8;1" calcMode="spline" keySplines="%s" '
                'dur="%ds" repeatCount="indefinite"/>'
                % (attr, values, ";".join([F.EASE] * 4), dur))

    def hand(cx, mirror):
        m = -1 if mirror else 1
        fingers = []
        for i, (dx, length, spread) in enumerate(((-54, 118, -16), (-18, 136, -5),
                                                   (18, 130, 5), (52, 104, 15))):
            fingers.append(
                '<g transform="translate(%d,-92)"><g>%s<g>%s'
                '<rect x="-17" y="-%d" width="34" height="%d" rx="17" fill="%s"/>'
                '<rect x="-11" y="-%d" width="22" height="16" rx="7" fill="#fbe3d3"/>'
                '</g></g></g>'
                % (dx * m, anim("rotate", "0;0;%d;%d;0" % (spread * m, spread * m)),
                   anim("scale", "1,0.28;1,0.28;1,1;1,1;1,0.28"), length, length + 10, skin,
                   length - 4))
        thumb = ('<g transform="translate(%d,10)"><g>%s'
                 '<rect x="-18" y="-104" width="36" height="110" rx="18" fill="%s"/></g></g>'
                 % (-88 * m, anim("rotate", "%d;%d;%d;%d;%d" % (-62 * m, -62 * m, -38 * m,
                                                               -38 * m, -62 * m)), skin))
        return ('<g transform="translate(%d,560)">'
                '<rect x="-70" y="60" width="140" height="330" rx="40" fill="%s"/>'
                '<rect x="-76" y="40" width="152" height="60" rx="24" fill="%s"/>'
                '%s<rect x="-90" y="-110" width="180" height="190" rx="64" fill="%s"/>%s'
                '<path d="M-40,30 q40,18 80,0" stroke="%s" stroke-width="5" fill="none" '
                'stroke-linecap="round"/></g>'
                % (cx, shirt, F.shade(shirt, 0.8), thumb, skin, "".join(fingers), dark))

    return hand(230, False) + hand(610, True)


def breath_circle(x, y, dur, inhale):
    """A circle that grows while breathing in and shrinks while breathing out."""
    k = inhale / dur
    return ('<g transform="translate(%d,%d)"><g><animateTransform attributeName="transform" '
            'type="scale" values="0.72;1.08;0.72" keyTimes="0;%.3f;1" calcMode="spline" '
            'keySplines="%s;%s" dur="%ss" repeatCount="indefinite"/>'
            '<circle r="330" fill="#ffffff" opacity="0.55"/>'
            '<circle r="330" fill="none" stroke="#ffffff" stroke-width="10" opacity="0.9"/>'
            '</g></g>' % (x, y, k, F.EASE, F.EASE, dur))


E = []


def ex(**kw):
    E.append(kw)


# --- Nacken -----------------------------------------------------------------
ex(name="Nacken_Neigen", title="Kopf zur Seite neigen", cat="Nacken", timer=True,
   text="Sitzen Sie aufrecht, die Schultern bleiben locker unten.<br>"
        "Neigen Sie den Kopf langsam zur Seite, das Ohr Richtung Schulter, "
        "und halten Sie die Dehnung etwa 15 Sekunden.<br>Dann die andere Seite. "
        "Jede Seite zweimal.",
   steps=["Aufrecht sitzen, Schultern locker hängen lassen.",
          "Ohr langsam zur Schulter neigen, Blick bleibt geradeaus.",
          "Die Dehnung ruhig halten und weiter atmen.",
          "Kopf zurück zur Mitte, dann die andere Seite."],
   reps="je Seite 2 × 15 Sekunden", note=SAFE,
   speech="Setzen Sie sich bequem und aufrecht hin. | Lassen Sie die Schultern locker nach "
          "unten sinken. || Neigen Sie nun den Kopf langsam zur rechten Seite, das rechte Ohr "
          "in Richtung Schulter. | Der Blick bleibt geradeaus. || Halten Sie die Dehnung und "
          "atmen Sie ruhig weiter. [8] Noch fünf Sekunden. [5] Und langsam zurück zur Mitte. "
          "|| Jetzt zur linken Seite. | Das linke Ohr sinkt in Richtung Schulter. [8] "
          "Noch fünf Sekunden. [5] Und wieder zur Mitte. || Wiederholen Sie das Ganze noch "
          "einmal in Ihrem eigenen Tempo.",
   view="front", base=FB, dur=14, icon=1,
   keys=[(0, {}), (0.1, {"neck.r": 28}), (0.42, {"neck.r": 28}), (0.5, {}),
         (0.6, {"neck.r": -28}), (0.92, {"neck.r": -28}), (1, {})],
   captions=[(0.1, 0.42, "Halten"), (0.6, 0.92, "Halten")])

ex(name="Nacken_Drehen", title="Kopf langsam drehen", cat="Nacken", timer=True,
   text="Drehen Sie den Kopf langsam nach rechts, als wollten Sie über die Schulter "
        "schauen.<br>Kurz halten, dann über die Mitte nach links.<br>"
        "Fünfmal zu jeder Seite, ohne Schwung.",
   steps=["Aufrecht sitzen, das Kinn bleibt waagerecht.",
          "Kopf langsam nach rechts drehen und kurz halten.",
          "Über die Mitte zurück und nach links drehen.",
          "Ruhig weiteratmen, nicht ruckartig bewegen."],
   reps="5 × zu jeder Seite", note=SAFE,
   speech="Setzen Sie sich aufrecht hin, das Kinn bleibt waagerecht. || Drehen Sie den Kopf "
          "langsam nach rechts, so als wollten Sie über Ihre Schulter schauen. | Kurz halten. "
          "|| Und langsam zurück zur Mitte. | Weiter nach links. | Kurz halten. || Und wieder "
          "zur Mitte. || Machen Sie so weiter, fünfmal zu jeder Seite. | Bewegen Sie sich "
          "ohne Schwung, und nur so weit, wie es angenehm ist. [12] Sehr gut.",
   view="front", base=FB, dur=8, icon=1,
   keys=[(0, {}), (0.2, {"face.tx": 24}), (0.35, {"face.tx": 24}), (0.5, {}),
         (0.7, {"face.tx": -24}), (0.85, {"face.tx": -24}), (1, {})],
   captions=[])

ex(name="Kinn_Zurueckschieben", title="Kinn zurückschieben", cat="Nacken", timer=True,
   text="Schieben Sie das Kinn waagerecht nach hinten, als wollten Sie ein Doppelkinn "
        "machen.<br>Fünf Sekunden halten, dann lösen.<br>Achtmal wiederholen.",
   steps=["Aufrecht sitzen, Blick geradeaus.",
          "Kinn waagerecht nach hinten schieben, der Kopf nickt dabei nicht.",
          "Fünf Sekunden halten, im Nacken wird es lang.",
          "Lösen und wiederholen."],
   reps="8 × 5 Sekunden", note=SAFE,
   speech="Sitzen Sie aufrecht und schauen Sie geradeaus. || Schieben Sie nun das Kinn "
          "waagerecht nach hinten, so als wollten Sie ein Doppelkinn machen. | Der Kopf nickt "
          "dabei nicht. || Halten. | eins | zwei | drei | vier | fünf. | Und lösen. || "
          "Noch einmal: Kinn nach hinten. | eins | zwei | drei | vier | fünf. | Und lösen. || "
          "Wiederholen Sie das noch sechsmal in Ihrem eigenen Tempo.",
   view="side", base=SB, dur=8, icon=1,
   keys=[(0, {}), (0.15, {"head.tx": -18}), (0.72, {"head.tx": -18}), (0.85, {}), (1, {})],
   captions=[(0.15, 0.72, "5 Sekunden halten")])

# --- Schultern --------------------------------------------------------------
_circle = [(0, (8, -4)), (0.125, (6, -16)), (0.25, (0, -22)), (0.375, (-8, -18)),
           (0.5, (-12, -8)), (0.625, (-8, 2)), (0.75, (0, 5)), (0.875, (6, 2)), (1, (8, -4))]
ex(name="Schultern_Kreisen", title="Schultern kreisen", cat="Schultern", timer=True,
   text="Lassen Sie die Arme locker hängen und kreisen Sie beide Schultern langsam nach "
        "hinten: hoch, nach hinten, nach unten.<br>Zehnmal, dann fünfmal nach vorn.",
   steps=["Arme locker hängen lassen.",
          "Schultern zu den Ohren hochziehen.",
          "Nach hinten und unten kreisen lassen.",
          "Große, langsame Kreise, ohne Hast."],
   reps="10 × nach hinten, 5 × nach vorn", note=SAFE,
   speech="Lassen Sie die Arme locker neben dem Körper hängen. || Ziehen Sie beide Schultern "
          "langsam hoch in Richtung Ohren, | dann nach hinten, | und nach unten. | Und wieder "
          "hoch. || Machen Sie große, langsame Kreise nach hinten. | Zehnmal. [16] "
          "Und jetzt die Richtung wechseln: fünfmal nach vorn. [10] Lassen Sie die Schultern "
          "zum Schluss locker sinken.",
   view="side", base=dict(F.SEATED_SIDE, **{"armN.r": 2, "armF.r": 4}), dur=4, icon=2,
   linear=True,
   keys=[(t, {"armNShoulder.tx": x, "armNShoulder.ty": y, "armFShoulder.tx": x,
              "armFShoulder.ty": y}) for t, (x, y) in _circle],
   captions=[])

ex(name="Schultern_Heben", title="Schultern hochziehen und fallen lassen", cat="Schultern",
   timer=True,
   text="Ziehen Sie beim Einatmen beide Schultern zu den Ohren, halten Sie kurz "
        "und lassen Sie sie beim Ausatmen fallen.<br>Achtmal wiederholen.",
   steps=["Einatmen und beide Schultern hochziehen.",
          "Zwei Sekunden halten.",
          "Ausatmen und die Schultern fallen lassen.",
          "Einen Moment nachspüren, dann wiederholen."],
   reps="8 ×", note=SAFE,
   speech="Atmen Sie ein und ziehen Sie dabei beide Schultern hoch zu den Ohren. | Halten. "
          "|| Und mit dem Ausatmen lassen Sie die Schultern einfach fallen. || Spüren Sie, wie "
          "die Spannung nachlässt. || Noch einmal: einatmen und hochziehen. | Halten. || Und "
          "fallen lassen. || Wiederholen Sie das noch sechsmal in Ihrem Atemrhythmus. [20] "
          "Sehr gut.",
   view="front", base=FB, dur=6, icon=1,
   keys=[(0, {}), (0.3, {"armLShoulder.ty": -30, "armRShoulder.ty": -30, "neck.ty": -6}),
         (0.62, {"armLShoulder.ty": -30, "armRShoulder.ty": -30, "neck.ty": -6}),
         (0.72, {}), (1, {})],
   captions=[(0, 0.3, "Einatmen"), (0.3, 0.62, "Halten"), (0.62, 1, "Ausatmen")])

_W = {"armL.r": 64, "armLElbow.r": 108, "armR.r": -64, "armRElbow.r": -108}
_W2 = {"armL.r": 76, "armLElbow.r": 98, "armR.r": -76, "armRElbow.r": -98, "torso.sy": 1.02}
ex(name="Brust_Oeffnen", title="Brust öffnen", cat="Schultern", timer=True,
   text="Heben Sie die Arme zu einem W: Ellbogen unten, Hände oben.<br>Ziehen Sie die "
        "Schulterblätter sanft zusammen und halten Sie zehn Sekunden.<br>Dreimal wiederholen.",
   steps=["Arme anwinkeln, Hände etwa auf Kopfhöhe.",
          "Ellbogen nach hinten unten ziehen, die Brust wird weit.",
          "Schulterblätter sanft zusammenziehen und halten.",
          "Lösen, Arme sinken lassen."],
   reps="3 × 10 Sekunden", note="Kein Hohlkreuz machen. " + SAFE,
   speech="Setzen Sie sich aufrecht hin. || Winkeln Sie die Arme an und heben Sie sie, bis "
          "die Hände etwa auf Kopfhöhe sind. | Die Arme bilden ein W. || Ziehen Sie nun die "
          "Ellbogen sanft nach hinten unten, | die Schulterblätter rücken zusammen, | die "
          "Brust wird weit. || Halten Sie diese Stellung zehn Sekunden und atmen Sie ruhig "
          "weiter. [10] Und lösen. | Lassen Sie die Arme sinken. || Wiederholen Sie das noch "
          "zweimal.",
   view="front", base=FB, dur=12, icon=2,
   keys=[(0, {}), (0.18, _W), (0.3, _W2), (0.75, _W2), (0.85, _W), (1, {})],
   captions=[(0.3, 0.75, "10 Sekunden halten")])

# --- Rücken -----------------------------------------------------------------
_BR = {"armR.r": -168, "armRElbow.r": -28, "torso.r": -14, "neck.r": -6}
_BL = {"armL.r": 168, "armLElbow.r": 28, "torso.r": 14, "neck.r": 6}
ex(name="Seitbeuge", title="Seitliche Dehnung", cat="Rücken", timer=True,
   text="Strecken Sie einen Arm über den Kopf und neigen Sie den Oberkörper sanft zur "
        "anderen Seite.<br>15 Sekunden halten, dann Seite wechseln.<br>Jede Seite zweimal.",
   steps=["Aufrecht sitzen, beide Füße fest am Boden.",
          "Einen Arm nach oben strecken.",
          "Oberkörper sanft zur Gegenseite neigen und halten.",
          "Zurück zur Mitte, dann die andere Seite."],
   reps="je Seite 2 × 15 Sekunden", note=SAFE,
   speech="Setzen Sie sich aufrecht hin, beide Füße stehen fest auf dem Boden. || Strecken "
          "Sie den rechten Arm nach oben. | Neigen Sie den Oberkörper nun sanft nach links, "
          "bis Sie eine angenehme Dehnung an der rechten Seite spüren. || Halten und ruhig "
          "atmen. [10] Und langsam zurück. || Jetzt der linke Arm nach oben, und sanft nach "
          "rechts neigen. [12] Und zurück zur Mitte. || Wiederholen Sie das für jede Seite "
          "noch einmal.",
   view="front", base=FB, dur=16, icon=2,
   keys=[(0, {}), (0.1, {"armR.r": -168, "armRElbow.r": -10}), (0.18, _BR), (0.4, _BR),
         (0.5, {}), (0.6, {"armL.r": 168, "armLElbow.r": 10}), (0.68, _BL), (0.9, _BL),
         (1, {})],
   captions=[(0.18, 0.4, "Halten"), (0.68, 0.9, "Halten")])

_TR = {"torso.sx": 0.86, "face.tx": 22, "armL.r": -8, "armLElbow.r": -42,
       "armR.r": -22, "armRElbow.r": 10}
_TL = {"torso.sx": 0.86, "face.tx": -22, "armR.r": 8, "armRElbow.r": 42,
       "armL.r": 22, "armLElbow.r": -10}
ex(name="Oberkoerper_Drehen", title="Im Sitzen drehen", cat="Rücken", timer=True,
   text="Drehen Sie Oberkörper und Kopf langsam zur Seite, eine Hand am Knie, die andere an "
        "der Stuhllehne.<br>15 Sekunden halten, dann die andere Seite.",
   steps=["Aufrecht sitzen, Füße hüftbreit am Boden.",
          "Linke Hand ans rechte Knie, rechte Hand an die Lehne.",
          "Mit dem Ausatmen sanft nach rechts drehen und halten.",
          "Zurück zur Mitte, dann zur anderen Seite."],
   reps="je Seite 2 × 15 Sekunden", note="Das Becken bleibt gerade. " + SAFE,
   speech="Setzen Sie sich aufrecht hin, die Füße stehen hüftbreit auf dem Boden. || Legen "
          "Sie die linke Hand an das rechte Knie und die rechte Hand an die Stuhllehne. || "
          "Atmen Sie ein, und drehen Sie mit dem Ausatmen Oberkörper und Kopf sanft nach "
          "rechts. || Halten und ruhig weiteratmen. [10] Und langsam zurück zur Mitte. || "
          "Jetzt die andere Seite: rechte Hand ans linke Knie, linke Hand an die Lehne, und "
          "sanft nach links drehen. [12] Und zurück. || Noch einmal für jede Seite.",
   view="front", base=FB, dur=16, icon=1,
   keys=[(0, {}), (0.15, _TR), (0.42, _TR), (0.5, {}), (0.65, _TL), (0.92, _TL), (1, {})],
   captions=[(0.15, 0.42, "Halten"), (0.65, 0.92, "Halten")])

_ROUND = {"torso.r": 14, "neck.r": 30, "armN.r": -30, "armNElbow.r": -20, "armF.r": -30,
          "armFElbow.r": -20}
_TALL = {"torso.r": -4, "neck.r": -6}
ex(name="Katzenbuckel", title="Rücken rund und lang", cat="Rücken", timer=True,
   text="Machen Sie beim Ausatmen den Rücken rund, das Kinn sinkt zur Brust.<br>Beim "
        "Einatmen richten Sie sich Wirbel für Wirbel wieder auf.<br>Achtmal im Atemrhythmus.",
   steps=["Hände auf die Oberschenkel legen.",
          "Ausatmen: Rücken rund machen, Kinn zur Brust.",
          "Einatmen: Wirbel für Wirbel aufrichten.",
          "Oben kurz groß machen, dann wieder rund."],
   reps="8 × im Atemrhythmus", note=SAFE,
   speech="Legen Sie die Hände auf die Oberschenkel. || Atmen Sie aus und machen Sie dabei "
          "den Rücken rund. | Das Kinn sinkt in Richtung Brust. || Mit dem Einatmen richten Sie "
          "sich langsam wieder auf, | Wirbel für Wirbel, | bis Sie ganz aufrecht sitzen. || "
          "Und wieder ausatmen, | Rücken rund. || Einatmen, | aufrichten. || Machen Sie so "
          "weiter, achtmal in Ihrem eigenen Atemrhythmus. [24] Sehr gut.",
   view="side", base=SB, dur=9, icon=1,
   keys=[(0, {}), (0.4, _ROUND), (0.5, _ROUND), (0.88, _TALL), (1, {})],
   captions=[(0, 0.45, "Ausatmen: rund"), (0.45, 1, "Einatmen: aufrichten")])

_UP = {"armL.r": 172, "armR.r": -172, "armLElbow.r": 4, "armRElbow.r": -4, "torso.sy": 1.04}
ex(name="Streckung", title="Ganz lang machen", cat="Rücken", timer=True,
   text="Strecken Sie beide Arme weit nach oben und machen Sie sich so lang wie möglich.<br>"
        "Zehn Sekunden halten, dann locker lassen.<br>Dreimal wiederholen.",
   steps=["Beide Arme nach oben strecken.",
          "Mit den Fingerspitzen zur Decke wachsen.",
          "Zehn Sekunden halten und ruhig atmen.",
          "Arme sinken lassen und ausschütteln."],
   reps="3 × 10 Sekunden", note=SAFE,
   speech="Strecken Sie beide Arme weit nach oben. || Machen Sie sich so lang wie möglich, "
          "so als wollten Sie mit den Fingerspitzen die Decke berühren. || Halten Sie die "
          "Streckung und atmen Sie ruhig weiter. [8] Und lassen Sie die Arme langsam sinken. "
          "| Schütteln Sie sie kurz aus. || Noch zweimal.",
   view="front", base=FB, dur=12, icon=2,
   keys=[(0, {}), (0.15, {"armL.r": 172, "armR.r": -172}), (0.25, _UP), (0.75, _UP),
         (0.9, {}), (1, {})],
   captions=[(0.25, 0.75, "10 Sekunden halten")])

# --- Hände und Arme ---------------------------------------------------------
_HU = {"armL.r": 46, "armLElbow.r": 116, "armR.r": -46, "armRElbow.r": -116}
ex(name="Handgelenke_Kreisen", title="Handgelenke kreisen", cat="Hände", timer=True,
   text="Heben Sie die Unterarme an und lassen Sie beide Hände locker aus den Handgelenken "
        "kreisen.<br>Zehnmal in jede Richtung.",
   steps=["Ellbogen beugen, Unterarme anheben.",
          "Finger locker, Hände entspannt.",
          "Hände langsam aus den Handgelenken kreisen lassen.",
          "Nach zehn Kreisen die Richtung wechseln."],
   reps="10 × in jede Richtung", note=SAFE,
   speech="Beugen Sie die Ellbogen und heben Sie die Unterarme an. | Die Finger sind locker. "
          "|| Lassen Sie beide Hände nun langsam aus den Handgelenken kreisen. | Zehnmal. "
          "[14] Und jetzt die andere Richtung. [14] Schütteln Sie die Hände zum Schluss kurz aus.",
   view="front", base=FB, dur=2.4, icon=1, linear=True,
   keys=[(0, dict(_HU, **{"armLHand.r": 0, "armRHand.r": 0})),
         (0.25, dict(_HU, **{"armLHand.r": 32, "armRHand.r": -32, "armLHand.sx": 0.8,
                             "armRHand.sx": 0.8})),
         (0.5, dict(_HU, **{"armLHand.r": 0, "armRHand.r": 0, "armLHand.sy": 0.8,
                            "armRHand.sy": 0.8})),
         (0.75, dict(_HU, **{"armLHand.r": -32, "armRHand.r": 32, "armLHand.sx": 0.8,
                             "armRHand.sx": 0.8})),
         (1, dict(_HU, **{"armLHand.r": 0, "armRHand.r": 0}))],
   captions=[])

_FWD = {"armN.r": -88, "armNElbow.r": 0, "armF.r": -80, "armFElbow.r": -18}
ex(name="Unterarm_Dehnen", title="Unterarme dehnen", cat="Hände", timer=True,
   text="Strecken Sie einen Arm nach vorn und ziehen Sie die Finger mit der anderen Hand "
        "sanft zu sich, erst nach oben, dann nach unten.<br>Je 15 Sekunden, dann der andere "
        "Arm.",
   steps=["Einen Arm nach vorn strecken, Handfläche nach vorn.",
          "Mit der anderen Hand die Finger sanft zurückziehen.",
          "15 Sekunden halten, dann die Hand nach unten kippen.",
          "Wieder 15 Sekunden, dann der andere Arm."],
   reps="je Arm 2 × 15 Sekunden", note="Nur sanft ziehen. " + SAFE,
   speech="Strecken Sie den rechten Arm nach vorn, die Handfläche zeigt nach vorn, die "
          "Finger nach oben. || Ziehen Sie die Finger mit der linken Hand sanft zu sich. || "
          "Halten. [12] Und lösen. || Kippen Sie die Hand jetzt nach unten, die Finger zeigen "
          "zum Boden, | und ziehen Sie wieder sanft zu sich. [12] Und lösen. || Jetzt der "
          "linke Arm, | erst die Finger nach oben, [14] dann nach unten. [14] Und locker "
          "lassen.",
   view="side", base=SB, dur=16, icon=2,
   keys=[(0, {}), (0.1, dict(_FWD, **{"armNHand.r": 0})),
         (0.18, dict(_FWD, **{"armNHand.r": -85})), (0.45, dict(_FWD, **{"armNHand.r": -85})),
         (0.55, dict(_FWD, **{"armNHand.r": 0})), (0.63, dict(_FWD, **{"armNHand.r": 80})),
         (0.9, dict(_FWD, **{"armNHand.r": 80})), (1, {})],
   captions=[(0.18, 0.45, "Finger nach oben"), (0.63, 0.9, "Finger nach unten")])

ex(name="Finger_Spreizen", title="Faust und Finger spreizen", cat="Hände", timer=True,
   text="Ballen Sie beide Hände locker zur Faust und spreizen Sie dann alle Finger weit "
        "auseinander.<br>Zehnmal im Wechsel.",
   steps=["Beide Hände locker zur Faust schließen.",
          "Finger weit auseinander spreizen.",
          "Kurz halten, die Hand wird ganz weit.",
          "Im ruhigen Wechsel wiederholen."],
   reps="10 × im Wechsel", note=SAFE,
   speech="Heben Sie beide Hände vor den Körper. || Schließen Sie sie locker zur Faust. || "
          "Und jetzt spreizen Sie alle Finger weit auseinander. | Kurz halten. || Und wieder "
          "zur Faust. || Machen Sie so weiter, zehnmal im ruhigen Wechsel. [24] Schütteln Sie "
          "die Hände zum Schluss locker aus.",
   view="hands", dur=4, icon=None, keys=[], captions=[(0.45, 0.85, "Weit spreizen")])

_SH = {"armL.r": 16, "armR.r": -16}
ex(name="Haende_Ausschuetteln", title="Hände ausschütteln", cat="Hände", timer=True,
   text="Lassen Sie die Arme hängen und schütteln Sie beide Hände locker aus.<br>"
        "Etwa 15 Sekunden, dann kurz ruhen und noch einmal.",
   steps=["Arme locker neben dem Körper hängen lassen.",
          "Hände aus den Handgelenken locker schütteln.",
          "Schultern dabei entspannt lassen.",
          "Nach 15 Sekunden kurz ruhen, dann noch einmal."],
   reps="2 × 15 Sekunden", note=None,
   speech="Lassen Sie die Arme locker neben dem Körper hängen. || Schütteln Sie jetzt beide "
          "Hände aus den Handgelenken locker aus. | Die Schultern bleiben entspannt. [12] Und "
          "Pause. | Spüren Sie kurz nach. [4] Und noch einmal ausschütteln. [12] Sehr gut.",
   view="front", base=FB, dur=0.6, icon=1, linear=True,
   keys=[(0, dict(_SH, **{"armLHand.r": -18, "armRHand.r": 18, "armLElbow.r": 6,
                          "armRElbow.r": -6})),
         (0.5, dict(_SH, **{"armLHand.r": 22, "armRHand.r": -22, "armLElbow.r": -6,
                            "armRElbow.r": 6})),
         (1, dict(_SH, **{"armLHand.r": -18, "armRHand.r": 18, "armLElbow.r": 6,
                          "armRElbow.r": -6}))],
   captions=[])

# --- Beine und Kreislauf ----------------------------------------------------
_TOE = {"root.ty": -26, "legNFoot.r": 28, "legFFoot.r": 28}
ex(name="Zehenstand", title="Auf die Zehenspitzen", cat="Beine", timer=True,
   text="Stellen Sie sich hinter Ihren Stuhl und halten Sie sich an der Lehne fest.<br>"
        "Heben Sie die Fersen, kurz halten, langsam absenken.<br>15-mal wiederholen.",
   steps=["Hinter den Stuhl stellen, eine Hand an der Lehne.",
          "Langsam auf die Zehenspitzen kommen.",
          "Oben kurz halten.",
          "Fersen langsam absenken, ohne abzusetzen weiter."],
   reps="15 ×", note="Der Stuhl sollte fest stehen und nicht wegrollen. " + SAFE,
   speech="Stellen Sie sich hinter Ihren Stuhl und halten Sie sich mit einer Hand an der "
          "Lehne fest. | Achten Sie darauf, dass der Stuhl nicht wegrollen kann. || Kommen "
          "Sie jetzt langsam auf die Zehenspitzen. | Kurz halten. | Und langsam wieder "
          "absenken. || Und wieder hoch. | Halten. | Und ab. || Machen Sie so weiter, "
          "fünfzehnmal, ruhig und gleichmäßig. [30] Sehr gut.",
   view="standing", base=STAND, dur=3.5, icon=1,
   keys=[(0, {}), (0.35, _TOE), (0.6, _TOE), (0.95, {}), (1, {})],
   captions=[])

ex(name="Auf_der_Stelle_gehen", title="Auf der Stelle gehen", cat="Beine", timer=True,
   text="Stehen Sie auf und gehen Sie eine Minute lang zügig auf der Stelle.<br>Heben Sie "
        "die Knie und schwingen Sie die Arme locker mit.",
   steps=["Aufstehen, etwas Platz um sich lassen.",
          "Zügig auf der Stelle gehen.",
          "Knie anheben, Arme locker mitschwingen.",
          "Etwa eine Minute, dann ausgehen lassen."],
   reps="1 Minute", note="Wer unsicher steht, hält sich an einer Lehne fest.",
   speech="Stehen Sie auf und suchen Sie sich etwas Platz. || Gehen Sie jetzt zügig auf der "
          "Stelle. | Heben Sie die Knie an, | und lassen Sie die Arme locker mitschwingen. "
          "[15] Sehr gut, weiter so. [15] Atmen Sie ruhig und gleichmäßig. [15] Noch zehn "
          "Sekunden. [10] Und langsam ausgehen lassen.",
   view="standing", chair=False, base={}, dur=1.6, icon=1,
   keys=[(0, {"legN.r": -62, "legNKnee.r": 78, "armN.r": 26, "armF.r": -26,
              "armNElbow.r": -20, "armFElbow.r": -30}),
         (0.5, {"legF.r": -62, "legFKnee.r": 78, "armN.r": -26, "armF.r": 26,
                "armNElbow.r": -30, "armFElbow.r": -20}),
         (1, {"legN.r": -62, "legNKnee.r": 78, "armN.r": 26, "armF.r": -26,
              "armNElbow.r": -20, "armFElbow.r": -30})],
   captions=[])

_SIT = dict(F.SEATED_SIDE, **{"legNKnee.r": 110, "legFKnee.r": 110, "legNFoot.r": -20,
                              "legFFoot.r": -20, "armN.r": -20, "armNElbow.r": -40,
                              "armF.r": -22, "armFElbow.r": -38})
_LEAN = dict(_SIT, **{"torso.r": 34, "neck.r": -14, "armN.r": -70, "armNElbow.r": -10,
                      "armF.r": -66, "armFElbow.r": -12})
_STANDUP = {"root.tx": 103, "root.ty": -180, "armN.r": -6, "armF.r": -4, "armNElbow.r": -8,
            "armFElbow.r": -8, "legN.r": 0, "legNKnee.r": 0, "legF.r": 0, "legFKnee.r": 0,
            "legNFoot.r": 0, "legFFoot.r": 0, "torso.r": 0, "neck.r": 0}
_HALF = {"root.tx": 60, "root.ty": -92, "legN.r": -50, "legNKnee.r": 80, "legF.r": -50,
         "legFKnee.r": 80, "legNFoot.r": -30, "legFFoot.r": -30, "torso.r": 30, "neck.r": -12,
         "armN.r": -70, "armNElbow.r": -10, "armF.r": -66, "armFElbow.r": -12}
ex(name="Aufstehen_Hinsetzen", title="Aufstehen und hinsetzen", cat="Beine", timer=True,
   text="Stehen Sie ohne Hilfe der Hände vom Stuhl auf und setzen Sie sich langsam "
        "wieder.<br>Zehnmal, in ruhigem Tempo.",
   steps=["Vorn auf die Sitzfläche rutschen, Füße hüftbreit.",
          "Oberkörper nach vorn neigen, Arme nach vorn.",
          "Aus den Beinen aufstehen, ganz aufrichten.",
          "Langsam und kontrolliert wieder hinsetzen."],
   reps="10 ×", note="Der Stuhl darf nicht wegrollen. " + SAFE,
   speech="Rutschen Sie nach vorn auf die Sitzfläche und stellen Sie die Füße hüftbreit auf. "
          "| Achten Sie darauf, dass der Stuhl nicht wegrollen kann. || Neigen Sie den "
          "Oberkörper nach vorn und strecken Sie die Arme nach vorn. | Stehen Sie jetzt aus "
          "den Beinen auf, | bis Sie ganz aufrecht stehen. || Und setzen Sie sich langsam und "
          "kontrolliert wieder hin. || Noch einmal: | nach vorn neigen, | aufstehen, | und "
          "langsam hinsetzen. || Machen Sie so weiter, zehnmal in ruhigem Tempo. [30] "
          "Sehr gut.",
   view="side", base=_SIT, dur=7, icon=3,
   keys=[(0, {}), (0.15, _LEAN), (0.3, _HALF), (0.42, _STANDUP), (0.55, _STANDUP),
         (0.72, _HALF), (0.85, _LEAN), (1, {})],
   captions=[])

_FOOT = dict(F.SEATED_SIDE, **F.HANDS_ON_THIGHS_SIDE, **{"legN.r": -84, "legNKnee.r": 48})
ex(name="Fuesse_Kreisen", title="Füße kreisen", cat="Beine", timer=True,
   text="Strecken Sie ein Bein leicht nach vorn und kreisen Sie den Fuß langsam aus dem "
        "Fußgelenk.<br>Zehnmal in jede Richtung, dann das andere Bein.",
   steps=["Ein Bein leicht nach vorn strecken.",
          "Den Fuß langsam aus dem Gelenk kreisen.",
          "Nach zehn Kreisen die Richtung wechseln.",
          "Dann das andere Bein."],
   reps="je Fuß 10 × in jede Richtung", note=None,
   speech="Strecken Sie das rechte Bein leicht nach vorn. || Kreisen Sie den Fuß langsam aus "
          "dem Fußgelenk, | große, ruhige Kreise. | Zehnmal. [12] Und jetzt die andere "
          "Richtung. [12] Stellen Sie den Fuß ab, und jetzt das linke Bein. [12] Und die "
          "andere Richtung. [12] Sehr gut.",
   view="side", base=_FOOT, dur=3, icon=1, linear=True,
   keys=[(0, {"legNFoot.r": 0}), (0.25, {"legNFoot.r": 26}), (0.5, {"legNFoot.r": 8,
                                                                    "legNFoot.sx": 0.85}),
         (0.75, {"legNFoot.r": -22}), (1, {"legNFoot.r": 0})],
   captions=[])

# --- Atmung -----------------------------------------------------------------
_BELLY = {"armL.r": -8, "armLElbow.r": -64, "armR.r": 8, "armRElbow.r": 64}
ex(name="Bauchatmung", title="Bauchatmung", cat="Atmung", timer=True,
   text="Legen Sie die Hände auf den Bauch und atmen Sie ruhig durch die Nase ein, bis sich "
        "der Bauch hebt.<br>Langsam ausatmen.<br>Etwa eine Minute.",
   steps=["Hände auf den Bauch legen, Augen gern schließen.",
          "Durch die Nase einatmen und bis vier zählen.",
          "Langsam ausatmen und bis sechs zählen.",
          "Etwa eine Minute lang ruhig wiederholen."],
   reps="etwa 1 Minute", note="Ohne Anstrengung atmen. Wird Ihnen schwindelig, atmen Sie "
                             "wieder normal.",
   speech="Setzen Sie sich bequem hin und legen Sie beide Hände auf den Bauch. | Wenn Sie "
          "mögen, schließen Sie die Augen. || Atmen Sie durch die Nase ein, | eins, | zwei, | "
          "drei, | vier. | Der Bauch hebt sich unter Ihren Händen. || Und langsam ausatmen, | "
          "eins, | zwei, | drei, | vier, | fünf, | sechs. || Noch einmal einatmen, | zwei, | "
          "drei, | vier. || Und ausatmen, | zwei, | drei, | vier, | fünf, | sechs. || Atmen Sie "
          "so in Ihrem eigenen Tempo weiter. [30] Und kommen Sie langsam wieder zurück.",
   view="front", base=_BELLY, dur=10, icon=0, closed_eyes=True,
   back=breath_circle(420, 420, 10, 4),
   keys=[(0, {}), (0.4, {"torso.sx": 1.05, "neck.ty": -4}), (1, {})],
   captions=[(0, 0.4, "Einatmen"), (0.4, 1, "Ausatmen")])

_ARMS_UP = {"armL.r": 168, "armR.r": -168, "armLElbow.r": 6, "armRElbow.r": -6}
ex(name="Atmen_mit_den_Armen", title="Atmen mit den Armen", cat="Atmung", timer=True,
   text="Heben Sie beim Einatmen die Arme seitlich bis über den Kopf und senken Sie sie "
        "beim Ausatmen langsam wieder.<br>Sechsmal.",
   steps=["Aufrecht sitzen, Arme hängen locker.",
          "Einatmen: Arme seitlich nach oben führen.",
          "Ausatmen: Arme langsam sinken lassen.",
          "Sechsmal in ruhigem Atemrhythmus."],
   reps="6 ×", note=SAFE,
   speech="Setzen Sie sich aufrecht hin und lassen Sie die Arme locker hängen. || Atmen Sie "
          "ein und führen Sie dabei die Arme seitlich nach oben, | bis über den Kopf. || Und "
          "mit dem Ausatmen lassen Sie die Arme langsam wieder sinken. || Noch einmal: "
          "einatmen, | Arme hoch. || Ausatmen, | Arme sinken. || Machen Sie so weiter, sechsmal "
          "in Ihrem Atemrhythmus. [30] Sehr gut.",
   view="front", base={"armL.r": 6, "armR.r": -6}, dur=10, icon=1,
   keys=[(0, {}), (0.4, _ARMS_UP), (0.5, _ARMS_UP), (1, {})],
   captions=[(0, 0.45, "Einatmen"), (0.45, 1, "Ausatmen")])
