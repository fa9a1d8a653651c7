"""The German help pages in data/Hilfe (opened by the help command)."""
import os

from common import FONT, HELP, write_text

PAGES = [
    ("index.html", "Willkommen"),
    ("uebungen.html", "Übungen auswählen und starten"),
    ("waehrend.html", "Während einer Übung"),
    ("zeitsteuerung.html", "Zeitsteuerung und Einstellungen"),
    ("eigene.html", "Eigene Übungen"),
    ("administration.html", "Für Administratoren"),
]

CSS = """body{margin:0;font-family:%s;font-size:16px;line-height:1.55;color:#22303c;
background:#f3f6f9;}
header{background:#2f6db5;color:#fff;padding:18px 32px;display:flex;align-items:center;gap:16px;}
header h1{margin:0;font-size:24px;font-weight:bold;}
nav{background:#fff;border-bottom:1px solid #d5dde6;padding:8px 24px;}
nav a{display:inline-block;margin:4px 6px;padding:6px 12px;border-radius:16px;color:#2f6db5;
text-decoration:none;}
nav a.here{background:#2f6db5;color:#fff;}
nav a:hover{background:#e2edfa;}
main{max-width:900px;margin:0 auto;padding:24px 32px 48px;}
h2{color:#2f6db5;font-size:22px;margin:32px 0 8px;}
h3{font-size:18px;margin:22px 0 6px;}
.box{background:#fff;border-radius:12px;padding:16px 22px;margin:14px 0;
box-shadow:0 2px 8px rgba(20,40,60,0.08);}
.note{background:#fff7e0;border-left:5px solid #e9a33b;}
.ui{font-weight:bold;white-space:nowrap;}
code,pre{font-family:'DejaVu Sans Mono',Consolas,monospace;font-size:14px;}
pre{background:#1f2a36;color:#e8eef5;border-radius:10px;padding:14px 18px;overflow:auto;}
table{border-collapse:collapse;width:100%%;background:#fff;border-radius:10px;overflow:hidden;}
th,td{text-align:left;vertical-align:top;padding:8px 12px;border-bottom:1px solid #e3e9ef;}
th{background:#e8f0f9;}
ol li,ul li{margin:4px 0;}
footer{text-align:center;color:#7a8793;font-size:13px;padding:20px;}
""" % FONT

DUMBBELL = ('<svg width="40" height="40" viewBox="0 0 48 48" aria-hidden="true">'
            '<rect x="4" y="16" width="8" height="16" rx="3" fill="#fff"/>'
            '<rect x="12" y="12" width="7" height="24" rx="3" fill="#fff"/>'
            '<rect x="19" y="21" width="10" height="6" rx="2" fill="#fff"/>'
            '<rect x="29" y="12" width="7" height="24" rx="3" fill="#fff"/>'
            '<rect x="36" y="16" width="8" height="16" rx="3" fill="#fff"/></svg>')


def page(file, title, body):
    nav = "".join('<a href="%s"%s>%s</a>' % (f, ' class="here"' if f == file else "", t)
                  for f, t in PAGES)
    return ('<!DOCTYPE html>\n<html lang="de">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            '<title>%s – Movendo-Hilfe</title>\n<style>\n%s</style>\n</head>\n<body>\n'
            '<header>%s<h1>Movendo-Hilfe</h1></header>\n<nav>%s</nav>\n<main>\n<h2 '
            'style="margin-top:8px">%s</h2>\n%s\n</main>\n<footer>Movendo – Bewegung für die '
            'Bildschirmarbeit</footer>\n</body>\n</html>\n'
            % (title, CSS, DUMBBELL, nav, title, body.strip()))


INDEX = """
<p>Movendo erinnert Sie während der Arbeit am Bildschirm an kurze Bewegungspausen. In
regelmäßigen Abständen schlägt es Ihnen eine Übung vor: eine <b>Aktivpause</b> für Nacken,
Schultern, Rücken, Hände und Beine, oder ein <b>Augenrelaxing</b> für Ihre Augen. Dazu kommen
<b>Vitalizer</b> – ruhige Bilder mit Musik zum Abschalten – und <b>Fitness-Tipps</b> für einen
gesunden Arbeitsalltag.</p>

<h2>So arbeitet Movendo</h2>
<ol>
<li>Movendo läuft im Hintergrund. Sie erkennen es am <b>Hantel-Symbol</b> in der
Taskleistenecke (im Infobereich). Ein Klick darauf öffnet das Hauptfenster; das Kontextmenü
des Symbols startet Übungen direkt.</li>
<li>Im Hauptfenster läuft ein <b>Countdown</b> bis zur nächsten Übung. Er zählt nur, während
Sie am Computer arbeiten: Sind Sie länger weg, steht er still und zeigt
<span class="ui">inaktiv</span>.</li>
<li>Ist die Zeit um, erscheint oben rechts ein kleines Fenster, der <b>Prompter</b>, mit einem
Signalton. Mit <span class="ui">Jetzt</span> beginnt die Übung; mit
<span class="ui">5 min</span>, <span class="ui">10 min</span>, <span class="ui">15 min</span>,
<span class="ui">30 min</span> oder <span class="ui">Std...</span> werden Sie später noch
einmal gefragt.</li>
<li>Die Übung erscheint im ganzen Bildschirm: eine Anleitung mit Animation, Titel und Text,
auf Wunsch vorgelesen. Danach beginnt der Countdown von vorn.</li>
</ol>

<h2>Der schnelle Start</h2>
<div class="box">
<ol>
<li>Haken Sie auf den Seiten <span class="ui">Aktivpause</span> und
<span class="ui">Augenrelaxing</span> die Übungen an, die Movendo Ihnen vorschlagen soll.
Anfangs sind alle ausgewählt.</li>
<li>Wählen Sie auf der Seite <span class="ui">Zeitsteuerung</span>, wie oft eine Übung kommen
soll, zum Beispiel alle 60 Minuten.</li>
<li>Minimieren Sie das Fenster. Movendo meldet sich, wenn es Zeit für eine Pause ist.</li>
</ol>
</div>

<h2>Inhalt</h2>
<ul>
<li><a href="uebungen.html">Übungen auswählen und starten</a></li>
<li><a href="waehrend.html">Während einer Übung</a>: Schaltflächen, Stoppuhr, Vorlesen,
Vitalizer und Tipps</li>
<li><a href="zeitsteuerung.html">Zeitsteuerung und Einstellungen</a>: alle Einstellungen des
Hauptfensters</li>
<li><a href="eigene.html">Eigene Übungen</a>: Aufbau eigener Übungsordner, Formate und Musik</li>
<li><a href="administration.html">Für Administratoren</a>: Einstellungen sperren und
vorgeben</li>
</ul>

<div class="box note"><b>Gesundheitshinweis:</b> Sie sollten Informationen aus Movendo niemals
als alleinige Quelle für gesundheitsbezogene Entscheidungen verwenden. Bei gesundheitlichen
Beschwerden fragen Sie Ihren Arzt oder Apotheker. Führen Sie jede Übung langsam und nur so weit
aus, wie es angenehm ist, und brechen Sie ab, wenn etwas schmerzt.</div>
"""

UEBUNGEN = """
<p>Das Hauptfenster hat die Seiten <span class="ui">Aktivpause</span>,
<span class="ui">Augenrelaxing</span>, <span class="ui">Vitalizer</span> und
<span class="ui">Zeitsteuerung</span>. Sie wechseln sie mit den farbigen Reitern oben.</p>

<h3>Die Übungslisten</h3>
<ul>
<li>Jede Zeile ist eine Übung. Die Spalte <span class="ui">Kategorie</span> zeigt, worum es
geht (zum Beispiel Nacken, Schultern, Augen) oder <span class="ui">Eigene</span> für Übungen aus
Ihren eigenen Ordnern.</li>
<li>Der <b>Haken</b> vor einer Übung bedeutet: Movendo darf sie Ihnen zeitgesteuert vorschlagen.
Über der Liste steht, wie viele Übungen ausgewählt sind.</li>
<li>Mit der rechten Maustaste in der Liste wählen Sie <span class="ui">Alle auswählen</span>
oder <span class="ui">Keine auswählen</span>.</li>
<li>Movendo wählt die nächste Übung zufällig aus den angehakten. Jede kommt einmal an die
Reihe, bevor sich eine wiederholt – auch über einen Neustart hinweg.</li>
</ul>

<h3>Übungen von Hand starten</h3>
<ul>
<li><span class="ui">Gewählte Aktivpause starten</span> startet die markierte Übung; ein
Doppelklick oder die Eingabetaste in der Liste tun dasselbe.</li>
<li><span class="ui">Zufällige Aktivpause starten</span> startet die nächste der angehakten
Übungen.</li>
<li>Das Kontextmenü des Hantel-Symbols bietet <span class="ui">Aktivpause starten</span>,
<span class="ui">Augenrelaxing starten</span> und <span class="ui">Vitalizer starten</span>.</li>
</ul>
<p>Nach einer von Hand gestarteten Aktivpause oder einem Augenrelaxing beginnt der Countdown von
vorn; ein Vitalizer lässt ihn weiterlaufen.</p>

<h3>Vitalizer</h3>
<p>Ein Vitalizer ist eine Entspannungsatmosphäre: ein ruhiges Bild im ganzen Bildschirm mit
leiser Musik. Wählen Sie eine Atmosphäre aus, klicken Sie auf
<span class="ui">Gewählten Vitalizer starten</span> und lassen Sie sich ein paar Minuten
einfach „fallen“. Vitalizer starten nie von selbst.</p>

<h3>Rechts im Fenster</h3>
<p>Eine der drei Figuren Ida, Bodo und Mr. Sunny begleitet Sie – ein Klick auf die Figur zeigt
die nächste. Darunter stehen die verbleibende Zeit bis zur nächsten Übung und die Schaltfläche
<span class="ui">Pause</span> bzw. <span class="ui">Weiter</span>, mit der Sie den Countdown
anhalten und fortsetzen.</p>
<table>
<tr><th>Anzeige</th><th>Bedeutung</th></tr>
<tr><td>00:42:17</td><td>Der Countdown läuft.</td></tr>
<tr><td>inaktiv</td><td>Sie arbeiten gerade nicht am Computer; der Countdown wartet.</td></tr>
<tr><td>Timer pausiert!</td><td>Der Countdown ist angehalten (mit <span class="ui">Weiter</span>
fortsetzen) oder es ist keine Übung angehakt.</td></tr>
<tr><td>Timer ist aus!</td><td>Übungen starten von Hand oder zu festen Zeiten.</td></tr>
</table>
<p>Das Kontextmenü des Hantel-Symbols hat neben <span class="ui">Pause</span> auch
<span class="ui">Pausieren</span> mit <span class="ui">30 Minuten</span>,
<span class="ui">1 Stunde</span>, <span class="ui">2 Stunden</span> und
<span class="ui">bis morgen</span> (morgen zu Beginn des eingestellten Zeitraums für Übungen, sonst
ab Mitternacht). Zu dieser Uhrzeit läuft der Countdown von selbst weiter, auch wenn der Computer
dazwischen im Ruhezustand war; der Hinweis am Hantel-Symbol nennt die Uhrzeit, und
<span class="ui">Weiter</span> setzt ihn schon vorher fort.</p>
"""

WAEHREND = """
<p>Eine Übung füllt den ganzen Bildschirm. Oben rechts steht ein Textfeld mit dem Titel und einer
kurzen Anleitung.</p>
<p>Mit mehreren Bildschirmen erscheint die Übung auf dem, auf dem Sie arbeiten (dort, wo der
Mauszeiger steht, sonst auf dem Hauptbildschirm); die anderen Bildschirme werden für die Dauer der
Übung dunkel. Auch der Prompter erscheint oben rechts auf diesem Bildschirm.</p>
<table>
<tr><th>Element</th><th>Wirkung</th></tr>
<tr><td class="ui">X Schließen</td><td>Beendet die Übung. Die Taste Esc tut dasselbe.</td></tr>
<tr><td class="ui">! Tipp</td><td>Zeigt einen Fitness-Tipp, zum Beispiel zum Trinken oder zum
Einstellen von Stuhl und Bildschirm.</td></tr>
<tr><td class="ui">Weiter &gt;</td><td>Zeigt die nächste Übung derselben Art.</td></tr>
<tr><td>Stoppuhr</td><td>Bei Übungen, die gehalten oder gezählt werden, läuft eine Stoppuhr
mit.</td></tr>
<tr><td>Lautsprecher</td><td><i>Übung vorlesen</i> liest die Anleitung vor, <i>Vorlesen
stoppen</i> hält sie an. Vor dem Vorlesen klingt eine kurze Ansage („Sind Sie bereit?“).</td></tr>
</table>

<h3>Vorlesen</h3>
<p>Ist auf der Seite <span class="ui">Zeitsteuerung</span> das Feld
<span class="ui">Übung vorlesen</span> angehakt, beginnt das Vorlesen bei jeder Übung von
selbst. Sonst klicken Sie auf den Lautsprecher im Textfeld.</p>

<h3>Vitalizer</h3>
<p>Beim Vitalizer gibt es kein Textfeld, nur das Bild und die Musik. Ruht die Maus einige
Sekunden, verschwinden Mauszeiger und die Schaltfläche <span class="ui">Schließen</span>; sobald
Sie die Maus bewegen, sind sie wieder da. Esc beendet den Vitalizer jederzeit.</p>

<h3>Automatisch beenden</h3>
<p>Auf Wunsch schließt sich eine Übung nach einer eingestellten Zeit selbst oder geht zur
nächsten über – siehe <a href="zeitsteuerung.html#dauer">Dauer/Anzahl/Reihenfolge</a>.</p>
"""

ZEIT = """
<p>Auf der Seite <span class="ui">Zeitsteuerung</span> legen Sie fest, wann Übungen kommen.</p>

<h3>Übungen starten</h3>
<table>
<tr><th>Einstellung</th><th>Bedeutung</th></tr>
<tr><td class="ui">Übungen manuell starten</td><td>Nichts startet von selbst; Sie starten
Übungen im Hauptfenster oder über das Hantel-Symbol.</td></tr>
<tr><td class="ui">Übungen zeitgesteuert starten</td><td>Ein Countdown läuft; ist er abgelaufen,
kommt der Prompter. <b>Minuten Abstand zwischen den Übungen</b>: 15 bis 500 Minuten (anfangs
150).</td></tr>
<tr><td class="ui">Timer pausieren, wenn am PC … Minuten nicht gearbeitet wird</td><td>Nach so
vielen Minuten ohne Tastatur- und Mauseingabe steht der Countdown still (1 bis 99, anfangs 20).
Sobald Sie weiterarbeiten, zählt er weiter.</td></tr>
<tr><td class="ui">Übungen zu diesen Zeiten starten</td><td>Movendo schlägt zu festen Uhrzeiten
eine Übung vor, anfangs um 10:00 und 14:00 Uhr. Mit <span class="ui">Ändern</span> bearbeiten Sie
die Liste der Zeiten. Movendo prüft alle fünf Minuten, ob eine Zeit erreicht ist.</td></tr>
<tr><td class="ui">Übungen nur starten zwischen … und … Uhr</td><td>Außerhalb dieses Zeitraums
startet keine Übung von selbst, und ein laufender Countdown wird angehalten. Ein Zeitraum über
Mitternacht (zum Beispiel 22 bis 6 Uhr) erlaubt keine Übungen.</td></tr>
</table>

<h3 id="dauer">Dauer/Anzahl/Reihenfolge</h3>
<table>
<tr><th>Einstellung</th><th>Bedeutung</th></tr>
<tr><td class="ui">Übung beenden nach … Minuten</td><td>Die Übung schließt sich nach dieser Zeit
selbst (1 bis 99 Minuten).</td></tr>
<tr><td class="ui">Danach sofort die nächste Übung starten</td><td>Statt zu schließen, kommt die
nächste Übung derselben Art.</td></tr>
<tr><td class="ui">Sitzung beenden nach … Übungen</td><td>So viele Übungen folgen höchstens
aufeinander (2 bis 10), dann schließt das Übungsfenster.</td></tr>
<tr><td class="ui">… Aktivpausen starten und danach ein Augenrelaxing</td><td>Der Rhythmus der
zeitgesteuerten Übungen (1 bis 9, anfangs 2): zum Beispiel zwei Aktivpausen, dann ein
Augenrelaxing. Sind nur Übungen einer Art angehakt, kommt immer diese Art.</td></tr>
</table>

<h3>Prompter-Sound</h3>
<p>Der Prompter ist ein Signal, das dazu auffordert, eine Übung durchzuführen. Wählen Sie
<span class="ui">Sound 1</span>, <span class="ui">Sound 2</span>,
<span class="ui">Sound 3</span> oder <span class="ui">Kein Sound</span>;
<span class="ui">Abspielen...</span> spielt den gewählten Ton zur Probe.</p>
<p>Im Prompter selbst wählen Sie <span class="ui">Jetzt</span> oder eine Wartezeit:
<span class="ui">5 min</span> bis <span class="ui">30 min</span>, oder unter
<span class="ui">Std...</span> 1 bis 12 Stunden. Das Fenster lässt sich mit der Maus verschieben
und nimmt Ihrer Arbeit nicht die Tastatur weg.</p>

<h3 id="ruecksicht">Rücksicht auf Ihre Arbeit</h3>
<p><b>Vollbild und „Nicht stören“:</b> Füllt das Fenster, in dem Sie gerade arbeiten, den ganzen
Bildschirm (eine Präsentation, ein Video, eine Videokonferenz oder ein Spiel im Vollbild) oder ist
am Desktop „Nicht stören“ eingeschaltet, unterbricht Movendo Sie nicht: Der Prompter wartet und
erscheint wenige Sekunden, nachdem das Vollbild oder „Nicht stören“ endet. Eine feste Startzeit,
die in dieser Zeit erreicht wurde, kommt danach einmal. Wer das nicht möchte, trägt in der Datei
<code>Settings.ini</code> im Abschnitt <code>[Settings]</code> die Zeile
<code>HoldWhileBusy=0</code> ein (Movendo vorher beenden); <code>HoldWhileBusy=1</code> oder eine
fehlende Zeile schaltet es wieder ein.</p>
<p id="anruf"><b>Anrufe und Präsentationen:</b> Ist
<span class="ui">Keine Übung während eines Anrufs oder einer Präsentation</span> angehakt (so ist
es anfangs), wartet eine fällige Übung auch, solange Sie telefonieren, an einer Videokonferenz
teilnehmen oder präsentieren – auch in einem normalen Fenster. Als Anruf zählt, wenn ein anderes
Programm von einem Mikrofon oder einem anderen Eingang Ihres Sound-Servers (PulseAudio oder
PipeWire) aufnimmt; nicht als Anruf zählen Aufnahmen vom Ausgang (was der Computer gerade abspielt),
Pegelanzeigen eines Mixers und Movendos eigene Töne. Als Präsentation zählt, wenn ein anderes
Programm den Bildschirmschoner oder das Abdunkeln des Bildschirms unterdrückt (unter GNOME über die
Sitzungsverwaltung, unter KDE Plasma und Xfce über deren Energieverwaltung); Videoprogramme tun das
beim Abspielen oft auch. Das Hantel-Symbol sagt dann <span class="ui">Übung wartet: Anruf</span>;
wenige Sekunden nach dem Ende kommt der Prompter, einmal, auch wenn inzwischen eine weitere Übung
fällig wurde. Movendo fragt dafür nur ab, <em>ob</em> aufgenommen oder unterdrückt wird: Es hört
nicht mit, nimmt nichts auf, speichert nichts davon und sendet nichts. Ist das Feld leer, lädt
Movendo die Bibliothek des Sound-Servers gar nicht erst.</p>
<p><b>Eine Pause, die Sie schon gemacht haben:</b> War der Bildschirm mindestens fünf Minuten
gesperrt oder der Computer so lange im Ruhezustand, beginnt der Countdown danach wieder mit dem
vollen Abstand zwischen den Übungen. Kürzere Unterbrechungen ändern nichts: Der Countdown steht
wie sonst still, sobald Sie länger nicht am PC arbeiten. Ein Prompter, der gerade offen war,
bleibt offen. Nach dem Ruhezustand kommt von den verpassten festen Startzeiten höchstens die
letzte, wenn sie erst wenige Minuten zurückliegt. Die Minuten stellen Sie in der Datei
<code>Settings.ini</code> mit <code>NaturalBreakMinutes=</code> ein (anfangs 5);
<code>NaturalBreakMinutes=0</code> schaltet es aus.</p>
<p>Movendo erkennt das Vollbild unter X11 (auch für Programme, die unter Wayland über XWayland
laufen); „Nicht stören“ unter GNOME (Benachrichtigungs-Banner ausgeschaltet) und unter KDE Plasma
und anderen Desktops, deren Benachrichtigungsdienst es meldet.</p>

<h3>Programmstart</h3>
<p><span class="ui">Dieses Fenster beim Programmstart anzeigen</span>: Ist das Feld leer, startet
Movendo nur mit dem Hantel-Symbol. <span class="ui">Zeigen</span> zeigt, wo das Symbol zu finden
ist.</p>

<h3>Weitere Einstellungen</h3>
<ul>
<li><span class="ui">Eigene Übungen einstellen...</span> öffnet den Dialog für Ihre eigenen
Übungsordner – siehe <a href="eigene.html">Eigene Übungen</a>.</li>
<li><span class="ui">Übung vorlesen</span>: Die Anleitung jeder Übung wird von selbst
vorgelesen, wenn eine Aufnahme vorhanden ist.</li>
</ul>
<p>Ist ein roter Hinweis „Einige Einstellungen wurden von Ihrem Admin gesperrt.“ zu sehen, hat
Ihr Administrator Einstellungen vorgegeben; die gesperrten Felder sind grau.</p>
<p>Alle Einstellungen speichert Movendo in der Datei
<code>~/.config/Arkwell/Movendo/Settings.ini</code>.</p>
"""

EIGENE = """
<p>Sie können Movendo um eigene Aktivpausen, Augenrelaxing-Übungen, Vitalizer und Musik ergänzen.
Diese Seite beschreibt, wie ein Ordner mit eigenen Übungen aussieht, und wie Sie prüfen, ob
Movendo ihn so liest, wie Sie es wollen. Im Dialog <span class="ui">Einstellungen</span> öffnet
die Taste <b>F1</b> diese Seite.</p>

<h3>Ordner einstellen</h3>
<ol>
<li>Klicken Sie auf der Seite <span class="ui">Zeitsteuerung</span> auf
<span class="ui">Eigene Übungen einstellen...</span>.</li>
<li>Haken Sie unter <span class="ui">Ordner mit Übungsdateien</span>
<span class="ui">Aktivpausen</span>, <span class="ui">Augenrelaxing</span> oder
<span class="ui">Vitalizer</span> an und wählen Sie mit <span class="ui">...</span> den Ordner
(oder tippen Sie den vollständigen Pfad ein).</li>
<li>Nach <span class="ui">OK</span> liest Movendo die Ordner samt allen Unterordnern neu ein.</li>
</ol>

<h3>So ist ein Übungsordner aufgebaut</h3>
<p>Jede Übung ist eine Datei – ein Bild oder eine Webseite. Dateien mit demselben Namen und einer
anderen Endung gehören dazu:</p>
<pre>Meine Übungen/                 <i>der Ordner, der im Dialog steht</i>
  Nacken.png                   <i>die Übung: ein Bild</i>
  Nacken.ini                   <i>Titel, Kategorie und Text</i>
  Nacken.mp3                   <i>vorgelesene Anleitung (wenn Sie mögen)</i>
  Nacken_icon.bmp              <i>Symbol (wenn Sie mögen)</i>
  Schultern.htm                <i>die Übung: eine Webseite</i>
  Schultern.ini
  Schultern_files/             <i>die Dateien der Webseite – keine Übungen</i>
    figur.png
    stil.css
  Rücken/                      <i>Unterordner werden mit gelesen</i>
    Katzenbuckel.jpg
    Katzenbuckel.ini</pre>
<p>Eine <code>.ini</code>-Datei ohne Bild oder Webseite daneben wird zu einer Übung, die nur Titel
und Text zeigt – vorausgesetzt, sie enthält den Abschnitt <code>[MvdExercise]</code>.</p>

<h3>Welche Dateien funktionieren</h3>
<table>
<tr><th>Wofür</th><th>Endungen</th><th>Hinweise</th></tr>
<tr><td>Bilder (Aktivpausen, Augenrelaxing, Vitalizer)</td><td><code>.png</code>, <code>.jpg</code>,
<code>.bmp</code></td><td>Bilder erscheinen so groß wie möglich: bei Übungen neben dem Textfeld, bei
Vitalizern im ganzen Bildschirm mit schwarzen Rändern. Andere Endungen (<code>.jpeg</code>,
<code>.gif</code>, <code>.webp</code>, <code>.svg</code>) liest Movendo nicht – benennen Sie
<code>.jpeg</code> in <code>.jpg</code> um.</td></tr>
<tr><td>Webseiten (Aktivpausen, Augenrelaxing)</td><td><code>.htm</code>, <code>.html</code></td>
<td>Im ganzen Bildschirm, das Textfeld oben rechts. Die Seite sollte ohne Internetverbindung
funktionieren.</td></tr>
<tr><td>Vorgelesene Anleitung</td><td><code>.mp3</code></td><td>Gleicher Name wie die Übung, zum
Beispiel <code>Nacken.mp3</code>. Bei Aktivpausen und Augenrelaxing erklingt vorher die Ansage
„Sind Sie bereit?“.</td></tr>
<tr><td>Symbol</td><td><code>_icon.bmp</code></td><td>Name der Übung, dann <code>_icon</code>,
am besten 58 × 58 Bildpunkte oder kleiner; in der Vitalizer-Liste mittig gezeigt, größere Bilder
werden an den Rändern abgeschnitten. Dateien, deren Name auf <code>_icon</code> endet, sind nie
eine Übung.</td></tr>
<tr><td>Musik</td><td><code>.mp3</code>, <code>.wav</code></td><td>MP3 sowie WAV mit 8, 16, 24
oder 32 Bit oder Gleitkomma – siehe <a href="#musik">Musik</a>.</td></tr>
</table>
<p>Flash-Dateien (<code>.swf</code>) werden noch erkannt, heutige Systeme spielen sie aber nicht
mehr ab.</p>

<h3>Die Begleitdatei: Titel und Text</h3>
<p>Neben die Übungsdatei legen Sie eine Textdatei mit demselben Namen und der Endung
<code>.ini</code>, für <code>Nacken.png</code> also <code>Nacken.ini</code>:</p>
<pre>[MvdExercise]
Title=Nacken dehnen
Category=Nacken
Text=Neigen Sie den Kopf langsam zur Seite.&lt;br&gt;15 Sekunden halten, dann die andere Seite.
Timer=1
FullScreen=0</pre>
<table>
<tr><th>Schlüssel</th><th>Bedeutung</th><th>Fehlt er …</th></tr>
<tr><td><code>Title</code></td><td>Name in der Liste und im Textfeld</td><td>„Übung 1“,
„Übung 2“ …</td></tr>
<tr><td><code>Category</code></td><td>Spalte „Kategorie“</td><td>„Eigene“</td></tr>
<tr><td><code>Text</code></td><td>Anleitung im Textfeld; <code>&lt;br&gt;</code> beginnt eine neue
Zeile, <code>&lt;b&gt;…&lt;/b&gt;</code> schreibt fett</td><td>kein Text</td></tr>
<tr><td><code>Timer</code></td><td><code>1</code>: eine Stoppuhr läuft mit</td><td>keine
Stoppuhr</td></tr>
<tr><td><code>FullScreen</code></td><td><code>1</code>: ein Bild füllt die ganze Breite</td>
<td>neben dem Textfeld</td></tr>
</table>
<ul>
<li>Jeder Wert steht in einer einzigen Zeile; für Zeilenumbrüche im Textfeld schreiben Sie
<code>&lt;br&gt;</code>. Groß- und Kleinschreibung der Schlüssel ist gleich.</li>
<li>Nur der Wert <code>1</code> schaltet <code>Timer</code> oder <code>FullScreen</code> ein;
<code>true</code> oder <code>ja</code> gelten als aus.</li>
<li>Speichern Sie die Datei als <b>UTF-8</b> (so speichern die meisten Editoren) oder als UTF-16
mit Byte-Order-Mark. Eine Datei, die kein gültiges UTF-8 ist, liest Movendo als Windows-1252,
wie ältere Windows-Editoren schrieben.</li>
</ul>

<h3>Webseiten und ihre Dateien</h3>
<p>Bilder, Schriften, Stile und Skripte einer Webseite gehören in einen eigenen Ordner neben der
Seite, der so heißt wie die Seite. Movendo durchsucht einen solchen Ordner nicht, seine Bilder
werden also keine Übungen. Für die Seite <code>Schultern.htm</code> gilt das für die Ordner</p>
<ul>
<li><code>Schultern_files</code> – so legen Firefox, Chrome und Edge ihn an, wenn Sie eine Seite
mit <span class="ui">Speichern unter…</span> als <i>Webseite, komplett</i> sichern;</li>
<li><code>Schultern-Dateien</code> – so heißt er bei älteren deutschen Browsern;</li>
<li><code>Schultern</code> – ein Ordner genau mit dem Namen der Seite.</li>
</ul>
<p>In der Seite verweisen Sie auf diese Dateien mit einem relativen Pfad, zum Beispiel
<code>&lt;img src="Schultern_files/figur.png"&gt;</code>. Legen Sie Bilder einer Seite <b>nicht</b>
direkt neben die Seite: Dort würde jedes Bild eine eigene Übung. Ein Ordner mit diesen Namen ohne
eine Seite daneben wird ganz normal durchsucht.</p>

<h3 id="musik">Musik</h3>
<p>Zu Vitalizern spielt Movendo Musik im Wechsel: jedes Stück einmal, bevor sich eines
wiederholt. Eigene Musik sind <code>.mp3</code>- oder <code>.wav</code>-Dateien in einem Ordner,
der in der Datei <code>Settings.ini</code> im Abschnitt <code>[Settings]</code> eingetragen wird:
<code>VitalizerPathMusic</code> (Ordner) und <code>VitalizerPathMusicEnabled=1</code> für
Vitalizer; <code>ExercisePathMusic</code> und <code>ExercisePathMusicEnabled=1</code> sind für
Musik zu Aktivpausen und Augenrelaxing vorgesehen. Ein Stück wird während des Vitalizers
wiederholt; es klingt am schönsten, wenn Anfang und Ende nahtlos ineinander übergehen.</p>

<h3>So prüfen Sie das Ergebnis</h3>
<ol>
<li>Nach <span class="ui">OK</span> im Dialog: Stehen Ihre Übungen in der Liste, mit Ihrer
Kategorie oder mit <span class="ui">Eigene</span>? Jede Bild- und Webseiten-Datei ist genau eine
Zeile.</li>
<li>Fehlt eine Übung, prüfen Sie: Ist der Ordner im Dialog angehakt? Hat die Datei eine der
Endungen oben? Endet ihr Name auf <code>_icon</code>, oder liegt sie im Ordner einer Webseite?</li>
<li>Steht „Übung 1“ statt Ihres Titels, passt der Name der <code>.ini</code>-Datei nicht zur
Übung, oder der Abschnitt <code>[MvdExercise]</code> fehlt.</li>
<li>Erscheinen Umlaute falsch („Ãœbung“ statt „Übung“), speichern Sie die
<code>.ini</code>-Datei als UTF-8.</li>
<li>Markieren Sie die Übung und klicken Sie auf <span class="ui">Gewählte Aktivpause
starten</span>: Titel, Text, Stoppuhr und – wenn eine Aufnahme daneben liegt – der Lautsprecher
im Textfeld sollten erscheinen. Eine Webseite sollte vollständig aussehen, auch ohne
Internetverbindung.</li>
<li>Bei Vitalizern zeigt die Liste das Symbol; fehlt es, erscheint das Standardsymbol.</li>
</ol>

<h3>Gut zu wissen</h3>
<ul>
<li>Movendo merkt sich die Auswahl einer Übung unter ihrem vollständigen Pfad. Verschieben Sie
einen Ordner, gelten seine Übungen als neu und sind wieder angehakt.</li>
<li>Ein Ordner, der nicht existiert, wird ohne Meldung übergangen.</li>
<li>Dateinamen ohne Leer- und Sonderzeichen vermeiden Ärger beim Kopieren.</li>
</ul>
"""

ADMIN = """
<p>Administratoren können Einstellungen für alle Benutzer vorgeben oder sperren. Dazu dient die
Datei <code>SettingsA.ini</code>. Für alle Benutzer eines Linux-Rechners gehört sie nach
<code>/etc/xdg/Arkwell/Movendo/SettingsA.ini</code> (Eigentümer root, Modus 0644); ein
kommentiertes Beispiel liegt in <code>/usr/share/doc/movendo/examples/</code>. Movendo liest
diese Datei immer zuerst. Danach liest es die Datei im Programmordner (dem Ordner mit dem
Unterordner <code>Data</code>), sonst die neben der persönlichen Datei
<code>~/.config/Arkwell/Movendo/Settings.ini</code>. Was die Datei in <code>/etc/xdg</code>
sperrt, bleibt gesperrt, und ihre Werte gelten vor denen späterer Dateien; die Datei im
persönlichen Ordner ist nur ein Rat, denn der Benutzer kann sie ändern. Lässt sich eine
dieser Dateien nicht lesen, bleibt alles gesperrt, was sie sperren könnte. Movendo liest die
Dateien nur und schreibt nie hinein.</p>
<pre>[Rights]
AllowOwnExercises=0
FixedInterval=60
ExercisesPossibleFrom=08:00
ExercisesPossibleTo=17:00</pre>
<p>Wahrheitswerte: <code>1</code> für ja, <code>0</code> für nein. Zeiten als
<code>HH:MM</code>. Fehlende Schlüssel behalten ihren Standardwert.</p>
<table>
<tr><th>Schlüssel</th><th>Standard</th><th>Wirkung</th></tr>
<tr><td><code>AllowExercisesStartManually</code></td><td>1</td><td>Übungen dürfen von Hand
gestartet werden</td></tr>
<tr><td><code>AllowExercisesStartTimer</code></td><td>1</td><td>zeitgesteuerter Start wählbar</td></tr>
<tr><td><code>AllowExercisesStartFixedTimes</code></td><td>1</td><td>Start zu festen Zeiten
wählbar</td></tr>
<tr><td><code>FixedInterval</code></td><td>0</td><td>über 0: fester Abstand in Minuten, der
Benutzer kann ihn nicht ändern</td></tr>
<tr><td><code>MinInterval</code></td><td>15</td><td>kleinster einstellbarer Abstand (mindestens
15 Minuten)</td></tr>
<tr><td><code>ExercisesPossibleFrom</code>, <code>ExercisesPossibleTo</code></td><td>–</td>
<td>vorgegebener Zeitraum für Übungen; fehlt das Ende, gilt 23:59:59</td></tr>
<tr><td><code>AllowOwnExercises</code></td><td>1</td><td>eigene Übungsordner dürfen eingestellt
werden</td></tr>
<tr><td><code>AllowBackgroundMusic</code></td><td>1</td><td>Musik darf gespielt werden</td></tr>
<tr><td><code>AllowInstructionsSound</code></td><td>1</td><td>Anleitungen dürfen vorgelesen
werden</td></tr>
<tr><td><code>AllowVitalizer</code></td><td>1</td><td>die Seite Vitalizer wird gezeigt</td></tr>
<tr><td><code>ShowMainWindowInit</code></td><td>1</td><td>Hauptfenster beim Start zeigen, solange
der Benutzer nichts anderes wählt</td></tr>
<tr><td><code>ExitWithXButton</code></td><td>0</td><td>1: Das Schließkreuz beendet Movendo (nach
Rückfrage), statt es in die Taskleistenecke zu legen</td></tr>
<tr><td><code>OnlineUpdate</code></td><td>1</td><td>beim ersten Öffnen des Fensters nach einer
neuen Version suchen</td></tr>
<tr><td><code>UseBrowserEdge</code></td><td>0</td><td>Wahl der Anzeige für Webseiten (unter Linux
ohne Wirkung)</td></tr>
<tr><td><code>HoldDuringCalls</code></td><td>–</td><td>1 oder 0: Übungen warten während
Anrufen und Präsentationen (1) bzw. nicht (0); der Benutzer kann es nicht ändern. Fehlt der
Schlüssel, entscheidet der Benutzer.</td></tr>
<tr><td><code>Newsletter</code></td><td>1</td><td>ohne Wirkung</td></tr>
</table>
<p>Gesperrte Einstellungen erscheinen im Hauptfenster grau, und ein roter Hinweis sagt, dass der
Administrator sie gesperrt hat.</p>
"""

CONTENT = {"index.html": INDEX, "uebungen.html": UEBUNGEN, "waehrend.html": WAEHREND,
           "zeitsteuerung.html": ZEIT, "eigene.html": EIGENE, "administration.html": ADMIN}


def build():
    for file, title in PAGES:
        write_text(os.path.join(HELP, file), page(file, title, CONTENT[file]))
