#!/usr/bin/env python3
"""Draws the unit pictures and the faction icons of the board as SVG sources.

    python3 tools/art/units.py [content-dir]

Writes content/Res/Sprite/Unit/{faction}/{id}.svg (41 units) and
content/Res/Sprite/Game/Faction-{n}.svg (5 factions); the content build renders them. Each unit is
an item drawn over a disc in its faction's colours, rimmed in the colour of its shop rank, so the
faction reads from the disc and the quality from the rim at phone size. Rerunning gives the same
files.
"""
import os
import sys

# Faction number -> (name, light, mid, dark) of the disc.
FACTIONS = {
    1: ("MysticRelics", "#b487e6", "#6a3a9e", "#2a1145"),
    2: ("Rangers", "#7fd08a", "#2f7d48", "#12351f"),
    3: ("Outlanders", "#f09060", "#a8431f", "#45170a"),
    4: ("MachinaSect", "#6fd6cf", "#1f7f86", "#0b3538"),
    5: ("DivineArms", "#8fb8ff", "#2d5fb0", "#10264f"),
}
# Shop rank -> rim colours (light, dark).
RANKS = {
    0: ("#efe3c8", "#8d7a5a"),
    1: ("#b9f59a", "#3f8f2a"),
    2: ("#9fd6ff", "#2a6cc4"),
    3: ("#e8b6ff", "#8a3ec4"),
    4: ("#ffe27a", "#c0700c"),
}

INK = "#24160a"

# Shared materials; every id gets the unit's prefix so sheets of many units do not collide.
MATERIALS = {
    "steel": ("linear", ["#f4f8fc", "#b6c2ce", "#6b7886"]),
    "gold": ("linear", ["#fff3b0", "#f2bb36", "#a0600c"]),
    "wood": ("linear", ["#c88a4c", "#8a5526", "#4e2c10"]),
    "bone": ("linear", ["#fffbea", "#e6d9b0", "#a89468"]),
    "red": ("linear", ["#ff8a7a", "#d62d2d", "#7a1010"]),
    "jade": ("linear", ["#c8ffe0", "#4fc98a", "#1d6e48"]),
    "ice": ("linear", ["#ffffff", "#9fe4ff", "#3a8cc8"]),
    "flame": ("linear", ["#fff6a0", "#ffa21e", "#d63a10"]),
    "bronze": ("linear", ["#f2c98a", "#b0793a", "#5e3a16"]),
    "dark": ("linear", ["#6a6470", "#3a3440", "#17141c"]),
    "pink": ("linear", ["#ffd6de", "#f59ab0", "#b85a72"]),
    "violet": ("linear", ["#f0d0ff", "#b070e8", "#5a2a90"]),
}


def defs(p, faction, rank):
    _, light, mid, dark = FACTIONS[faction]
    rl, rd = RANKS[rank]
    out = [
        f'<radialGradient id="{p}disc" cx="0.4" cy="0.32" r="0.78">'
        f'<stop offset="0" stop-color="{light}"/><stop offset="0.55" stop-color="{mid}"/>'
        f'<stop offset="1" stop-color="{dark}"/></radialGradient>',
        f'<linearGradient id="{p}rim" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{rl}"/><stop offset="1" stop-color="{rd}"/></linearGradient>',
    ]
    for name, (_, stops) in MATERIALS.items():
        s = "".join(f'<stop offset="{i / (len(stops) - 1):.2f}" stop-color="{c}"/>' for i, c in enumerate(stops))
        out.append(f'<linearGradient id="{p}{name}" x1="0" y1="0" x2="1" y2="1">{s}</linearGradient>')
    return "<defs>" + "".join(out) + "</defs>"


def disc(p):
    return (
        f'<circle cx="80" cy="84" r="74" fill="#000" fill-opacity="0.35"/>'
        f'<circle cx="80" cy="80" r="72" fill="url(#{p}disc)" stroke="url(#{p}rim)" stroke-width="8"/>'
        f'<circle cx="80" cy="80" r="62" fill="none" stroke="#ffffff" stroke-opacity="0.16" stroke-width="3"/>'
        f'<path d="M34 52 A52 52 0 0 1 86 26" fill="none" stroke="#ffffff" stroke-opacity="0.28" '
        f'stroke-width="6" stroke-linecap="round"/>'
    )


def M(p, name):
    return f"url(#{p}{name})"


def S(w=4):
    return f'stroke="{INK}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


# ---- the items, each drawn in a 160 x 160 box around (80, 80) ----

def oracle_disc(p):
    # A bagua disc: an octagon of trigrams around a yin-yang.
    import math
    pts = " ".join(f"{80 + 50 * math.cos(math.radians(22.5 + 45 * i)):.1f},{80 + 50 * math.sin(math.radians(22.5 + 45 * i)):.1f}" for i in range(8))
    bars = []
    for i in range(8):
        a = 45 * i
        for k, r in enumerate((30, 37, 44)):
            broken = (i + k) % 3 == 0
            if broken:
                bars.append(f'<g transform="rotate({a} 80 80)"><rect x="{71}" y="{80 - r - 2}" width="6" height="4" fill="{INK}"/><rect x="{83}" y="{80 - r - 2}" width="6" height="4" fill="{INK}"/></g>')
            else:
                bars.append(f'<g transform="rotate({a} 80 80)"><rect x="71" y="{80 - r - 2}" width="18" height="4" fill="{INK}"/></g>')
    return (f'<polygon points="{pts}" fill="{M(p, "gold")}" {S(5)}/>' + "".join(bars) +
            f'<circle cx="80" cy="80" r="20" fill="#fff" {S(4)}/>'
            f'<path d="M80 60 A20 20 0 0 1 80 100 A10 10 0 0 1 80 80 A10 10 0 0 0 80 60 Z" fill="{INK}"/>'
            f'<circle cx="80" cy="70" r="3.5" fill="{INK}"/><circle cx="80" cy="90" r="3.5" fill="#fff"/>')


def goldhog(p):
    return (f'<ellipse cx="80" cy="88" rx="46" ry="36" fill="{M(p, "gold")}" {S(5)}/>'
            f'<path d="M48 62 L44 40 L62 54 Z" fill="{M(p, "gold")}" {S(4)}/>'
            f'<path d="M100 56 L110 38 L114 60 Z" fill="{M(p, "gold")}" {S(4)}/>'
            f'<ellipse cx="116" cy="92" rx="14" ry="11" fill="#f7c95a" {S(4)}/>'
            f'<circle cx="112" cy="92" r="2.8" fill="{INK}"/><circle cx="120" cy="92" r="2.8" fill="{INK}"/>'
            f'<circle cx="98" cy="74" r="4.5" fill="{INK}"/>'
            f'<rect x="58" y="116" width="12" height="16" rx="4" fill="#c8901c" {S(4)}/>'
            f'<rect x="92" y="116" width="12" height="16" rx="4" fill="#c8901c" {S(4)}/>'
            f'<rect x="66" y="52" width="22" height="6" rx="3" fill="{INK}"/>'
            f'<path d="M34 84 Q24 80 28 70" fill="none" {S(4)}/>'
            f'<path d="M60 70 Q70 62 84 64" fill="none" stroke="#fff8d0" stroke-width="5" stroke-linecap="round" opacity="0.8"/>')


def chest(p, trim, scale, gems):
    w, h = 44 * scale, 30 * scale
    x0, x1 = 80 - w, 80 + w
    yb = 80 + h
    ym = 80 - h * 0.05
    lid = f'M{x0} {ym} L{x0} {ym - h * 0.55} Q80 {ym - h * 1.45} {x1} {ym - h * 0.55} L{x1} {ym} Z'
    out = (f'<rect x="{x0}" y="{ym}" width="{2 * w}" height="{yb - ym}" rx="6" fill="{M(p, "wood")}" {S(5)}/>'
           f'<path d="{lid}" fill="{M(p, "wood")}" {S(5)}/>'
           f'<rect x="{x0}" y="{ym - 5}" width="{2 * w}" height="10" fill="{M(p, trim)}" {S(4)}/>'
           f'<rect x="{x0 + 12}" y="{ym - h * 0.9}" width="10" height="{yb - ym + h * 0.9}" fill="{M(p, trim)}" {S(3)}/>'
           f'<rect x="{x1 - 22}" y="{ym - h * 0.9}" width="10" height="{yb - ym + h * 0.9}" fill="{M(p, trim)}" {S(3)}/>'
           f'<rect x="70" y="{ym - 6}" width="20" height="22" rx="4" fill="{M(p, "gold")}" {S(4)}/>'
           f'<circle cx="80" cy="{ym + 4}" r="3" fill="{INK}"/>')
    for (gx, gy, c) in gems:
        out += f'<path d="M{gx} {gy - 8} L{gx + 7} {gy} L{gx} {gy + 8} L{gx - 7} {gy} Z" fill="{c}" {S(3)}/>'
    return out


def tiny_chest(p):
    return chest(p, "bronze", 0.8, [])


def treasure_chest(p):
    return chest(p, "steel", 1.0, [(80, 102, "#6fe0ff")])


def grand_chest(p):
    return (f'<path d="M40 54 L50 40 L58 52 Z M120 54 L110 40 L102 52 Z" fill="#fff3b0" opacity="0.9"/>' +
            chest(p, "gold", 1.2, [(60, 104, "#ff5a6a"), (80, 110, "#6fe0ff"), (100, 104, "#7aff8a")]))


def throwing_knife(p):
    return (f'<g transform="rotate(-35 80 80)">'
            f'<path d="M80 18 L92 64 L80 74 L68 64 Z" fill="{M(p, "steel")}" {S(5)}/>'
            f'<path d="M80 22 L80 70" stroke="#7d8894" stroke-width="2"/>'
            f'<rect x="74" y="74" width="12" height="44" rx="5" fill="{M(p, "red")}" {S(4)}/>'
            f'<circle cx="80" cy="128" r="9" fill="none" {S(5)}/></g>'
            f'<g transform="rotate(25 80 80) translate(30 10)">'
            f'<path d="M80 40 L88 70 L80 76 L72 70 Z" fill="{M(p, "steel")}" {S(4)}/>'
            f'<rect x="76" y="76" width="8" height="26" rx="3" fill="{M(p, "red")}" {S(3)}/></g>')


def sword(p, blade_len, blade_w, guard_w, grip, tip="point", mat="steel", grip_mat="red", angle=-45):
    top = 80 - blade_len * 0.6
    base = top + blade_len
    w = blade_w / 2
    if tip == "point":
        blade = f'M80 {top} L{80 + w} {top + w * 2.2} L{80 + w} {base} L{80 - w} {base} L{80 - w} {top + w * 2.2} Z'
    else:
        blade = f'M{80 - w} {top + 6} Q80 {top - 6} {80 + w} {top} L{80 + w} {base} L{80 - w} {base} Z'
    return (f'<g transform="rotate({angle} 80 80)">'
            f'<path d="{blade}" fill="{M(p, mat)}" {S(5)}/>'
            f'<path d="M80 {top + 8} L80 {base - 4}" stroke="#ffffff" stroke-opacity="0.7" stroke-width="2.5"/>'
            f'<rect x="{80 - guard_w / 2}" y="{base - 2}" width="{guard_w}" height="10" rx="4" fill="{M(p, "gold")}" {S(4)}/>'
            f'<rect x="74" y="{base + 8}" width="12" height="{grip}" rx="4" fill="{M(p, grip_mat)}" {S(4)}/>'
            f'<circle cx="80" cy="{base + 12 + grip}" r="7" fill="{M(p, "gold")}" {S(4)}/></g>')


def dagger(p):
    return sword(p, 70, 20, 48, 24)


def ground_spikes(p):
    out = f'<path d="M26 120 Q80 106 134 120 L134 130 Q80 122 26 130 Z" fill="{M(p, "wood")}" {S(4)}/>'
    for x, h in ((40, 44), (62, 70), (84, 84), (106, 62), (124, 40)):
        out += f'<path d="M{x - 10} 122 L{x} {122 - h} L{x + 10} 122 Z" fill="{M(p, "steel")}" {S(4)}/>'
    return out


def soft_whip(p):
    return (f'<rect x="30" y="92" width="14" height="42" rx="5" transform="rotate(-30 37 113)" fill="{M(p, "wood")}" {S(4)}/>'
            f'<path d="M44 98 C70 70 120 110 124 76 C128 46 84 36 70 56 C58 74 92 90 110 60" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M44 98 C70 70 120 110 124 76 C128 46 84 36 70 56 C58 74 92 90 110 60" fill="none" stroke="#d89a5a" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M110 60 L122 40" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')


def hooked_sickle(p):
    return (f'<g transform="rotate(-20 80 80)"><rect x="74" y="58" width="12" height="80" rx="5" fill="{M(p, "wood")}" {S(4)}/>'
            f'<path d="M80 60 C40 56 30 24 62 16 C52 30 60 46 86 48 Z" fill="{M(p, "steel")}" {S(5)}/>'
            f'<path d="M80 60 L96 40 L104 48 Z" fill="{M(p, "steel")}" {S(4)}/>'
            f'<rect x="70" y="56" width="20" height="10" rx="3" fill="{M(p, "gold")}" {S(3)}/></g>')


def iron_fan(p):
    import math
    out = ""
    for i in range(9):
        a = -60 + i * 15
        out += f'<g transform="rotate({a} 80 120)"><path d="M76 120 L72 40 Q80 34 88 40 L84 120 Z" fill="{M(p, "steel") if i % 2 else M(p, "dark")}" {S(3)}/></g>'
    out += f'<path d="M22 82 A66 66 0 0 1 138 82" fill="none" stroke="{M(p, "gold")}" stroke-width="8"/>'
    out += f'<circle cx="80" cy="120" r="9" fill="{M(p, "gold")}" {S(4)}/>'
    return out


def crossbow(p):
    return (f'<path d="M26 70 Q80 30 134 70" fill="none" stroke="{INK}" stroke-width="14" stroke-linecap="round"/>'
            f'<path d="M26 70 Q80 30 134 70" fill="none" stroke="{M(p, "wood")}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M28 72 L80 92 L132 72" fill="none" stroke="#f0f0f0" stroke-width="2.5"/>'
            f'<rect x="72" y="42" width="16" height="94" rx="5" fill="{M(p, "wood")}" {S(4)}/>'
            f'<path d="M80 22 L88 40 L72 40 Z" fill="{M(p, "steel")}" {S(4)}/>'
            f'<rect x="78" y="38" width="4" height="58" fill="#e8e8e8"/>'
            f'<rect x="66" y="88" width="28" height="10" rx="3" fill="{M(p, "steel")}" {S(3)}/>')


def butterfly_knife(p):
    return (f'<g transform="rotate(-40 80 80)">'
            f'<path d="M80 16 Q94 34 90 70 L70 70 Q72 40 80 16 Z" fill="{M(p, "steel")}" {S(5)}/>'
            f'<rect x="64" y="70" width="14" height="56" rx="5" fill="{M(p, "pink")}" {S(4)}/>'
            f'<rect x="82" y="70" width="14" height="56" rx="5" fill="{M(p, "pink")}" {S(4)}/>'
            f'<circle cx="71" cy="82" r="3" fill="{INK}"/><circle cx="89" cy="82" r="3" fill="{INK}"/></g>'
            f'<path d="M108 36 q10 -10 18 0 q-8 10 -18 0 Z M108 36 q-4 14 6 18" fill="#ffc0e0" {S(3)}/>')


def meteor_hammer(p):
    return (f'<path d="M36 44 Q70 70 56 96 Q48 112 70 118" fill="none" stroke="{INK}" stroke-width="8" stroke-dasharray="8 5" stroke-linecap="round"/>'
            f'<path d="M36 44 Q70 70 56 96 Q48 112 70 118" fill="none" stroke="#c0c8d0" stroke-width="4" stroke-dasharray="8 5" stroke-linecap="round"/>'
            f'<circle cx="100" cy="100" r="30" fill="{M(p, "dark")}" {S(5)}/>'
            + "".join(f'<g transform="rotate({a} 100 100)"><path d="M94 70 L100 56 L106 70 Z" fill="{M(p, "steel")}" {S(3)}/></g>' for a in range(0, 360, 45)) +
            f'<circle cx="90" cy="90" r="8" fill="#ffffff" opacity="0.35"/>'
            f'<circle cx="34" cy="42" r="10" fill="{M(p, "gold")}" {S(4)}/>')


def scimitar(p):
    return (f'<g transform="rotate(-30 80 80)">'
            f'<path d="M74 112 L74 40 Q74 18 96 14 Q84 34 88 60 Q92 92 86 112 Z" fill="{M(p, "steel")}" {S(5)}/>'
            f'<rect x="60" y="110" width="40" height="10" rx="4" fill="{M(p, "gold")}" {S(4)}/>'
            f'<rect x="74" y="120" width="12" height="22" rx="4" fill="{M(p, "wood")}" {S(4)}/></g>')


def axe(p, angle, flip):
    sx = -1 if flip else 1
    return (f'<g transform="rotate({angle} 80 80) translate(80 0) scale({sx} 1) translate(-80 0)">'
            f'<rect x="75" y="28" width="10" height="110" rx="4" fill="{M(p, "wood")}" {S(4)}/>'
            f'<path d="M84 34 Q120 26 124 60 Q108 56 84 66 Z" fill="{M(p, "steel")}" {S(5)}/></g>')


def twin_axes(p):
    return axe(p, -28, False) + axe(p, 28, True)


def bone_spear(p):
    return (f'<g transform="rotate(40 80 80)">'
            f'<rect x="75" y="40" width="10" height="104" rx="4" fill="{M(p, "wood")}" {S(4)}/>'
            f'<path d="M80 8 Q96 30 86 52 L74 52 Q64 30 80 8 Z" fill="{M(p, "bone")}" {S(5)}/>'
            f'<path d="M70 56 Q80 48 90 56 Q80 64 70 56 Z" fill="{M(p, "bone")}" {S(3)}/>'
            f'<path d="M85 62 Q100 70 94 86" fill="none" stroke="#e8d8a0" stroke-width="4"/>'
            f'<path d="M74 66 L66 84 M86 66 L94 84" stroke="{INK}" stroke-width="3"/></g>')


def beast_shield(p):
    return (f'<circle cx="80" cy="80" r="52" fill="{M(p, "wood")}" {S(6)}/>'
            f'<circle cx="80" cy="80" r="42" fill="none" stroke="{M(p, "bronze")}" stroke-width="6"/>'
            f'<path d="M56 70 Q80 46 104 70 L98 100 Q80 116 62 100 Z" fill="{M(p, "bone")}" {S(4)}/>'
            f'<path d="M56 66 L48 48 L64 58 M104 66 L112 48 L96 58" fill="{M(p, "bone")}" {S(3)}/>'
            f'<circle cx="70" cy="78" r="5" fill="#e02020"/><circle cx="90" cy="78" r="5" fill="#e02020"/>'
            f'<path d="M70 98 L74 92 L78 98 L82 92 L86 98 L90 92" fill="none" {S(3)}/>')


def totem_altar(p):
    return (f'<rect x="40" y="116" width="80" height="18" rx="4" fill="{M(p, "dark")}" {S(4)}/>'
            f'<rect x="58" y="28" width="44" height="90" rx="6" fill="{M(p, "wood")}" {S(5)}/>'
            f'<path d="M58 40 L40 30 L58 56 Z M102 40 L120 30 L102 56 Z" fill="{M(p, "red")}" {S(3)}/>'
            f'<circle cx="70" cy="52" r="6" fill="#fff" {S(3)}/><circle cx="90" cy="52" r="6" fill="#fff" {S(3)}/>'
            f'<rect x="66" y="66" width="28" height="10" rx="3" fill="{INK}"/>'
            f'<path d="M62 88 L98 88 M62 100 L98 100" stroke="{M(p, "gold")}" stroke-width="5"/>'
            f'<path d="M80 14 Q88 22 80 30 Q72 22 80 14 Z" fill="{M(p, "flame")}" {S(2)}/>')


def war_drum(p):
    return (f'<ellipse cx="80" cy="104" rx="46" ry="14" fill="{M(p, "red")}" {S(4)}/>'
            f'<path d="M34 64 L34 104 Q80 124 126 104 L126 64 Z" fill="{M(p, "red")}" {S(5)}/>'
            f'<ellipse cx="80" cy="64" rx="46" ry="16" fill="#f3e2b8" {S(5)}/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="3.5" fill="{M(p, "gold")}" {S(1.5)}/>' for x, y in ((44, 84), (62, 92), (80, 94), (98, 92), (116, 84))) +
            f'<g transform="rotate(-30 60 40)"><rect x="56" y="14" width="8" height="44" rx="3" fill="{M(p, "wood")}" {S(3)}/><circle cx="60" cy="14" r="8" fill="#f3e2b8" {S(3)}/></g>'
            f'<g transform="rotate(30 100 40)"><rect x="96" y="14" width="8" height="44" rx="3" fill="{M(p, "wood")}" {S(3)}/><circle cx="100" cy="14" r="8" fill="#f3e2b8" {S(3)}/></g>')


def blazing_flame(p):
    return (f'<path d="M80 16 C96 40 124 56 116 96 C112 122 96 136 80 136 C60 136 42 122 42 98 C42 74 58 66 62 46 C72 60 70 70 76 78 C82 60 78 40 80 16 Z" fill="{M(p, "flame")}" {S(5)}/>'
            f'<path d="M80 70 C90 86 104 96 98 114 C94 126 86 130 80 130 C70 130 62 122 62 110 C62 98 72 92 80 70 Z" fill="#fff6b0"/>')


def savage_fang(p):
    return (f'<path d="M40 40 Q80 28 120 40 L112 56 Q80 48 48 56 Z" fill="{M(p, "red")}" {S(4)}/>'
            f'<path d="M52 52 Q44 100 70 136 Q66 96 76 54 Z" fill="{M(p, "bone")}" {S(5)}/>'
            f'<path d="M108 52 Q116 100 90 136 Q94 96 84 54 Z" fill="{M(p, "bone")}" {S(5)}/>'
            f'<path d="M58 64 Q56 90 64 112" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.8"/>'
            f'<path d="M30 90 L44 86 M116 86 L130 90 M34 108 L48 100 M112 100 L126 108" {S(4)}/>')


def demon_mask(p):
    return (f'<path d="M40 52 Q40 24 80 24 Q120 24 120 52 L118 96 Q110 132 80 136 Q50 132 42 96 Z" fill="{M(p, "red")}" {S(5)}/>'
            f'<path d="M46 34 L30 10 L60 28 Z M114 34 L130 10 L100 28 Z" fill="{M(p, "bone")}" {S(4)}/>'
            f'<path d="M52 62 L74 70 L54 80 Z M108 62 L86 70 L106 80 Z" fill="#fff6a0" {S(3)}/>'
            f'<path d="M50 56 L74 64 M110 56 L86 64" {S(5)}/>'
            f'<path d="M58 104 Q80 94 102 104 Q80 126 58 104 Z" fill="{INK}"/>'
            f'<path d="M64 104 L68 116 L72 104 M88 104 L92 116 L96 104" fill="#fff" {S(2)}/>')


def mystic_gourd(p):
    return (f'<circle cx="80" cy="104" r="32" fill="{M(p, "bronze")}" {S(5)}/>'
            f'<circle cx="80" cy="58" r="22" fill="{M(p, "bronze")}" {S(5)}/>'
            f'<rect x="70" y="74" width="20" height="8" fill="{M(p, "red")}" {S(3)}/>'
            f'<rect x="74" y="28" width="12" height="12" rx="3" fill="{M(p, "wood")}" {S(3)}/>'
            f'<path d="M86 32 Q104 20 110 34" fill="none" stroke="#3fae5a" stroke-width="5" stroke-linecap="round"/>'
            f'<circle cx="80" cy="104" r="12" fill="none" stroke="#6fd6cf" stroke-width="4"/>'
            f'<path d="M62 92 Q66 82 76 80" fill="none" stroke="#fff8d0" stroke-width="4" stroke-linecap="round" opacity="0.7"/>')


def fire_lance(p):
    return (f'<g transform="rotate(-30 80 80)">'
            f'<rect x="70" y="20" width="20" height="84" rx="6" fill="{M(p, "bronze")}" {S(5)}/>'
            f'<rect x="66" y="20" width="28" height="10" rx="3" fill="{M(p, "dark")}" {S(3)}/>'
            f'<rect x="66" y="60" width="28" height="8" rx="3" fill="{M(p, "dark")}" {S(3)}/>'
            f'<rect x="74" y="100" width="12" height="42" rx="4" fill="{M(p, "wood")}" {S(4)}/></g>'
            f'<path d="M96 22 C112 10 126 20 120 34 C132 30 136 44 124 48 C110 52 100 40 96 22 Z" fill="{M(p, "flame")}" {S(3)}/>')


def jade_disc(p):
    return (f'<circle cx="80" cy="80" r="50" fill="{M(p, "jade")}" {S(5)}/>'
            f'<circle cx="80" cy="80" r="18" fill="#0b3538" {S(4)}/>'
            + "".join(f'<circle cx="{80 + 34 * __import__("math").cos(__import__("math").radians(a)):.1f}" cy="{80 + 34 * __import__("math").sin(__import__("math").radians(a)):.1f}" r="4" fill="#d8fff0" {S(1.5)}/>' for a in range(0, 360, 30)) +
            f'<path d="M46 58 A40 40 0 0 1 74 38" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>')


def cauldron(p):
    return (f'<path d="M36 62 L124 62 L118 104 Q80 124 42 104 Z" fill="{M(p, "bronze")}" {S(5)}/>'
            f'<rect x="32" y="54" width="96" height="12" rx="4" fill="{M(p, "bronze")}" {S(4)}/>'
            f'<path d="M44 56 L44 36 L58 36 L58 56 M102 56 L102 36 L116 36 L116 56" fill="none" {S(5)}/>'
            f'<path d="M52 110 L46 136 M108 110 L114 136 M80 118 L80 138" {S(7)}/>'
            f'<path d="M56 80 Q64 72 72 80 Q80 88 88 80 Q96 72 104 80" fill="none" stroke="#5e3a16" stroke-width="4"/>'
            f'<path d="M70 40 Q64 28 72 18 M90 40 Q84 28 92 18" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.6"/>')


def spirit_zither(p):
    return (f'<g transform="rotate(-18 80 80)">'
            f'<path d="M22 70 Q80 54 138 70 L138 96 Q80 84 22 96 Z" fill="{M(p, "wood")}" {S(5)}/>'
            + "".join(f'<path d="M30 {74 + i * 4} Q80 {60 + i * 4} 130 {74 + i * 4}" fill="none" stroke="#fff3c0" stroke-width="1.6"/>' for i in range(5)) +
            f'<rect x="112" y="68" width="8" height="24" rx="2" fill="{M(p, "jade")}" {S(2)}/></g>'
            f'<path d="M104 112 q8 -16 16 0 q-8 8 -16 0 Z M56 40 q6 -12 12 0 q-6 6 -12 0 Z" fill="#6fd6cf" {S(2)}/>'
            f'<path d="M112 110 L112 94 L124 90" fill="none" {S(3)}/>')


def iron_umbrella(p):
    return (f'<path d="M24 80 Q80 10 136 80 Q122 72 108 80 Q94 72 80 80 Q66 72 52 80 Q38 72 24 80 Z" fill="{M(p, "steel")}" {S(5)}/>'
            f'<path d="M80 28 L52 80 M80 28 L108 80 M80 28 L80 80" stroke="{INK}" stroke-width="2.5"/>'
            f'<rect x="76" y="78" width="8" height="46" fill="{M(p, "dark")}" {S(3)}/>'
            f'<path d="M80 122 Q80 138 66 136" fill="none" {S(7)}/>'
            f'<path d="M80 122 Q80 138 66 136" fill="none" stroke="{M(p, "bronze")}" stroke-width="3"/>'
            f'<circle cx="80" cy="22" r="6" fill="{M(p, "gold")}" {S(3)}/>')


def pagoda(p):
    out = ""
    for i, (w, y) in enumerate(((30, 40), (40, 64), (50, 90))):
        out += (f'<rect x="{80 - w * 0.6}" y="{y}" width="{w * 1.2}" height="22" fill="{M(p, "red")}" {S(3)}/>'
                f'<path d="M{80 - w} {y + 2} Q80 {y - 14} {80 + w} {y + 2} L{80 + w + 6} {y + 6} L{80 - w - 6} {y + 6} Z" fill="{M(p, "jade")}" {S(4)}/>')
    out += f'<rect x="{80 - 40}" y="112" width="80" height="20" fill="{M(p, "dark")}" {S(4)}/>'
    out += f'<path d="M80 10 L80 30" {S(5)}/><circle cx="80" cy="12" r="5" fill="{M(p, "gold")}" {S(2)}/>'
    out += f'<rect x="74" y="116" width="12" height="16" fill="#ffd76a"/>'
    return out


def dragon_cannon(p):
    return (f'<g transform="rotate(-20 80 80)">'
            f'<path d="M28 70 L116 58 Q132 58 132 76 Q132 94 116 94 L28 88 Z" fill="{M(p, "bronze")}" {S(5)}/>'
            f'<circle cx="128" cy="76" r="10" fill="{INK}"/>'
            f'<path d="M40 68 Q52 52 66 66 Q80 50 94 64" fill="none" stroke="{M(p, "jade")}" stroke-width="5" stroke-linecap="round"/>'
            f'<circle cx="32" cy="79" r="10" fill="{M(p, "gold")}" {S(4)}/></g>'
            f'<circle cx="58" cy="114" r="18" fill="{M(p, "wood")}" {S(5)}/><circle cx="58" cy="114" r="5" fill="{INK}"/>'
            f'<circle cx="100" cy="108" r="16" fill="{M(p, "wood")}" {S(5)}/><circle cx="100" cy="108" r="5" fill="{INK}"/>')


def gear(cx, cy, r, teeth, fill):
    import math
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        rr = r if i % 2 == 0 else r * 0.78
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{fill}" {S(4)}/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.32:.1f}" fill="#0b3538" {S(3)}/>')


def gear_matrix(p):
    return (gear(64, 66, 36, 10, M(p, "bronze")) + gear(108, 100, 28, 8, M(p, "steel")) + gear(56, 118, 20, 7, M(p, "gold")) +
            f'<circle cx="64" cy="66" r="6" fill="#6fd6cf"/><circle cx="108" cy="100" r="5" fill="#6fd6cf"/>')


def flying_claw(p):
    return (f'<path d="M118 18 Q100 50 88 60" fill="none" stroke="{INK}" stroke-width="7"/>'
            f'<path d="M118 18 Q100 50 88 60" fill="none" stroke="#d8c08a" stroke-width="3"/>'
            f'<circle cx="82" cy="70" r="14" fill="{M(p, "steel")}" {S(5)}/>'
            f'<path d="M72 78 Q48 90 52 120 Q60 100 76 92 Z" fill="{M(p, "steel")}" {S(4)}/>'
            f'<path d="M82 84 Q78 112 96 132 Q92 108 92 90 Z" fill="{M(p, "steel")}" {S(4)}/>'
            f'<path d="M94 76 Q120 84 124 112 Q112 96 94 90 Z" fill="{M(p, "steel")}" {S(4)}/>')


def wolfbane(p):
    return (f'<g transform="rotate(-35 80 80)">'
            f'<rect x="74" y="70" width="12" height="70" rx="5" fill="{M(p, "wood")}" {S(4)}/>'
            f'<rect x="62" y="20" width="36" height="58" rx="16" fill="{M(p, "dark")}" {S(5)}/>'
            + "".join(f'<path d="M{x} {y} l{dx} {dy}" {S(5)}/>' for x, y, dx, dy in ((62, 34, -10, -2), (62, 52, -12, 0), (62, 68, -10, 2), (98, 34, 10, -2), (98, 52, 12, 0), (98, 68, 10, 2), (80, 20, 0, -10))) +
            f'<path d="M70 30 L70 66" stroke="#ffffff" stroke-width="3" opacity="0.35"/></g>')


def ring_blade(p):
    return sword(p, 76, 18, 30, 20, tip="sabre", grip_mat="dark", angle=-40) + \
        f'<g transform="rotate(-40 80 80)"><circle cx="80" cy="{80 - 76 * 0.6 + 76 + 40}" r="11" fill="none" stroke="{INK}" stroke-width="7"/><circle cx="80" cy="{80 - 76 * 0.6 + 76 + 40}" r="11" fill="none" stroke="#f2bb36" stroke-width="3"/></g>'


def stormfork(p):
    return (f'<g transform="rotate(30 80 80)">'
            f'<rect x="75" y="56" width="10" height="88" rx="4" fill="{M(p, "wood")}" {S(4)}/>'
            f'<path d="M56 20 L56 50 Q56 62 80 62 Q104 62 104 50 L104 20 L96 30 L96 48 L84 50 L84 14 L80 6 L76 14 L76 50 L64 48 L64 30 Z" fill="{M(p, "steel")}" {S(4)}/></g>'
            f'<path d="M118 34 L104 60 L116 60 L102 88" fill="none" stroke="#fff36a" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M118 34 L104 60 L116 60 L102 88" fill="none" stroke="{INK}" stroke-width="1.5" stroke-linejoin="round"/>')


def sunset_bow(p):
    return (f'<circle cx="96" cy="80" r="22" fill="{M(p, "flame")}" opacity="0.95"/>'
            f'<path d="M52 20 Q110 80 52 140" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="M52 20 Q110 80 52 140" fill="none" stroke="{M(p, "gold")}" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M52 20 L52 140" stroke="#f0f0f0" stroke-width="2.5"/>'
            f'<path d="M40 80 L132 80" {S(4)}/><path d="M132 80 L120 72 L120 88 Z" fill="{M(p, "steel")}" {S(3)}/>'
            f'<path d="M40 80 L32 72 M40 80 L32 88" stroke="#ff6a4a" stroke-width="4" stroke-linecap="round"/>')


def frost_spear(p):
    return (f'<g transform="rotate(40 80 80)">'
            f'<rect x="75" y="52" width="10" height="94" rx="4" fill="{M(p, "dark")}" {S(4)}/>'
            f'<path d="M80 6 L94 36 L86 54 L74 54 L66 36 Z" fill="{M(p, "ice")}" {S(5)}/>'
            f'<path d="M80 10 L80 50" stroke="#ffffff" stroke-width="2.5"/>'
            f'<path d="M70 56 Q80 66 90 56 L86 70 L74 70 Z" fill="#e23a3a" {S(3)}/></g>'
            f'<path d="M36 40 l6 0 M39 37 l0 6 M118 116 l8 0 M122 112 l0 8" stroke="#dff6ff" stroke-width="3" stroke-linecap="round"/>')


def heaven_blade(p):
    return (f'<path d="M40 40 Q80 20 120 40" fill="none" stroke="#fff3b0" stroke-width="4" opacity="0.7"/>' +
            sword(p, 96, 16, 44, 20, angle=-45))


def dragon_slayer(p):
    return (f'<g transform="rotate(-40 80 80)">'
            f'<path d="M66 18 L98 10 L98 96 L66 96 Z" fill="{M(p, "steel")}" {S(5)}/>'
            f'<path d="M72 24 Q86 40 74 56 Q88 70 76 88" fill="none" stroke="{M(p, "gold")}" stroke-width="4"/>'
            f'<rect x="56" y="94" width="52" height="12" rx="4" fill="{M(p, "gold")}" {S(4)}/>'
            f'<rect x="74" y="106" width="14" height="30" rx="5" fill="{M(p, "red")}" {S(4)}/></g>')


def flamehammer(p):
    return (f'<g transform="rotate(-30 80 80)">'
            f'<rect x="74" y="60" width="12" height="84" rx="5" fill="{M(p, "wood")}" {S(4)}/>'
            f'<rect x="42" y="26" width="76" height="40" rx="8" fill="{M(p, "red")}" {S(5)}/>'
            f'<rect x="70" y="22" width="20" height="48" rx="4" fill="{M(p, "gold")}" {S(4)}/></g>'
            f'<path d="M112 24 C120 36 134 40 128 58 C124 68 112 70 106 62 C100 54 110 46 112 24 Z" fill="{M(p, "flame")}" {S(3)}/>'
            f'<path d="M30 60 C36 68 44 70 40 82 C36 88 28 86 26 80 C24 72 30 70 30 60 Z" fill="{M(p, "flame")}" {S(2)}/>')


# id -> (faction, rank, drawing)
UNITS = {
    101: (1, 2, oracle_disc), 102: (1, 0, goldhog), 103: (1, 0, tiny_chest), 104: (1, 1, treasure_chest),
    105: (1, 2, grand_chest),
    201: (2, 0, throwing_knife), 202: (2, 0, dagger), 203: (2, 1, ground_spikes), 204: (2, 1, soft_whip),
    205: (2, 2, hooked_sickle), 206: (2, 2, iron_fan), 207: (2, 3, crossbow), 208: (2, 3, butterfly_knife),
    209: (2, 4, meteor_hammer),
    301: (3, 0, scimitar), 302: (3, 0, twin_axes), 303: (3, 1, bone_spear), 304: (3, 1, beast_shield),
    305: (3, 2, totem_altar), 306: (3, 2, war_drum), 307: (3, 3, blazing_flame), 308: (3, 3, savage_fang),
    309: (3, 4, demon_mask),
    401: (4, 0, mystic_gourd), 402: (4, 0, fire_lance), 403: (4, 1, jade_disc), 404: (4, 1, cauldron),
    405: (4, 2, spirit_zither), 406: (4, 2, iron_umbrella), 407: (4, 3, pagoda), 408: (4, 3, dragon_cannon),
    409: (4, 4, gear_matrix),
    501: (5, 0, flying_claw), 502: (5, 0, wolfbane), 503: (5, 1, ring_blade), 504: (5, 1, stormfork),
    505: (5, 2, sunset_bow), 506: (5, 2, frost_spear), 507: (5, 3, heaven_blade), 508: (5, 3, dragon_slayer),
    509: (5, 4, flamehammer),
}


def unit_body(uid, prefix):
    faction, rank, draw = UNITS[uid]
    return defs(prefix, faction, rank) + disc(prefix) + draw(prefix)


def unit_svg(uid):
    name = FACTIONS[UNITS[uid][0]][0]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160" viewBox="0 0 160 160">\n'
            f'  <!-- Unit {uid} ({name}): drawn by tools/art/units.py. -->\n'
            f'  {unit_body(uid, "u")}\n</svg>\n')


# ---- faction icons: an emblem per faction on a round plate ----

def faction_glyph(n):
    import math
    if n == 1:  # an eye inside a diamond: relics that see
        return ('<path d="M48 16 L80 48 L48 80 L16 48 Z" fill="none" stroke="#fff3c0" stroke-width="6" stroke-linejoin="round"/>'
                '<path d="M24 48 Q48 26 72 48 Q48 70 24 48 Z" fill="#fff3c0"/><circle cx="48" cy="48" r="9" fill="#2a1145"/>')
    if n == 2:  # an arrow across a leaf: the rangers
        return ('<path d="M48 14 Q76 40 48 82 Q20 40 48 14 Z" fill="#c8f5c0" stroke="#12351f" stroke-width="3"/>'
                '<path d="M48 22 L48 76" stroke="#12351f" stroke-width="3"/>'
                '<path d="M18 74 L78 18" stroke="#fff3c0" stroke-width="6" stroke-linecap="round"/>'
                '<path d="M78 18 L62 22 L74 34 Z" fill="#fff3c0"/>')
    if n == 3:  # two fangs: the outlanders
        return ('<path d="M20 26 Q48 16 76 26 L72 36 Q48 28 24 36 Z" fill="#fff3c0"/>'
                '<path d="M30 34 Q26 64 42 82 Q40 58 44 36 Z" fill="#fff3c0"/>'
                '<path d="M66 34 Q70 64 54 82 Q56 58 52 36 Z" fill="#fff3c0"/>')
    if n == 4:  # a gear: the machina sect
        pts = []
        for i in range(16):
            a = math.pi * i / 8
            r = 34 if i % 2 == 0 else 26
            pts.append(f"{48 + r * math.cos(a):.1f},{48 + r * math.sin(a):.1f}")
        return (f'<polygon points="{" ".join(pts)}" fill="#d6fffb"/>'
                '<circle cx="48" cy="48" r="11" fill="#0b3538"/>')
    # a rayed sun over wings: the divine arms
    rays = "".join(f'<path d="M48 48 L{48 + 36 * math.cos(math.radians(a - 6)):.1f} {48 + 36 * math.sin(math.radians(a - 6)):.1f} L{48 + 36 * math.cos(math.radians(a + 6)):.1f} {48 + 36 * math.sin(math.radians(a + 6)):.1f} Z" fill="#fff3c0"/>' for a in range(0, 360, 30))
    return rays + '<circle cx="48" cy="48" r="16" fill="#fff3c0" stroke="#10264f" stroke-width="3"/>'


def faction_svg(n):
    name, light, mid, dark = FACTIONS[n]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">\n'
            f'  <!-- Faction {n} ({name}): drawn by tools/art/units.py. -->\n'
            f'  <defs><radialGradient id="f" cx="0.4" cy="0.32" r="0.8"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.6" stop-color="{mid}"/><stop offset="1" stop-color="{dark}"/></radialGradient>'
            f'<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff0b0"/>'
            f'<stop offset="1" stop-color="#a4630f"/></linearGradient></defs>\n'
            f'  <circle cx="48" cy="50" r="45" fill="#000" fill-opacity="0.35"/>'
            f'<circle cx="48" cy="48" r="43" fill="url(#f)" stroke="url(#g)" stroke-width="5"/>'
            f'<g transform="translate(8 8) scale(0.8333)">{faction_glyph(n)}</g>\n</svg>\n')


def sheet():
    """A contact sheet of every unit and faction, for looking at the art (not content)."""
    cells = []
    ids = sorted(UNITS)
    for i, uid in enumerate(ids):
        x, y = (i % 9) * 170, (i // 9) * 190
        cells.append(f'<svg x="{x}" y="{y}" width="160" height="160" viewBox="0 0 160 160">{unit_body(uid, f"s{uid}")}</svg>'
                     f'<text x="{x + 80}" y="{y + 180}" font-size="16" text-anchor="middle" fill="#fff">{uid}</text>')
    for n in FACTIONS:
        x, y = (n - 1) * 170, 5 * 190
        body = faction_svg(n).split("\n", 2)[2].replace('id="f"', f'id="f{n}"').replace("url(#f)", f"url(#f{n})")
        cells.append(f'<svg x="{x}" y="{y}" width="96" height="96" viewBox="0 0 96 96">{body.replace("</svg>", "")}</svg>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="1530" height="1060">'
            f'<rect width="1530" height="1060" fill="#1b1530"/>{"".join(cells)}</svg>')


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    for uid, (faction, _, _) in UNITS.items():
        d = os.path.join(root, "Res", "Sprite", "Unit", str(faction))
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, f"{uid}.svg"), "w") as f:
            f.write(unit_svg(uid))
    g = os.path.join(root, "Res", "Sprite", "Game")
    os.makedirs(g, exist_ok=True)
    for n in FACTIONS:
        with open(os.path.join(g, f"Faction-{n}.svg"), "w") as f:
            f.write(faction_svg(n))
    if os.environ.get("UNITS_SHEET"):
        with open(os.environ["UNITS_SHEET"], "w") as f:
            f.write(sheet())


if __name__ == "__main__":
    main()
