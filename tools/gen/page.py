"""HTML templates of the exercise pages and the fitness-tip pages.

A page is a 1920 x 1080 stage that scales itself to the window. The player
shows built-in pages at that natural size and cuts them: active pauses keep
their right edge (a 5:4 monitor loses the left 570 stage pixels), the other
pages stay centred (a 5:4 monitor loses about 285 pixels on each side). Its
text panel covers the top right corner (about 370 x 450 pixels). So what
matters sits right of the centre and below y = 490 on the right-hand side.
"""
from common import FONT, esc

SCALE_SCRIPT = ("<script>(function(){var s=document.getElementById('stage');"
                "function fit(){var k=Math.min(innerWidth/1920,innerHeight/1080);"
                "s.style.transform='scale('+k+')';}"
                "addEventListener('resize',fit);fit();})();</script>")

BASE_CSS = """html,body{margin:0;height:100%%;overflow:hidden;background:%(bg)s;}
body{font-family:%(font)s;color:#23303d;-webkit-font-smoothing:antialiased;}
#stage{position:absolute;left:50%%;top:50%%;width:1920px;height:1080px;margin:-540px 0 0 -960px;
transform-origin:50%% 50%%;overflow:hidden;}
#stage>svg.bg{position:absolute;left:0;top:0;}
.card{position:absolute;box-sizing:border-box;background:rgba(255,255,255,0.92);
border-radius:30px;box-shadow:0 10px 40px rgba(20,40,60,0.14);padding:26px 32px 24px;}
.card h2{margin:0 0 16px;font-size:32px;color:%(accent)s;letter-spacing:0.2px;}
.card ol{margin:0;padding:0;list-style:none;counter-reset:n;}
.card li{position:relative;padding-left:54px;margin:0 0 12px;font-size:24px;line-height:1.3;}
.card li::before{counter-increment:n;content:counter(n);position:absolute;left:0;top:-2px;
width:38px;height:38px;border-radius:50%%;background:%(accent)s;color:#fff;font-weight:bold;
font-size:22px;line-height:38px;text-align:center;}
.reps{display:flex;align-items:center;gap:14px;margin-top:16px;padding-top:14px;
border-top:2px solid %(tint)s;font-size:24px;font-weight:bold;color:#23303d;}
.reps svg{flex:none;}
.note{margin-top:10px;font-size:20px;line-height:1.35;color:#5b6773;}
"""


def shade(color, f):
    c = color.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    if f > 1:  # towards white
        k = f - 1
        r, g, b = (int(v + (255 - v) * k) for v in (r, g, b))
    else:
        r, g, b = (int(v * f) for v in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


def background(theme, zone_left):
    """Soft gradient with calm shapes; the shapes sit where nothing else is."""
    a, tint = theme["accent"], theme["tint"]
    light = shade(tint, 1.55)
    return ('<svg class="bg" width="1920" height="1080" viewBox="0 0 1920 1080">'
            '<defs><linearGradient id="bgG" x1="0" y1="0" x2="1" y2="1">'
            '<stop offset="0" stop-color="%(light)s"/><stop offset="1" stop-color="%(tint)s"/>'
            '</linearGradient><radialGradient id="bgR" cx="0.5" cy="0.5" r="0.5">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0.75"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>'
            '<rect width="1920" height="1080" fill="url(#bgG)"/>'
            '<circle cx="%(cx)d" cy="520" r="520" fill="url(#bgR)"/>'
            '<circle cx="%(l1)d" cy="170" r="230" fill="%(a)s" opacity="0.07"/>'
            '<circle cx="%(l2)d" cy="860" r="330" fill="%(a)s" opacity="0.06"/>'
            '<circle cx="1840" cy="1040" r="260" fill="%(a)s" opacity="0.05"/>'
            '<path d="M0,1010 C380,960 700,1060 1100,1000 C1450,950 1700,1010 1920,980 '
            'L1920,1080 L0,1080 Z" fill="%(a)s" opacity="0.08"/>'
            '</svg>' % dict(light=light, tint=tint, a=a, cx=zone_left + 430,
                            l1=zone_left - 420, l2=zone_left - 300))


def clock_icon(color):
    return ('<svg width="40" height="40" viewBox="0 0 40 40"><circle cx="20" cy="20" r="16" '
            'fill="none" stroke="%s" stroke-width="4"/><path d="M20,11 L20,20 L27,24" '
            'stroke="%s" stroke-width="4" fill="none" stroke-linecap="round"/></svg>'
            % (color, color))


def exercise_page(kind, title, theme, illustration, steps, reps, note):
    """kind "ap" (active pause, cut at the left) or "eye" (centred cut)."""
    if kind == "ap":
        fig = (590, 30, 810, 960)       # left, top, width, height of the illustration
        card = (1392, 500, 492, 0)
        zone_left = 620
    else:
        fig = (290, 70, 880, 861)
        card = (1192, 500, 432, 0)
        zone_left = 300
    css = BASE_CSS % dict(bg=theme["tint"], font=FONT, accent=theme["accent"],
                          tint=shade(theme["tint"], 0.93))
    items = "".join("<li>%s</li>" % s for s in steps)
    note_html = '<div class="note">%s</div>' % note if note else ""
    body = (
        '<div id="stage">' + background(theme, zone_left) +
        '<svg style="position:absolute;left:%dpx;top:%dpx" width="%d" height="%d" '
        'viewBox="%s" role="img" aria-label="%s">%s</svg>'
        % (fig[0], fig[1], fig[2], fig[3], illustration[0], esc(title), illustration[1]) +
        '<div class="card" style="left:%dpx;top:%dpx;width:%dpx">'
        '<h2>So geht’s</h2><ol>%s</ol>'
        '<div class="reps">%s<span>%s</span></div>%s</div></div>'
        % (card[0], card[1], card[2], items, clock_icon(theme["accent"]), reps,
           note_html))
    return ('<!DOCTYPE html>\n<html lang="de">\n<head>\n<meta charset="utf-8">\n'
            '<title>%s – Movendo</title>\n<style>\n%s</style>\n</head>\n<body>\n%s\n%s\n'
            '</body>\n</html>\n' % (esc(title), css, body, SCALE_SCRIPT))


def captions_svg(captions, dur, x, y, color):
    """Phase captions under the illustration, shown in step with the movement."""
    out = []
    for start, end, text in captions:
        if start <= 0:
            values, times = "1;0;0", "0;%s;1" % _t(end)
        elif end >= 1:
            values, times = "0;1;1", "0;%s;1" % _t(start)
        else:
            values, times = "0;1;0;0", "0;%s;%s;1" % (_t(start), _t(end))
        w = 40 + 19 * len(text)
        out.append(
            '<g opacity="0"><animate attributeName="opacity" values="%s" keyTimes="%s" '
            'calcMode="discrete" dur="%ss" repeatCount="indefinite"/>'
            '<rect x="%d" y="%d" width="%d" height="58" rx="29" fill="%s"/>'
            '<text x="%d" y="%d" font-size="30" font-weight="bold" fill="#fff" '
            'text-anchor="middle" font-family="%s">%s</text></g>'
            % (values, times, _t(dur), x - w // 2, y - 40, w, color, x, y, FONT.replace("'", ""),
               esc(text)))
    return "".join(out)


def _t(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


TIP_CSS = """html,body{margin:0;height:100%%;overflow:hidden;background:%(bg)s;}
body{font-family:%(font)s;color:#23303d;-webkit-font-smoothing:antialiased;}
#stage{position:absolute;left:50%%;top:50%%;width:1920px;height:1080px;margin:-540px 0 0 -960px;
transform-origin:50%% 50%%;overflow:hidden;}
#stage>svg.bg{position:absolute;left:0;top:0;}
.kicker{position:absolute;left:330px;top:118px;font-size:26px;font-weight:bold;letter-spacing:3px;
text-transform:uppercase;color:%(accent)s;}
h1{position:absolute;left:330px;top:150px;width:880px;margin:0;font-size:54px;line-height:1.12;
color:#1d2935;}
.mascot{position:absolute;left:322px;top:400px;}
.bubble{position:absolute;left:600px;top:300px;width:560px;box-sizing:border-box;background:#fff;
border-radius:30px;padding:26px 32px;font-size:27px;line-height:1.38;
box-shadow:0 10px 34px rgba(20,40,60,0.12);}
.bubble::before{content:"";position:absolute;left:-26px;top:120px;border:16px solid transparent;
border-right:14px solid #fff;border-left:0;}
.bubble b{color:%(accent)s;}
.list{position:absolute;left:600px;width:560px;box-sizing:border-box;background:rgba(255,255,255,0.9);
border-radius:30px;padding:24px 32px 10px;box-shadow:0 10px 34px rgba(20,40,60,0.10);}
.list h2{margin:0 0 14px;font-size:30px;color:%(accent)s;}
.list ul{margin:0;padding:0;list-style:none;}
.list li{position:relative;padding-left:42px;margin:0 0 14px;font-size:24px;line-height:1.32;}
.list li::before{content:"";position:absolute;left:4px;top:8px;width:18px;height:18px;
border-radius:50%%;background:%(accent)s;}
.pic{position:absolute;left:1198px;top:500px;width:424px;box-sizing:border-box;background:#fff;
border-radius:30px;padding:22px;box-shadow:0 10px 34px rgba(20,40,60,0.12);text-align:center;}
.pic p{margin:14px 6px 4px;font-size:22px;line-height:1.35;color:#46535f;}
"""


def tip_page(title, theme, mascot_svg, intro, heading, bullets, picture, caption):
    """A fitness tip presented by one of the three mascots (centred cut)."""
    css = TIP_CSS % dict(bg=theme["tint"], font=FONT, accent=theme["accent"])
    items = "".join("<li>%s</li>" % b for b in bullets)
    body = (
        '<div id="stage">' + background(theme, 300) +
        '<div class="kicker">Fitness-Tipp</div><h1>%s</h1>' % esc(title) +
        '<div class="mascot">%s</div>' % mascot_svg +
        '<div class="bubble" id="bubble">%s</div>' % intro +
        '<div class="list" id="list"><h2>%s</h2><ul>%s</ul></div>' % (esc(heading), items) +
        '<div class="pic"><svg width="380" height="300" viewBox="0 0 380 300" role="img" '
        'aria-label="%s">%s</svg><p>%s</p></div></div>' % (esc(caption), picture, caption))
    # The list follows the bubble, whatever its height.
    place = ("<script>(function(){var b=document.getElementById('bubble'),"
             "l=document.getElementById('list');"
             "l.style.top=(b.offsetTop+b.offsetHeight+26)+'px';})();</script>")
    return ('<!DOCTYPE html>\n<html lang="de">\n<head>\n<meta charset="utf-8">\n'
            '<title>%s – Movendo</title>\n<style>\n%s</style>\n</head>\n<body>\n%s\n%s\n%s\n'
            '</body>\n</html>\n' % (esc(title), css, body, place, SCALE_SCRIPT))
