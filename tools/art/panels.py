#!/usr/bin/env python3
"""Draws the art of the shop and the panels: the shop offers' rank cards, the popups' bodies,
buttons, slider parts and icons, the result ribbons, the top bar and its faction badges, the enemy
portraits and name plates of the level intro and the character card, and the hero's name plate.

    python3 tools/art/panels.py [content-dir]

Writes content/Res/Sprite/{Game/Shop-*,Panel,Result,Top,Character/{n},Character/Monster,
Character/Name}.svg. The enemy portraits are drawn from the avatar parts that
tools/art/characters.py writes (content/Res/Sprite/Character/Monster{n}/*.svg), so run that first.
Rerunning gives the same files. The style is the sign-in panel's: a dusk-violet field, gold rims,
plum ribbons and amber buttons.
"""
import math
import os
import re
import sys

ROOT = ""  # content/Res/Sprite, set by main

def write(rel, body, w, h, comment):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(f'  <!-- {comment} Drawn by tools/art/panels.py. -->\n')
        f.write(body)
        f.write('</svg>\n')

RIM = '''    <linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffe08a"/>
      <stop offset="1" stop-color="#b7741a"/>
    </linearGradient>
'''

def lin(id, c0, c1, c2=None):
    s = f'    <linearGradient id="{id}" x1="0" y1="0" x2="0" y2="1">\n      <stop offset="0" stop-color="{c0}"/>\n'
    if c2:
        s += f'      <stop offset="0.55" stop-color="{c1}"/>\n      <stop offset="1" stop-color="{c2}"/>\n'
    else:
        s += f'      <stop offset="1" stop-color="{c1}"/>\n'
    return s + '    </linearGradient>\n'

def frame(w, h, header=0, rx=44, comment=""):
    """A popup body: violet field, gold rim, inner highlight, optional plum header band."""
    d = '  <defs>\n' + RIM + lin("body", "#4a3a86", "#2f2560", "#221a48") + lin("band", "#a33b5a", "#7a2242", "#561530") + '  </defs>\n'
    d += f'  <rect x="10" y="18" width="{w-20}" height="{h-24}" rx="{rx}" fill="#0c0818" fill-opacity="0.5"/>\n'
    d += f'  <rect x="8" y="8" width="{w-16}" height="{h-24}" rx="{rx}" fill="url(#body)" stroke="url(#rim)" stroke-width="10"/>\n'
    if header:
        d += f'  <path d="M14 {rx+8} Q14 14 {rx+8} 14 L{w-rx-8} 14 Q{w-14} 14 {w-14} {rx+8} L{w-14} {header} L14 {header} Z" fill="url(#band)"/>\n'
        d += f'  <rect x="14" y="{header-4}" width="{w-28}" height="8" fill="url(#rim)"/>\n'
    d += f'  <rect x="30" y="30" width="{w-60}" height="{h-68}" rx="{max(rx-18,8)}" fill="none" stroke="#ffffff" stroke-opacity="0.12" stroke-width="4"/>\n'
    return d


def draw_panels():

    # ---------- popup bodies ----------
    bodies = {
        "Panel/ResultBg.svg": (900, 1320, 200, "The result panel's body: a violet card with a gold rim and a plum header band for the victory or defeat ribbon."),
        "Panel/StartBg.svg": (1000, 560, 0, "The level intro banner's body: a wide violet plate with a gold rim; the enemy's picture sits on its left, the name and level on its right."),
        "Panel/RelicBg.svg": (820, 980, 150, "The relic detail popup's body: violet card, gold rim, plum header band for the relic's name."),
        "Panel/SetupBg.svg": (860, 800, 150, "The settings panel's body: violet card, gold rim, plum header band for the title."),
        "Panel/SaleBg.svg": (860, 780, 0, "The unit popup's body: violet card with a gold rim."),
        "Panel/CharacterBg.svg": (860, 460, 0, "The character card's body: violet card with a gold rim."),
        "Panel/AdvBg.svg": (860, 760, 150, "The video offer's and the video outcome's body: violet card, gold rim, plum header band."),
    }
    for rel, (w, h, band, c) in bodies.items():
        write(rel, frame(w, h, band), w, h, c)

    # ---------- buttons ----------
    def button(w, h, c0, c1, c2, rim0, rim1, comment):
        r = (h - 30) // 2
        d = '  <defs>\n' + lin("face", c0, c1, c2) + f'''    <linearGradient id="edge" x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stop-color="{rim0}"/>
          <stop offset="1" stop-color="{rim1}"/>
        </linearGradient>
      </defs>
    '''
        d += f'  <rect x="12" y="20" width="{w-24}" height="{h-24}" rx="{r}" fill="#1b0f05" fill-opacity="0.45"/>\n'
        d += f'  <rect x="8" y="8" width="{w-16}" height="{h-22}" rx="{r}" fill="url(#face)" stroke="url(#edge)" stroke-width="8"/>\n'
        d += f'  <path d="M{r} {h*0.22:.0f} Q{w/2:.0f} {h*0.12:.0f} {w-r} {h*0.22:.0f} Q{w-r-10} {h*0.42:.0f} {w/2:.0f} {h*0.43:.0f} Q{r+10} {h*0.42:.0f} {r} {h*0.22:.0f} Z" fill="#ffffff" fill-opacity="0.28"/>\n'
        write(f"Panel/{comment[0]}.svg", d, w, h, comment[1])

    button(420, 150, "#ffc24a", "#f28a1c", "#c85a0c", "#fff3c0", "#9a4f08", ("ButtonAmber", "The main action button: a raised amber plate with a gold rim (the sign-in panel's start button, smaller)."))
    button(420, 150, "#8b7ad8", "#5a48a8", "#3b2d7a", "#e6dcff", "#2a1f5a", ("ButtonViolet", "The second action button: a raised violet plate with a pale rim."))
    button(420, 150, "#7fd67a", "#3fa54a", "#22702e", "#e8ffd0", "#1d4f21", ("ButtonGreen", "The video button: a raised green plate with a pale rim."))

    # close button
    d = '  <defs>\n' + lin("face", "#e2586e", "#b02a44", "#7a1530") + RIM + '  </defs>\n'
    d += '  <circle cx="50" cy="54" r="42" fill="#12060a" fill-opacity="0.45"/>\n'
    d += '  <circle cx="48" cy="48" r="42" fill="url(#face)" stroke="url(#rim)" stroke-width="6"/>\n'
    d += '  <path d="M32 32 L64 64 M64 32 L32 64" stroke="#fff4e0" stroke-width="11" stroke-linecap="round"/>\n'
    d += '  <path d="M26 34 Q48 14 70 34" fill="none" stroke="#ffffff" stroke-opacity="0.3" stroke-width="5" stroke-linecap="round"/>\n'
    write("Panel/CloseButton.svg", d, 100, 100, "The close button: a round ruby plate with a gold rim and a white cross.")

    # ---------- slider ----------
    d = '  <defs>\n' + lin("groove", "#120c26", "#2a2052") + '  </defs>\n'
    d += '  <rect x="3" y="3" width="554" height="34" rx="17" fill="url(#groove)" stroke="#b7741a" stroke-width="4"/>\n'
    write("Panel/SliderTrack.svg", d, 560, 40, "A slider's groove: a dark inset channel with a gold edge.")
    d = '  <defs>\n' + lin("fill", "#ffe27a", "#f5a623", "#c86a10") + '  </defs>\n'
    d += '  <rect x="3" y="3" width="554" height="34" rx="17" fill="url(#fill)"/>\n  <rect x="14" y="8" width="532" height="8" rx="4" fill="#ffffff" fill-opacity="0.35"/>\n'
    write("Panel/SliderFill.svg", d, 560, 40, "A slider's filled part: a glowing amber bar.")
    d = '  <defs>\n    <radialGradient id="knob" cx="0.4" cy="0.35" r="0.7">\n      <stop offset="0" stop-color="#fff6d0"/>\n      <stop offset="0.6" stop-color="#f5b83d"/>\n      <stop offset="1" stop-color="#a8620f"/>\n    </radialGradient>\n  </defs>\n'
    d += '  <circle cx="40" cy="43" r="32" fill="#1b0f05" fill-opacity="0.4"/>\n  <circle cx="40" cy="40" r="32" fill="url(#knob)" stroke="#6b3a08" stroke-width="5"/>\n  <circle cx="40" cy="40" r="10" fill="#6b3a08" fill-opacity="0.5"/>\n'
    write("Panel/SliderHandle.svg", d, 80, 80, "A slider's knob: a gold bead.")

    # ---------- small icons ----------
    d = '  <defs>\n' + lin("g", "#fff0b0", "#f0b53c", "#a4630f") + '  </defs>\n'
    d += '  <path d="M28 70 L28 30 L70 20 L70 60" fill="none" stroke="url(#g)" stroke-width="8" stroke-linejoin="round"/>\n'
    d += '  <ellipse cx="20" cy="72" rx="14" ry="11" fill="url(#g)" stroke="#6b3a08" stroke-width="3"/>\n  <ellipse cx="62" cy="62" rx="14" ry="11" fill="url(#g)" stroke="#6b3a08" stroke-width="3"/>\n'
    write("Panel/IconMusic.svg", d, 90, 90, "The music row's icon: a gold double note.")
    d = '  <defs>\n' + lin("g", "#fff0b0", "#f0b53c", "#a4630f") + '  </defs>\n'
    d += '  <path d="M12 34 L30 34 L52 14 L52 76 L30 56 L12 56 Z" fill="url(#g)" stroke="#6b3a08" stroke-width="4" stroke-linejoin="round"/>\n'
    d += '  <path d="M62 30 Q74 45 62 60 M70 20 Q90 45 70 70" fill="none" stroke="#ffe08a" stroke-width="6" stroke-linecap="round"/>\n'
    write("Panel/IconSound.svg", d, 90, 90, "The effects row's icon: a gold speaker with two sound waves.")
    d = '  <defs>\n' + lin("g", "#ffffff", "#e6f7dc") + '  </defs>\n'
    d += '  <rect x="8" y="18" width="56" height="44" rx="10" fill="url(#g)" stroke="#1d4f21" stroke-width="4"/>\n  <path d="M64 34 L82 22 L82 58 L64 46 Z" fill="url(#g)" stroke="#1d4f21" stroke-width="4" stroke-linejoin="round"/>\n  <path d="M28 30 L46 40 L28 50 Z" fill="#3fa54a"/>\n'
    write("Panel/IconVideo.svg", d, 90, 80, "The video mark on the video buttons: a white camera with a green play sign.")
    d = '  <defs>\n' + lin("g", "#c8f0ff", "#4aa8e0", "#1d5f8c") + '  </defs>\n'
    d += '  <circle cx="40" cy="40" r="32" fill="url(#g)" stroke="#0f2f4a" stroke-width="5"/>\n  <path d="M40 20 L40 42 L54 50" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>\n'
    write("Panel/IconCounter.svg", d, 80, 80, "The unit popup's counter row icon: a blue dial.")

    # ---------- result ribbons ----------
    def ribbon(name, c0, c1, c2, t0, t1, comment):
        d = '  <defs>\n' + lin("cloth", c0, c1, c2) + lin("tail", c1, t1) + RIM + '  </defs>\n'
        d += '  <path d="M14 70 L110 58 L110 170 L14 182 L52 126 Z" fill="url(#tail)" stroke="#1a0a10" stroke-width="5" stroke-linejoin="round"/>\n'
        d += '  <path d="M706 70 L610 58 L610 170 L706 182 L668 126 Z" fill="url(#tail)" stroke="#1a0a10" stroke-width="5" stroke-linejoin="round"/>\n'
        d += '  <path d="M80 34 Q360 0 640 34 L640 168 Q360 134 80 168 Z" fill="url(#cloth)" stroke="url(#rim)" stroke-width="10" stroke-linejoin="round"/>\n'
        d += '  <path d="M104 54 Q360 22 616 54" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="5" stroke-linecap="round"/>\n'
        write(f"Result/{name}.svg", d, 720, 200, comment)
    ribbon("Victory", "#ffd35a", "#e08a1a", "#a8520c", "#e08a1a", "#7a3a06", "The victory ribbon: a gold cloth with folded tails; the word sits on it.")
    ribbon("Defeat", "#8a93ad", "#545c7a", "#333a52", "#545c7a", "#1f2336", "The defeat ribbon: a slate cloth with folded tails; the word sits on it.")

    # score row plate
    d = '  <rect x="4" y="4" width="712" height="92" rx="26" fill="#140e2c" fill-opacity="0.6" stroke="#ffe08a" stroke-opacity="0.35" stroke-width="3"/>\n'
    write("Panel/Row.svg", d, 720, 100, "A row plate of the result panel: a dark inset strip with a faint gold edge.")
    d = '  <rect x="4" y="4" width="712" height="312" rx="30" fill="#140e2c" fill-opacity="0.6" stroke="#ffe08a" stroke-opacity="0.35" stroke-width="3"/>\n'
    write("Panel/TextWell.svg", d, 720, 320, "The well behind a popup's description text: a dark inset field with a faint gold edge.")
    # relic icon frame (large)
    d = '  <defs>\n    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">\n      <stop offset="0" stop-color="#ffd77a" stop-opacity="0.55"/>\n      <stop offset="1" stop-color="#ff9f4a" stop-opacity="0"/>\n    </radialGradient>\n' + RIM + '  </defs>\n'
    d += '  <circle cx="170" cy="170" r="166" fill="url(#glow)"/>\n  <circle cx="170" cy="170" r="132" fill="#1d1640" stroke="url(#rim)" stroke-width="8"/>\n'
    write("Panel/Halo.svg", d, 340, 340, "The glow and gold ring behind a large picture (relic, unit).")


def draw_shop_cards():

    # Rank card backgrounds, 230 x 250: rank 0 slate, 1 jade, 2 azure, 3 violet, 4 gold.
    ranks = [
        ("#9aa6c2", "#5d6988", "#353e58", "#d9e0f0", "#59627c", "slate"),
        ("#6fd08a", "#2f9a56", "#1a5a33", "#d8ffe0", "#1f6a3a", "jade"),
        ("#6cb4ff", "#2f74d0", "#163c7a", "#d8ecff", "#1c4a8c", "azure"),
        ("#c48cff", "#8a4fd6", "#4a2386", "#f0dcff", "#5a2a96", "violet"),
        ("#ffd86a", "#f29a1c", "#a8520c", "#fff3c0", "#9a4f08", "gold"),
    ]
    for i, (c0, c1, c2, r0, r1, name) in enumerate(ranks):
        d = '  <defs>\n' + lin("face", c0, c1, c2) + f'''    <linearGradient id="edge" x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stop-color="{r0}"/>
          <stop offset="1" stop-color="{r1}"/>
        </linearGradient>
        <radialGradient id="window" cx="0.5" cy="0.4" r="0.65">
          <stop offset="0" stop-color="#3a2f6e"/>
          <stop offset="1" stop-color="#15102c"/>
        </radialGradient>
      </defs>
    '''
        d += '  <rect x="8" y="14" width="218" height="232" rx="28" fill="#0c0818" fill-opacity="0.5"/>\n'
        d += '  <rect x="6" y="6" width="218" height="232" rx="28" fill="url(#face)" stroke="url(#edge)" stroke-width="8"/>\n'
        d += '  <rect x="20" y="20" width="190" height="150" rx="18" fill="url(#window)" stroke="#0c0818" stroke-opacity="0.5" stroke-width="4"/>\n'
        d += '  <rect x="18" y="178" width="194" height="50" rx="16" fill="#0c0818" fill-opacity="0.42"/>\n'
        d += f'  <path d="M30 28 Q115 16 200 28" fill="none" stroke="#ffffff" stroke-opacity="0.22" stroke-width="5" stroke-linecap="round"/>\n'
        # rank pips along the top edge: rank + 1 gems
        n = i + 1
        for k in range(n):
            x = 115 + (k - (n - 1) / 2) * 22
            d += f'  <path d="M{x:.1f} 0 L{x+9:.1f} 10 L{x:.1f} 20 L{x-9:.1f} 10 Z" fill="{c1}" stroke="#fff8e0" stroke-width="3"/>\n'
        write(f"Game/Shop-{i}.svg", d, 230, 250, f"The background of a shop offer of rank {i}: a {name} card with a dark window for the unit's picture, a dark strip for its attack and price, and {n} gem(s) on the top edge.")


def draw_top_bar():

    d = '  <defs>\n' + lin("bar", "#3a2d6e", "#281f52", "#1b1530") + RIM + '  </defs>\n'
    d += '  <rect width="1080" height="200" fill="url(#bar)"/>\n'
    d += '  <rect x="0" y="188" width="1080" height="8" fill="url(#rim)"/>\n  <rect x="0" y="196" width="1080" height="4" fill="#0c0818" fill-opacity="0.6"/>\n'
    d += '  <path d="M0 100 L1080 100" stroke="#ffffff" stroke-opacity="0.06" stroke-width="2"/>\n'
    for x in (40, 1040):
        d += f'  <path d="M{x} 178 L{x+10} 188 L{x} 198 L{x-10} 188 Z" fill="#ffe08a" stroke="#6b3a08" stroke-width="3"/>\n'
    write("Top/TopBarBg.svg", d, 1080, 200, "The top bar's background: a deep violet band with a gold lower edge and two gold studs.")

    d = '  <rect x="4" y="4" width="202" height="72" rx="36" fill="#120c26" fill-opacity="0.75" stroke="#ffe08a" stroke-opacity="0.55" stroke-width="4"/>\n'
    write("Top/Plate.svg", d, 210, 80, "A plate of the top bar (link count, coins): a dark pill with a gold edge.")
    d = '  <rect x="3" y="3" width="714" height="90" rx="20" fill="#120c26" fill-opacity="0.6" stroke="#ffe08a" stroke-opacity="0.35" stroke-width="3"/>\n'
    write("Top/StripBg.svg", d, 720, 96, "The well of the owned-relic strip: a dark inset band with a faint gold edge.")

    d = '  <defs>\n' + lin("g", "#e8f4ff", "#9fc4e8", "#5a7fa8") + '  </defs>\n'
    d += '  <rect x="6" y="22" width="34" height="20" rx="10" fill="none" stroke="#1b2a40" stroke-width="12" transform="rotate(-35 23 32)"/>\n'
    d += '  <rect x="6" y="22" width="34" height="20" rx="10" fill="none" stroke="url(#g)" stroke-width="7" transform="rotate(-35 23 32)"/>\n'
    d += '  <rect x="24" y="22" width="34" height="20" rx="10" fill="none" stroke="#1b2a40" stroke-width="12" transform="rotate(-35 41 32)"/>\n'
    d += '  <rect x="24" y="22" width="34" height="20" rx="10" fill="none" stroke="url(#g)" stroke-width="7" transform="rotate(-35 41 32)"/>\n'
    write("Top/LinkIcon.svg", d, 64, 64, "The link count's icon: two silver chain links.")

    # gear
    teeth = 8; R = 46; r = 36; cx = cy = 55
    pts = []
    for k in range(teeth * 2):
        a0 = (k / (teeth * 2)) * 2 * math.pi
        a1 = ((k + 1) / (teeth * 2)) * 2 * math.pi
        rad = R if k % 2 == 0 else r
        for a in (a0 + 0.06, a1 - 0.06):
            pts.append(f"{cx + rad * math.cos(a):.1f},{cy + rad * math.sin(a):.1f}")
    d = '  <defs>\n' + lin("g", "#fff0b0", "#f0b53c", "#a4630f") + '  </defs>\n'
    d += '  <circle cx="56" cy="60" r="50" fill="#0c0818" fill-opacity="0.45"/>\n'
    d += '  <circle cx="55" cy="55" r="52" fill="#2f2560" stroke="#ffe08a" stroke-width="5"/>\n'
    d += f'  <polygon points="{" ".join(pts)}" fill="url(#g)" stroke="#6b3a08" stroke-width="4" stroke-linejoin="round"/>\n'
    d += '  <circle cx="55" cy="55" r="15" fill="#2f2560" stroke="#6b3a08" stroke-width="4"/>\n'
    write("Top/SetupButton.svg", d, 110, 110, "The settings button: a gold gear on a round violet plate.")

    d = '  <circle cx="22" cy="22" r="19" fill="#1b0f05" fill-opacity="0.85" stroke="#ffe08a" stroke-width="3"/>\n'
    write("Top/CountDot.svg", d, 44, 44, "The dot behind a faction badge's count.")
    d = '  <rect x="4" y="4" width="92" height="92" rx="18" fill="#120c26" stroke="#ffe08a" stroke-opacity="0.6" stroke-width="4"/>\n  <path d="M50 30 L60 50 L50 70 L40 50 Z" fill="#ffe08a" fill-opacity="0.35"/>\n'
    write("Top/RelicSlot.svg", d, 100, 100, "A relic icon before its picture has loaded: a dark tile with a faint gold gem.")


def plate(rel, text, comment, c0="#a33b5a", c1="#561530"):
    d = '  <defs>\n' + lin("cloth", c0, c1) + RIM + '  </defs>\n'
    d += '  <path d="M40 14 L440 14 L470 65 L440 116 L40 116 L10 65 Z" fill="url(#cloth)" stroke="url(#rim)" stroke-width="8" stroke-linejoin="round"/>\n'
    d += (f'  <text x="240" y="90" font-family="Noto Serif CJK SC" font-weight="bold" font-size="70" text-anchor="middle" '
          f'fill="#ffe9a8" stroke="#3a0c1e" stroke-width="6" paint-order="stroke" letter-spacing="4">{text}</text>\n')
    write(rel, d, 480, 130, comment)


PARTS = {"Shadow": (220, 50), "Body": (200, 170), "Head": (180, 160), "ArmL": (80, 140), "ArmR": (130, 170)}
# (name, pos relative to parent centre, pivot, rotation, parent)
LAYOUT = [("Shadow", (0, -128), (0.5, 0.5), 0, None), ("Body", (0, -40), (0.5, 0.5), 0, None),
          ("ArmL", (-78, 62), (0.5, 0.93), -14, "Body"), ("Head", (0, 104), (0.5, 0.5), 0, "Body"),
          ("ArmR", (82, 62), (0.38, 0.94), 14, "Body")]

def part_inner(path, prefix):
    """The defs and the drawing of a part's SVG, with every id prefixed so that parts can share a file."""
    t = open(path).read()
    t = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', t)
    t = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{prefix}{m.group(1)})', t)
    defs = re.search(r"<defs>(.*?)</defs>", t, re.S)
    body = re.sub(r"<defs>.*?</defs>", "", t, flags=re.S)
    body = re.sub(r"<svg[^>]*>|</svg>|<!--.*?-->", "", body, flags=re.S).strip()
    return (defs.group(1) if defs else ""), body

def figure(folder, cx, cy, scale):
    """The parts of an avatar placed as its template places them (engine y up, SVG y down)."""
    defs, out = "", []
    centres = {}
    for name, (x, y), (px, py), rot, parent in LAYOUT:
        w, h = PARTS[name]
        bx, by = centres.get(parent, (0, 0))
        ex, ey = bx + x, by + y  # pivot point, engine coords relative to the avatar centre
        if name == "Body":
            centres["Body"] = (ex, ey)
        d, b = part_inner(os.path.join(ROOT, "Character", folder, name + ".svg"), f"{folder}{name}_")
        defs += d
        out.append(f'<g transform="translate({ex:.1f} {-ey:.1f}) rotate({-rot}) translate({-px*w:.1f} {-(1-py)*h:.1f})">{b}</g>')
    return defs, f'<g transform="translate({cx} {cy}) scale({scale})">' + "".join(out) + "</g>"


# Level 1 to 10 and every endless level (11): the enemy's name, as the intro and the card show it.
MONSTER_NAMES = {1: "史莱姆", 2: "哥布林", 3: "铁背狼", 4: "骷髅剑士", 5: "古树妖", 6: "石魔像",
                 7: "火焰小鬼", 8: "幽魂", 9: "赤鬼", 10: "紫晶龙", 11: "暗影领主"}


def draw_characters():
    for n, name in MONSTER_NAMES.items():
        d, g = figure(f"Monster{n}", 180, 262, 1.5)
        body = ('  <defs>\n    <clipPath id="clip"><circle cx="180" cy="180" r="162"/></clipPath>\n'
                + medallion("#4a3a86", "#1b1530") + f"    {d}\n  </defs>\n"
                '  <circle cx="180" cy="180" r="172" fill="url(#bg)" stroke="url(#rim)" stroke-width="10"/>\n'
                f'  <g clip-path="url(#clip)">{g}</g>\n'
                '  <circle cx="180" cy="180" r="160" fill="none" stroke="#ffffff" stroke-opacity="0.12" stroke-width="4"/>\n')
        endless = " and every endless level" if n == 11 else ""
        write(f"Character/{n}.svg", body, 360, 360, f"The enemy of level {n}{endless}, {name}: its avatar as a bust in a gold-rimmed medallion.")
        plate(f"Character/Monster/{n}.svg", name, f"The name of the enemy of level {n}{endless}, {name}, on a plum plate with a gold rim.")
    plate("Character/Name.svg", "少年勇者", "The hero's name, 少年勇者, on a violet plate with a gold rim.", "#6a5ac8", "#2f2560")


def medallion(bg0, bg1):
    return f'''    <radialGradient id="bg" cx="0.5" cy="0.42" r="0.6">
      <stop offset="0" stop-color="{bg0}"/>
      <stop offset="1" stop-color="{bg1}"/>
    </radialGradient>
''' + RIM


def main():
    global ROOT
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    ROOT = os.path.join(content, "Res", "Sprite")
    draw_panels()
    draw_shop_cards()
    draw_top_bar()
    draw_characters()


if __name__ == "__main__":
    main()
