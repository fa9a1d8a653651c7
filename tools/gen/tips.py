"""The fitness tips: one folder per tip with its sidecar, a recording and the
three pages 301.htm, 302.htm and 303.htm, presented by Ida, Bodo and Mr. Sunny."""
import os
import re

import figure as F
import page
from common import DATA, SOURCES, ensure_dir, write_sidecar, write_text

THEMES = [
    {"accent": "#1f8a80", "tint": "#d8eeea"},   # Ida
    {"accent": "#2f6db5", "tint": "#dbe7f6"},   # Bodo
    {"accent": "#d2780f", "tint": "#fbecd2"},   # Mr. Sunny
]
MASCOTS = ["mascot_ida.svg", "mascot_bodo.svg", "mascot_mrsunny.svg"]


def mascot(name, width=260):
    with open(os.path.join(SOURCES, "pictures", name), encoding="utf-8") as f:
        svg = f.read()
    svg = re.sub(r"<!--.*?-->", "", svg, flags=re.S)
    svg = re.sub(r'width="153" height="305"', 'width="%d" height="%d"' % (width, width * 2), svg)
    return svg.replace(' xmlns="http://www.w3.org/2000/svg"', "")


def pic_glass():
    return ('<rect width="380" height="300" rx="18" fill="#eaf6fb"/>'
            '<path d="M110,70 L270,70 L252,262 Q250,276 236,276 L144,276 Q130,276 128,262 Z" '
            'fill="#ffffff" stroke="#8fc3dc" stroke-width="6"/>'
            '<path d="M118,140 Q150,126 190,140 Q230,154 262,140 L252,262 Q250,272 236,272 '
            'L144,272 Q130,272 128,262 Z" fill="#7cc4ea" opacity="0.85">'
            '<animate attributeName="d" dur="4s" repeatCount="indefinite" values="'
            'M118,140 Q150,126 190,140 Q230,154 262,140 L252,262 Q250,272 236,272 L144,272 '
            'Q130,272 128,262 Z;M118,140 Q150,154 190,140 Q230,126 262,140 L252,262 Q250,272 '
            '236,272 L144,272 Q130,272 128,262 Z;M118,140 Q150,126 190,140 Q230,154 262,140 '
            'L252,262 Q250,272 236,272 L144,272 Q130,272 128,262 Z"/></path>'
            '<circle cx="170" cy="200" r="8" fill="#fff" opacity="0.7"/>'
            '<circle cx="206" cy="230" r="6" fill="#fff" opacity="0.7"/>'
            '<path d="M300,60 Q320,92 300,104 Q280,92 300,60 Z" fill="#7cc4ea"/>'
            '<path d="M66,110 Q80,134 66,144 Q52,134 66,110 Z" fill="#7cc4ea"/>'
            '<path d="M232,96 L244,40" stroke="#e2483d" stroke-width="8" stroke-linecap="round"/>')


def pic_desk():
    pose = dict(F.SEATED_SIDE, **{"armN.r": -40, "armNElbow.r": -50, "armF.r": -42,
                                  "armFElbow.r": -48})
    person = F.scene("side", "#3d7cc9", pose=pose)
    desk = ('<rect x="470" y="505" width="360" height="26" rx="8" fill="#b98a5e"/>'
            '<rect x="790" y="531" width="22" height="300" fill="#9c7350"/>'
            '<rect x="640" y="300" width="150" height="110" rx="10" fill="#2d3748"/>'
            '<rect x="650" y="310" width="130" height="90" rx="4" fill="#9fd3ef"/>'
            '<rect x="700" y="410" width="30" height="80" fill="#4a5568"/>'
            '<rect x="670" y="488" width="90" height="17" rx="6" fill="#4a5568"/>'
            '<rect x="520" y="492" width="110" height="13" rx="5" fill="#4a5568"/>')
    marks = ('<path d="M560,600 l0,-34 l34,0" stroke="#e2483d" stroke-width="8" fill="none"/>'
             '<path d="M530,822 l0,-40 l40,0" stroke="#e2483d" stroke-width="8" fill="none"/>'
             '<path d="M398,446 l30,0 l0,30" stroke="#e2483d" stroke-width="8" fill="none"/>')
    return ('<rect width="380" height="300" rx="18" fill="#eef3fb"/>'
            '<g transform="translate(8,-24) scale(0.38)">%s%s%s</g>' % (desk, person, marks))


def pic_screen():
    return ('<rect width="380" height="300" rx="18" fill="#eef3fb"/>'
            '<circle cx="70" cy="118" r="40" fill="%s"/>'
            '<path d="M70,78 C30,76 28,120 34,132 C44,110 60,100 86,96 Z" fill="%s"/>'
            '<circle cx="96" cy="114" r="5" fill="#3a2a22"/>'
            '<rect x="250" y="70" width="34" height="150" rx="8" fill="#2d3748"/>'
            '<rect x="272" y="210" width="14" height="50" fill="#4a5568"/>'
            '<rect x="250" y="256" width="70" height="12" rx="5" fill="#4a5568"/>'
            '<path d="M102,114 L250,100" stroke="#e2483d" stroke-width="5" '
            'stroke-dasharray="10 8"/>'
            '<path d="M102,114 L250,150" stroke="#e2483d" stroke-width="5" '
            'stroke-dasharray="10 8" opacity="0.5"/>'
            '<path d="M100,196 L244,196" stroke="%s" stroke-width="6"/>'
            '<path d="M100,196 l16,-10 l0,20 Z M244,196 l-16,-10 l0,20 Z" fill="%s"/>'
            '<text x="172" y="238" font-size="24" font-weight="bold" fill="%s" '
            'text-anchor="middle" font-family="DejaVu Sans, sans-serif">50–70 cm</text>'
            % (F.SKIN, F.HAIR, "#2f6db5", "#2f6db5", "#2f6db5"))


def pic_window():
    arrows = "".join(
        '<path d="M%d,%d q40,-16 80,0 t80,0" stroke="#7cc4ea" stroke-width="7" fill="none" '
        'stroke-linecap="round" stroke-dasharray="18 14"><animate attributeName='
        '"stroke-dashoffset" values="64;0" dur="2s" repeatCount="indefinite"/></path>'
        % (150, y) for y in (110, 160, 210))
    return ('<rect width="380" height="300" rx="18" fill="#fdf6e8"/>'
            '<rect x="30" y="40" width="130" height="220" rx="10" fill="#bfe3f6" '
            'stroke="#ffffff" stroke-width="10"/>'
            '<circle cx="100" cy="100" r="28" fill="#ffd35a"/>'
            '<path d="M30,210 Q80,190 160,214 L160,260 L30,260 Z" fill="#8cc47a"/>'
            '<path d="M95,40 L95,260" stroke="#fff" stroke-width="8"/>' + arrows +
            '<path d="M300,260 L300,180 M300,200 q-30,-40 -10,-70 M300,190 q26,-30 14,-62" '
            'stroke="#4f9a4a" stroke-width="10" fill="none" stroke-linecap="round"/>'
            '<rect x="276" y="246" width="48" height="30" rx="6" fill="#c0703c"/>')


def pic_stairs():
    steps = "".join('<rect x="%d" y="%d" width="%d" height="40" fill="%s"/>'
                    % (40 + 60 * i, 250 - 40 * i, 320 - 60 * i, "#cfd8e3" if i % 2 else "#dde5ee")
                    for i in range(5))
    return ('<rect width="380" height="300" rx="18" fill="#eef6ea"/>' + steps +
            '<path d="M70,230 L300,60" stroke="#3f8a2e" stroke-width="8" stroke-dasharray="6 14" '
            'stroke-linecap="round"/>'
            '<path d="M300,60 l-8,28 l-20,-20 Z" fill="#3f8a2e"/>'
            '<g><animateTransform attributeName="transform" type="translate" '
            'values="0,0;180,-130;180,-130;0,0" keyTimes="0;0.7;0.9;1" dur="5s" '
            'repeatCount="indefinite"/><circle cx="86" cy="196" r="16" fill="#56a342"/></g>')


T = []


def tip(**kw):
    T.append(kw)


tip(folder="Trinken", title="Trinken nicht vergessen", cat="Trinken",
    text="Trinken Sie über den Tag verteilt regelmäßig, am besten Wasser oder ungesüßten "
         "Tee.<br>Ein Glas oder eine Flasche in Sichtweite erinnert Sie daran.",
    speech="Ein Tipp zum Trinken. || Wer konzentriert arbeitet, vergisst leicht das Trinken. | "
           "Stellen Sie sich ein Glas oder eine Flasche Wasser in Sichtweite, | und trinken Sie "
           "über den Tag verteilt immer wieder ein paar Schlucke. || Gute Durstlöscher sind "
           "Wasser und ungesüßte Kräuter- oder Früchtetees.",
    picture=pic_glass, caption="Ein volles Glas in Sichtweite erinnert ans Trinken.",
    variants=[
        ("Wer konzentriert arbeitet, <b>vergisst leicht das Trinken</b>. Dabei braucht der "
         "Körper über den Tag verteilt regelmäßig Flüssigkeit.",
         "So klappt es",
         ["Ein großes Glas oder eine Flasche Wasser in Sichtweite stellen.",
          "Lieber oft ein paar Schlucke als selten viel auf einmal.",
          "Gute Durstlöscher: Wasser und ungesüßte Kräuter- oder Früchtetees.",
          "Jede Aktivpause für ein Glas Wasser nutzen."]),
        ("Ich habe ein paar <b>Tricks gegen das Vergessen</b>. Probieren Sie aus, was zu Ihnen "
         "passt!",
         "Bodos Tricks",
         ["Morgens eine volle Flasche auf den Tisch – bis zum Feierabend ist sie leer.",
          "Nach jedem Telefonat ein Glas Wasser.",
          "Zitrone, Gurke oder Minze machen Wasser frisch, ganz ohne Zucker.",
          "Der Weg zur Küche bringt nebenbei ein paar Schritte Bewegung."]),
        ("<b>Gut zu wissen:</b> Als Richtwert für Erwachsene gelten rund anderthalb Liter "
         "am Tag – bei Hitze und Bewegung mehr.",
         "Wissenswertes",
         ["Durst meldet sich oft erst spät, deshalb regelmäßig trinken.",
          "Kaffee und schwarzer Tee dürfen in Maßen mitzählen.",
          "Süße Getränke enthalten viel Zucker – Wasser ist die bessere Wahl.",
          "Wer auf die Trinkmenge achten muss, folgt dem Rat seiner Ärztin oder seines "
          "Arztes."]),
    ])

tip(folder="Arbeitsplatz", title="Schreibtisch und Stuhl richtig einstellen", cat="Arbeitsplatz",
    text="Die Füße stehen flach auf dem Boden, die Knie sind etwa im rechten Winkel.<br>Die "
         "Unterarme liegen locker auf dem Tisch, die Schultern bleiben entspannt.",
    speech="Ein Tipp für Ihren Arbeitsplatz. || Stellen Sie den Stuhl so ein, dass die Füße "
           "flach auf dem Boden stehen und die Knie etwa einen rechten Winkel bilden. | Die "
           "Unterarme liegen locker auf dem Tisch, | und die Schultern bleiben entspannt. || "
           "Und das Wichtigste: Wechseln Sie oft die Haltung.",
    picture=pic_desk, caption="Füße am Boden, Knie und Ellbogen etwa im rechten Winkel.",
    variants=[
        ("Ein gut eingestellter Arbeitsplatz <b>entlastet Rücken, Nacken und Schultern</b>. "
         "Nehmen Sie sich fünf Minuten Zeit dafür.",
         "So stellen Sie ein",
         ["Sitzhöhe: Füße flach am Boden, Knie etwa im rechten Winkel.",
          "Die Rückenlehne stützt den unteren Rücken – lehnen Sie sich an.",
          "Tischhöhe: Unterarme liegen locker auf, Schultern hängen entspannt.",
          "Tastatur und Maus nah vor sich, damit die Arme nicht weit greifen."]),
        ("Mein Motto: <b>Die beste Haltung ist die nächste.</b> Wer oft die Position wechselt, "
         "sitzt entspannter.",
         "Bewegt sitzen",
         ["Die Sitzhaltung oft wechseln, auch mal zurücklehnen.",
          "Zum Telefonieren aufstehen.",
          "Ein höhenverstellbarer Tisch lädt zum Wechsel zwischen Sitzen und Stehen ein.",
          "Drucker und Ordner etwas entfernt aufstellen – so stehen Sie öfter auf."]),
        ("Machen Sie <b>den schnellen Check</b>: Können Sie alle Fragen mit Ja beantworten?",
         "Der schnelle Check",
         ["Sitzen Sie bis hinten auf der Sitzfläche?",
          "Stehen beide Füße am Boden oder auf einer Fußstütze?",
          "Sind die Schultern locker und nicht hochgezogen?",
          "Haben die Beine unter dem Tisch genug Platz?"]),
    ])

tip(folder="Bildschirm", title="Den Bildschirm richtig aufstellen", cat="Bildschirm",
    text="Etwa eine Armlänge Abstand, die oberste Textzeile knapp unter Augenhöhe.<br>Stellen "
         "Sie den Bildschirm seitlich zum Fenster, so vermeiden Sie Blendung.",
    speech="Ein Tipp für Ihren Bildschirm. || Stellen Sie ihn etwa eine Armlänge entfernt auf, "
           "| und so hoch, dass die oberste Textzeile knapp unter Augenhöhe liegt. || Stellen "
           "Sie den Bildschirm seitlich zum Fenster, | dann blendet und spiegelt weniger.",
    picture=pic_screen, caption="Eine Armlänge Abstand, der Blick geht leicht nach unten.",
    variants=[
        ("Abstand und Höhe entscheiden, ob Sie <b>entspannt auf den Bildschirm schauen</b> "
         "können.",
         "Abstand und Höhe",
         ["Abstand etwa eine Armlänge, 50 bis 70 cm; bei großen Bildschirmen mehr.",
          "Oberste Textzeile knapp unter Augenhöhe, der Blick geht leicht nach unten.",
          "Den Bildschirm gerade vor sich stellen, nicht schräg zur Seite.",
          "Schrift so groß einstellen, dass Sie sich nicht vorbeugen müssen."]),
        ("Spiegelungen und Blendung <b>strengen die Augen an</b>. Mit ein paar Handgriffen "
         "wird es besser.",
         "Licht und Spiegelungen",
         ["Bildschirm seitlich zum Fenster, der Blick geht parallel zur Fensterfront.",
          "Keine Lampe, die sich im Bildschirm spiegelt.",
          "Helligkeit an den Raum anpassen, nicht heller als die Umgebung.",
          "Staub und Fingerabdrücke ab und zu abwischen."]),
        ("<b>Ihre Augen</b> arbeiten am Bildschirm ununterbrochen. Gönnen Sie ihnen kleine "
         "Pausen!",
         "Für Ihre Augen",
         ["Bewusst blinzeln – am Bildschirm blinzeln wir seltener.",
          "Alle 20 Minuten 20 Sekunden in die Ferne schauen.",
          "Mit Gleitsichtbrille den Bildschirm eher tiefer stellen; fragen Sie Ihre "
          "Augenoptikerin oder Ihren Augenoptiker nach einer Bildschirmbrille.",
          "Heller oder dunkler Modus: Wählen Sie, was Sie angenehm lesen."]),
    ])

tip(folder="Licht_und_Luft", title="Frische Luft und gutes Licht", cat="Raumklima",
    text="Lüften Sie mehrmals am Tag einige Minuten mit weit geöffnetem Fenster.<br>Nutzen Sie "
         "das Tageslicht und sorgen Sie für helles, blendfreies Licht.",
    speech="Ein Tipp für frische Luft und gutes Licht. || Öffnen Sie mehrmals am Tag für einige "
           "Minuten weit das Fenster. || Nutzen Sie das Tageslicht, | und gehen Sie in der "
           "Mittagspause ein paar Minuten nach draußen.",
    picture=pic_window, caption="Mehrmals am Tag kurz und kräftig lüften.",
    variants=[
        ("Verbrauchte Luft macht müde. <b>Kurz und kräftig lüften</b> bringt frische Luft "
         "in den Raum.",
         "Richtig lüften",
         ["Mehrmals am Tag das Fenster für einige Minuten weit öffnen.",
          "Im Winter reichen wenige Minuten, im Sommer darf es länger sein.",
          "Querlüften über zwei gegenüberliegende Fenster geht besonders schnell.",
          "Für Büroarbeit sind meist rund 20 bis 22 Grad angenehm."]),
        ("Gutes Licht <b>schont die Augen</b> und macht die Arbeit leichter.",
         "Gutes Licht",
         ["Tageslicht nutzen: nah am Fenster, aber ohne Blendung.",
          "Dazu eine blendfreie Arbeitsleuchte.",
          "Kein starker Hell-Dunkel-Wechsel zwischen Bildschirm und Raum.",
          "Grüne Pflanzen machen den Raum freundlicher."]),
        ("<b>Tageslicht tanken</b> – das geht schon in wenigen Minuten!",
         "Raus ins Helle",
         ["In der Mittagspause ein paar Minuten nach draußen gehen.",
          "Helles Licht am Vormittag hilft vielen, wach zu werden.",
          "Abends die Bildschirmhelligkeit senken.",
          "Trockene Luft? Lüften und genug trinken."]),
    ])

tip(folder="Bewegung_im_Alltag", title="Mehr Bewegung im Arbeitsalltag", cat="Bewegung",
    text="Nutzen Sie kleine Gelegenheiten: Treppe statt Aufzug, im Stehen telefonieren, kurze "
         "Wege zu Fuß.<br>Jede Bewegung zählt.",
    speech="Ein Tipp für mehr Bewegung. || Nutzen Sie die kleinen Gelegenheiten des Tages: | "
           "die Treppe statt des Aufzugs, | Telefonate im Stehen, | und kurze Wege zu Fuß. || "
           "Jede Bewegung zählt.",
    picture=pic_stairs, caption="Die Treppe ist immer eine kleine Aktivpause.",
    variants=[
        ("Bewegung muss nicht viel Zeit kosten. <b>Nutzen Sie die kleinen Gelegenheiten</b> "
         "des Tages.",
         "Kleine Gelegenheiten",
         ["Treppe statt Aufzug.",
          "Im Stehen oder Gehen telefonieren.",
          "Kolleginnen und Kollegen besuchen, statt eine Nachricht zu schreiben.",
          "Eine Haltestelle früher aussteigen oder mit dem Rad fahren."]),
        ("Pausen sind zum Bewegen da! <b>Gemeinsam</b> macht es gleich doppelt Spaß.",
         "Bewegte Pausen",
         ["In der Mittagspause zehn Minuten spazieren gehen.",
          "Kurze Besprechungen im Gehen abhalten.",
          "Movendo erinnert Sie an Ihre Aktivpausen – machen Sie mit.",
          "Mit anderen zur Bewegungspause verabreden."]),
        ("<b>Gut zu wissen:</b> Die Weltgesundheitsorganisation empfiehlt Erwachsenen "
         "mindestens 150 Minuten mäßig anstrengende Bewegung pro Woche.",
         "Wissenswertes",
         ["Langes Sitzen regelmäßig unterbrechen – schon Aufstehen zählt.",
          "Zügiges Gehen ist bereits mäßig anstrengende Bewegung.",
          "Fangen Sie klein an und steigern Sie sich langsam.",
          "Bei Beschwerden oder nach langer Pause vorher ärztlichen Rat einholen."]),
    ])


def build(speech_jobs):
    root = ensure_dir(os.path.join(DATA, "FitnessTip"))
    for t in T:
        folder = ensure_dir(os.path.join(root, t["folder"]))
        for i, (intro, heading, bullets) in enumerate(t["variants"]):
            html = page.tip_page(t["title"], THEMES[i], mascot(MASCOTS[i]), intro, heading,
                                 bullets, t["picture"](), t["caption"])
            write_text(os.path.join(folder, "30%d.htm" % (i + 1)), html)
        base = os.path.join(folder, t["folder"])
        write_sidecar(base + ".ini", t["title"], t["cat"], t["text"])
        speech_jobs.append((base + ".mp3", t["speech"]))
