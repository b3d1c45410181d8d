#!/usr/bin/env python3
"""Writes the pictures of the 30 relics as SVG sources of the content build.

Each relic is drawn once, on a 256 x 256 canvas, and written twice:
  content/Res/Sprite/RelicD/<id>.svg  256 px, the large picture of the relic cards and the detail
                                       popup: the object over a soft golden glow;
  content/Res/Sprite/Relic/<id>.svg   100 px, the small icon of the relic strip: the object on a
                                       gold-rimmed violet plate, like the wheel slots of the sign-in
                                       panel.
The style is the sign-in panel's: dark brown outlines, warm gold rims, glossy gradients and a white
highlight. Edit a drawing here and run the script again (python3 content/Art/relic_pictures.py);
the generated files are committed, so the build needs no Python.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", "Res", "Sprite"))

INK = "#2a1606"  # outline colour of every drawing
W = 6            # outline width

# Shared gradients, referenced by id from the drawings (only the ones a drawing uses are written).
GRADIENTS = {
    "gold": ("linear", [("0", "#fff0b0"), ("0.5", "#f0b53c"), ("1", "#a4630f")]),
    "copper": ("linear", [("0", "#ffd2a6"), ("0.5", "#d0763a"), ("1", "#74340f")]),
    "bronze": ("linear", [("0", "#f2d98a"), ("0.5", "#b08a3a"), ("1", "#5e4614")]),
    "steel": ("linear", [("0", "#f6faff"), ("0.5", "#aebccb"), ("1", "#5b6979")]),
    "silver": ("linear", [("0", "#ffffff"), ("0.55", "#cfd6e2"), ("1", "#7c8698")]),
    "wood": ("linear", [("0", "#d6975a"), ("0.5", "#9a5e2c"), ("1", "#5c3414")]),
    "red": ("linear", [("0", "#ff9a86"), ("0.5", "#d8322c"), ("1", "#7a1010")]),
    "plum": ("linear", [("0", "#c2506e"), ("0.55", "#7a2242"), ("1", "#461028")]),
    "jade": ("linear", [("0", "#d2ffe0"), ("0.5", "#43b874"), ("1", "#15663a")]),
    "leaf": ("linear", [("0", "#b8f07a"), ("0.5", "#5aa830"), ("1", "#2c6414")]),
    "paper": ("linear", [("0", "#fffaea"), ("0.55", "#f2dfae"), ("1", "#c8a462")]),
    "talisman": ("linear", [("0", "#fff6a0"), ("0.55", "#f5d23a"), ("1", "#c8961a")]),
    "blue": ("linear", [("0", "#c4e8ff"), ("0.5", "#3f8fd6"), ("1", "#1d4f8c")]),
    "water": ("linear", [("0", "#e0f6ff"), ("0.5", "#5cc0f0"), ("1", "#1f6aa8")]),
    "stone": ("linear", [("0", "#cfd3d6"), ("0.5", "#8a9095"), ("1", "#4c5257")]),
    "leather": ("linear", [("0", "#7a8aa8"), ("0.5", "#3e4c6c"), ("1", "#1e2640")]),
    "boot": ("linear", [("0", "#6a5a52"), ("0.5", "#3a2c26"), ("1", "#1a120e")]),
    "ivory": ("linear", [("0", "#fffdf2"), ("0.5", "#efe2c2"), ("1", "#b89a6a")]),
    "peach": ("radial", [("0", "#fff0f0"), ("0.45", "#ff9ab0"), ("1", "#d04a6a")]),
    "pill": ("radial", [("0", "#fff8c8"), ("0.45", "#f5b82e"), ("1", "#a8620f")]),
    "redpill": ("radial", [("0", "#ffd0c8"), ("0.45", "#e8423a"), ("1", "#8a1210")]),
    "greenpill": ("radial", [("0", "#e8f8b8"), ("0.45", "#8aa83a"), ("1", "#46601a")]),
    "potion": ("radial", [("0", "#ffc8e0"), ("0.5", "#e0306a"), ("1", "#801038")]),
    "glass": ("radial", [("0", "#ffffff"), ("0.6", "#d8f0ff"), ("1", "#8ab8d8")]),
    "ginseng": ("radial", [("0", "#fffbe0"), ("0.5", "#f6e6a0"), ("1", "#c8a85a")]),
    "celadon": ("radial", [("0", "#f0fff4"), ("0.5", "#9ed8b8"), ("1", "#4a8a6a")]),
    "glaze": ("radial", [("0", "#f8d8a8"), ("0.5", "#a8582a"), ("1", "#4a200a")]),
    "sigilglow": ("glow", [("0", "#fff3a0", "0.8"), ("0.6", "#ffd84a", "0.3"), ("1", "#ffd84a", "0")]),
    "sphere": ("radial", [("0", "#ffe8c8"), ("0.45", "#d8803a"), ("1", "#6a2a08")]),
}


def outline(extra=""):
    return f'stroke="{INK}" stroke-width="{W}" stroke-linejoin="round" stroke-linecap="round" {extra}'.strip()


O = outline()
HL = 'fill="#ffffff" fill-opacity="0.55"'  # highlight


def shine(d):
    """A white highlight stroke along a path."""
    return f'<path d="{d}" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="7" stroke-linecap="round"/>'


def glyph(x, y, size, char, colour):
    return (f'<text x="{x}" y="{y}" font-family="Noto Sans CJK SC" font-weight="bold" font-size="{size}" '
            f'text-anchor="middle" fill="{colour}">{char}</text>')


def spokes(cx, cy, r, n, width, colour):
    import math
    out = []
    for i in range(n):
        a = math.pi * 2 * i / n
        out.append(f'<line x1="{cx}" y1="{cy}" x2="{cx + r * math.cos(a):.1f}" y2="{cy + r * math.sin(a):.1f}" '
                   f'stroke="{colour}" stroke-width="{width}" stroke-linecap="round"/>')
    return "".join(out)


def paddles(cx, cy, r, n):
    import math
    out = []
    for i in range(n):
        a = 360 * i / n
        out.append(f'<g transform="rotate({a:.1f} {cx} {cy})"><rect x="{cx - 13}" y="{cy - r - 18}" width="26" '
                   f'height="30" rx="4" fill="url(#wood)" {O}/></g>')
    return "".join(out)


def beads(points, r, fill):
    return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{fill}" {O}/>'
                   f'<circle cx="{x - r * 0.35:.1f}" cy="{y - r * 0.4:.1f}" r="{r * 0.28:.1f}" {HL}/>'
                   for x, y in points)


# ---- the drawings, on a 256 x 256 canvas, object roughly inside 24..232 ----
DRAWINGS = {
    # 战车: a war chariot, side view: shaft, box with a red canopy, a big spoked wheel.
    101: lambda: f"""
  <path d="M20 150 L96 168" fill="none" stroke="{INK}" stroke-width="14" stroke-linecap="round"/>
  <path d="M20 150 L96 168" fill="none" stroke="#9a5e2c" stroke-width="7" stroke-linecap="round"/>
  <path d="M86 96 L206 96 L218 170 L96 170 Z" fill="url(#wood)" {O}/>
  <path d="M100 110 L200 110 M104 130 L206 130 M108 150 L210 150" stroke="#5c3414" stroke-width="4"/>
  <path d="M120 96 L120 44 M196 96 L196 44" stroke="{INK}" stroke-width="8"/>
  <path d="M104 48 Q158 20 214 48 L200 62 Q158 40 116 62 Z" fill="url(#red)" {O}/>
  <path d="M196 44 L196 18 L232 28 L196 40" fill="url(#red)" {O}/>
  <circle cx="168" cy="184" r="50" fill="url(#wood)" {O}/>
  <circle cx="168" cy="184" r="36" fill="#3a2210" stroke="{INK}" stroke-width="4"/>
  {spokes(168, 184, 36, 10, 6, "#d6975a")}
  <circle cx="168" cy="184" r="12" fill="url(#gold)" {O}/>
  <path d="M132 150 A50 50 0 0 1 196 140" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="6" stroke-linecap="round"/>
""",
    # 药膏: a celadon ointment tin, lid tilted open on a green balm, a herb leaf on the lid.
    102: lambda: f"""
  <ellipse cx="128" cy="192" rx="92" ry="34" fill="#15663a" {O}/>
  <path d="M36 150 L36 192 A92 34 0 0 0 220 192 L220 150 Z" fill="url(#celadon)" {O}/>
  <ellipse cx="128" cy="150" rx="92" ry="34" fill="url(#jade)" {O}/>
  <ellipse cx="128" cy="150" rx="70" ry="22" fill="#9ef0a8" fill-opacity="0.6"/>
  <path d="M40 116 Q128 20 226 96 L218 112 Q128 44 50 130 Z" fill="url(#celadon)" {O}/>
  <path d="M104 70 Q140 40 170 70 Q140 96 104 70 Z" fill="url(#leaf)" {O}/>
  <path d="M108 70 L166 70" stroke="{INK}" stroke-width="3"/>
  {shine("M56 172 Q70 196 110 204")}
""",
    # 号令: a gold command token with a red face and the character 令.
    103: lambda: f"""
  <path d="M70 60 Q128 18 186 60 L186 222 L70 222 Z" fill="url(#gold)" {O}/>
  <path d="M86 70 Q128 40 170 70 L170 208 L86 208 Z" fill="url(#red)" stroke="#7a4a0a" stroke-width="4"/>
  {glyph(128, 170, 84, "令", "#fff0b0")}
  <circle cx="128" cy="46" r="9" fill="#3a2210" stroke="{INK}" stroke-width="3"/>
  <path d="M128 38 Q112 16 96 30 M128 38 Q146 14 162 28" fill="none" stroke="#d8322c" stroke-width="7" stroke-linecap="round"/>
  {shine("M80 84 L80 196")}
""",
    # 铜珠: copper beads on a red cord, one large bead in front.
    104: lambda: f"""
  <path d="M40 120 Q128 250 216 120" fill="none" stroke="#b01818" stroke-width="8"/>
  {beads([(48, 138), (66, 168), (92, 190), (164, 190), (190, 168), (208, 138)], 16, "url(#copper)")}
  <path d="M128 40 L128 100" stroke="#b01818" stroke-width="8"/>
  <circle cx="128" cy="34" r="12" fill="none" stroke="#b01818" stroke-width="6"/>
  <circle cx="128" cy="156" r="54" fill="url(#sphere)" {O}/>
  <circle cx="128" cy="156" r="40" fill="none" stroke="#6a2a08" stroke-width="3" stroke-opacity="0.6"/>
  <ellipse cx="108" cy="134" rx="16" ry="10" transform="rotate(-30 108 134)" {HL}/>
""",
    # 人参果: a plump pale-gold fruit with two leaves and rosy cheeks.
    105: lambda: f"""
  <path d="M128 62 C178 62 206 110 200 160 C194 208 160 232 128 232 C96 232 62 208 56 160 C50 110 78 62 128 62 Z" fill="url(#ginseng)" {O}/>
  <path d="M128 66 Q122 40 130 24" fill="none" stroke="#5c3414" stroke-width="7" stroke-linecap="round"/>
  <path d="M130 40 Q170 10 206 38 Q168 62 130 40 Z" fill="url(#leaf)" {O}/>
  <path d="M126 46 Q90 20 56 44 Q92 68 126 46 Z" fill="url(#leaf)" {O}/>
  <circle cx="100" cy="150" r="14" fill="#ff8a8a" fill-opacity="0.55"/>
  <circle cx="156" cy="150" r="14" fill="#ff8a8a" fill-opacity="0.55"/>
  <path d="M108 128 Q114 122 120 128 M136 128 Q142 122 148 128" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>
  <path d="M118 160 Q128 170 138 160" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>
  {shine("M80 110 Q74 140 82 170")}
""",
    # 神符: a yellow paper talisman with red glyph strokes, glowing.
    106: lambda: f"""
  <ellipse cx="128" cy="128" rx="96" ry="124" fill="url(#sigilglow)"/>
  <path d="M82 30 L174 30 L174 214 L150 228 L128 214 L106 228 L82 214 Z" fill="url(#talisman)" {O}/>
  <path d="M96 44 L160 44" stroke="#c81818" stroke-width="6" stroke-linecap="round"/>
  <path d="M128 56 L128 196 M100 76 Q128 66 156 76 M104 104 L152 104 Q140 126 108 138 Q150 136 156 160 Q126 176 100 170 M112 186 L144 186"
        fill="none" stroke="#c81818" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>
  <circle cx="128" cy="120" r="10" fill="none" stroke="#c81818" stroke-width="5"/>
  {shine("M92 48 L92 196")}
""",
    # 纱布: a bandage roll with an unrolled tail.
    107: lambda: f"""
  <path d="M150 150 Q206 170 226 226 L170 232 Q160 190 120 176 Z" fill="url(#ivory)" {O}/>
  <path d="M150 168 Q184 182 196 226 M138 172 Q168 190 180 228" fill="none" stroke="#c8b08a" stroke-width="3"/>
  <path d="M40 96 L40 168 A76 30 0 0 0 192 168 L192 96 Z" fill="url(#ivory)" {O}/>
  <path d="M56 104 L56 176 M80 110 L80 190 M104 112 L104 196 M128 112 L128 196 M152 112 L152 192 M176 108 L176 182"
        stroke="#c8b08a" stroke-width="3"/>
  <ellipse cx="116" cy="96" rx="76" ry="30" fill="url(#ivory)" {O}/>
  <ellipse cx="116" cy="96" rx="34" ry="13" fill="#8a7250" stroke="{INK}" stroke-width="4"/>
  <ellipse cx="116" cy="96" rx="56" ry="21" fill="none" stroke="#c8b08a" stroke-width="3"/>
  <path d="M100 140 L132 140 M116 126 L116 154" stroke="#d8322c" stroke-width="9" stroke-linecap="round"/>
""",
    # 兵书: a bamboo-slip book, half unrolled, tied with a cord.
    108: lambda: "\n".join(
        [f'  <rect x="{30 + i * 22}" y="{50 + (i % 2) * 4}" width="20" height="160" rx="5" fill="url(#bamboo{i % 2})" {O}/>'
         f'<path d="M{36 + i * 22} {70 + (i % 2) * 4} L{36 + i * 22} {190}" stroke="#3a2210" stroke-width="3" stroke-dasharray="8 6"/>'
         for i in range(7)]) + f"""
  <path d="M30 90 L184 90 M30 170 L184 170" stroke="#7a1010" stroke-width="5"/>
  <circle cx="204" cy="130" r="36" fill="url(#wood)" {O}/>
  <circle cx="204" cy="130" r="24" fill="none" stroke="#5c3414" stroke-width="4"/>
  <circle cx="204" cy="130" r="10" fill="none" stroke="#5c3414" stroke-width="4"/>
  <path d="M196 94 Q176 70 186 44" fill="none" stroke="#b01818" stroke-width="6" stroke-linecap="round"/>
""",
    # 征帖: a red recruitment notice with a gold border and a seal.
    109: lambda: f"""
  <path d="M46 40 L210 40 L210 220 L46 220 Z" fill="url(#red)" {O}/>
  <rect x="60" y="54" width="136" height="152" fill="none" stroke="url(#gold)" stroke-width="6"/>
  <path d="M84 80 L172 80 M84 104 L172 104 M84 128 L150 128 M84 152 L172 152" stroke="#ffe0a0" stroke-width="7" stroke-linecap="round"/>
  <rect x="140" y="162" width="40" height="34" rx="4" fill="#f5e6c0" stroke="{INK}" stroke-width="4"/>
  <path d="M148 172 L172 172 M148 184 L172 184 M160 168 L160 190" stroke="#c81818" stroke-width="4"/>
  <path d="M40 36 L216 36" stroke="url(#wood)" stroke-width="14" stroke-linecap="round"/>
  <path d="M40 36 L216 36" stroke="{INK}" stroke-width="3" stroke-opacity="0.5"/>
""",
    # 号角: a curved war horn with gold bands and a red strap.
    110: lambda: f"""
  <path d="M60 130 Q96 210 200 84" fill="none" stroke="#b01818" stroke-width="7"/>
  <path d="M26 104 Q34 64 70 80 Q120 104 160 80 Q196 58 214 28 L240 52 Q214 92 170 122 Q110 156 64 134 Q40 144 26 104 Z" fill="url(#ivory)" {O}/>
  <path d="M26 104 Q34 64 70 80 L64 134 Q40 144 26 104 Z" fill="url(#bronze)" {O}/>
  <ellipse cx="226" cy="40" rx="12" ry="20" transform="rotate(45 226 40)" fill="#3a2210" {O}/>
  <path d="M112 94 L122 140 M160 78 L176 118" stroke="url(#gold)" stroke-width="12"/>
  <path d="M112 94 L122 140 M160 78 L176 118" stroke="{INK}" stroke-width="3" stroke-opacity="0.6"/>
  {shine("M80 92 Q120 110 160 90")}
""",
    # 药水: a round flask of red potion with a cork and bubbles.
    111: lambda: f"""
  <rect x="106" y="30" width="44" height="30" rx="6" fill="url(#wood)" {O}/>
  <path d="M110 58 L110 96 Q52 116 52 170 Q52 232 128 232 Q204 232 204 170 Q204 116 146 96 L146 58 Z" fill="url(#glass)" {O}/>
  <path d="M60 166 Q128 140 196 166 Q200 226 128 226 Q56 226 60 166 Z" fill="url(#potion)"/>
  <circle cx="104" cy="190" r="9" fill="#ffffff" fill-opacity="0.5"/>
  <circle cx="146" cy="176" r="6" fill="#ffffff" fill-opacity="0.5"/>
  <circle cx="132" cy="204" r="5" fill="#ffffff" fill-opacity="0.5"/>
  <path d="M110 58 L110 96 Q52 116 52 170 Q52 232 128 232 Q204 232 204 170 Q204 116 146 96 L146 58 Z" fill="none" {O}/>
  {shine("M76 140 Q66 160 70 186")}
""",
    # 益寿丹: a golden pill with a longevity swirl in an open red box.
    112: lambda: f"""
  <path d="M36 150 L220 150 L204 222 L52 222 Z" fill="url(#red)" {O}/>
  <path d="M36 150 L220 150" stroke="url(#gold)" stroke-width="10"/>
  <path d="M56 150 Q40 96 80 76 L92 92 Q66 108 74 150 Z" fill="url(#plum)" {O}/>
  <circle cx="128" cy="124" r="58" fill="#ffe890" fill-opacity="0.35"/>
  <circle cx="128" cy="124" r="46" fill="url(#pill)" {O}/>
  <path d="M128 100 Q150 100 150 122 Q150 144 128 144 Q110 144 110 126 Q110 112 124 112 Q136 112 136 124"
        fill="none" stroke="#8a4a08" stroke-width="6" stroke-linecap="round"/>
  <ellipse cx="110" cy="102" rx="12" ry="7" transform="rotate(-30 110 102)" {HL}/>
""",
    # 药酒: a glazed wine jar with a cloth-tied top and a red paper label.
    113: lambda: f"""
  <path d="M96 56 Q60 80 56 132 Q52 200 96 226 L160 226 Q204 200 200 132 Q196 80 160 56 Z" fill="url(#glaze)" {O}/>
  <path d="M92 58 Q128 36 164 58 L156 40 Q128 22 100 40 Z" fill="url(#paper)" {O}/>
  <path d="M94 56 L162 56" stroke="#b01818" stroke-width="7" stroke-linecap="round"/>
  <path d="M152 58 Q172 70 168 92" fill="none" stroke="#b01818" stroke-width="5" stroke-linecap="round"/>
  <path d="M128 96 L172 140 L128 184 L84 140 Z" fill="url(#red)" stroke="{INK}" stroke-width="4"/>
  {glyph(128, 156, 44, "酒", "#2a1606")}
  {shine("M76 100 Q66 134 76 176")}
""",
    # 铡刀: a chopping blade hinged on a wooden block, raised.
    114: lambda: f"""
  <path d="M24 186 L232 186 L232 222 L24 222 Z" fill="url(#wood)" {O}/>
  <path d="M24 200 L232 200" stroke="#5c3414" stroke-width="4"/>
  <path d="M44 176 L204 60 L224 86 L74 196 Z" fill="url(#steel)" {O}/>
  <path d="M44 176 L204 60 L210 68 L52 186 Z" fill="#ffffff" fill-opacity="0.55"/>
  <path d="M204 60 L236 34" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>
  <path d="M204 60 L236 34" stroke="url(#gold)" stroke-width="12" stroke-linecap="round"/>
  <circle cx="52" cy="182" r="16" fill="url(#gold)" {O}/>
  <circle cx="52" cy="182" r="5" fill="{INK}"/>
  <path d="M120 150 Q140 134 168 120" fill="none" stroke="#5b6979" stroke-width="4"/>
""",
    # 盔甲: lamellar chest armour with gold trim.
    115: lambda: f"""
  <path d="M70 40 L104 50 Q128 62 152 50 L186 40 L220 78 L196 110 L192 220 L64 220 L60 110 L36 78 Z" fill="url(#bronze)" {O}/>
  """ + "".join(
        f'<path d="M68 {108 + r * 22} L188 {108 + r * 22}" stroke="#5e4614" stroke-width="4"/>'
        + "".join(f'<path d="M{74 + c * 20} {108 + r * 22} l0 22" stroke="#5e4614" stroke-width="3"/>'
                  for c in range(6))
        for r in range(5)) + f"""
  <path d="M104 50 Q128 80 152 50" fill="none" stroke="url(#gold)" stroke-width="10"/>
  <circle cx="128" cy="120" r="22" fill="url(#gold)" {O}/>
  <circle cx="128" cy="120" r="9" fill="url(#red)" stroke="{INK}" stroke-width="3"/>
  <path d="M64 220 L192 220" stroke="url(#gold)" stroke-width="10"/>
  <path d="M70 40 L104 50 Q128 62 152 50 L186 40 L220 78 L196 110 L192 220 L64 220 L60 110 L36 78 Z" fill="none" {O}/>
""",
    # 养生丸: three herbal pills in a white porcelain dish.
    116: lambda: f"""
  <ellipse cx="128" cy="182" rx="100" ry="38" fill="url(#ivory)" {O}/>
  <ellipse cx="128" cy="174" rx="80" ry="26" fill="#fffaf0" stroke="#c8b08a" stroke-width="4"/>
  <path d="M48 188 Q128 226 208 188" fill="none" stroke="#3f8fd6" stroke-width="5"/>
  <circle cx="96" cy="150" r="30" fill="url(#greenpill)" {O}/>
  <circle cx="160" cy="150" r="30" fill="url(#greenpill)" {O}/>
  <circle cx="128" cy="118" r="32" fill="url(#greenpill)" {O}/>
  <ellipse cx="86" cy="140" rx="8" ry="5" transform="rotate(-30 86 140)" {HL}/>
  <ellipse cx="150" cy="140" rx="8" ry="5" transform="rotate(-30 150 140)" {HL}/>
  <ellipse cx="117" cy="106" rx="9" ry="6" transform="rotate(-30 117 106)" {HL}/>
""",
    # 水车: a wooden water wheel with paddles and splashing water.
    117: lambda: f"""
  <path d="M20 214 Q70 194 128 214 Q186 234 236 214 L236 240 L20 240 Z" fill="url(#water)" {O}/>
  {paddles(128, 118, 72, 10)}
  <circle cx="128" cy="118" r="74" fill="none" stroke="{INK}" stroke-width="16"/>
  <circle cx="128" cy="118" r="74" fill="none" stroke="#9a5e2c" stroke-width="9"/>
  {spokes(128, 118, 72, 8, 8, "#5c3414")}
  <circle cx="128" cy="118" r="20" fill="url(#gold)" {O}/>
  <circle cx="128" cy="118" r="7" fill="{INK}"/>
  <path d="M190 170 Q214 150 226 176 M198 188 Q222 178 232 200" fill="none" stroke="#5cc0f0" stroke-width="7" stroke-linecap="round"/>
  <circle cx="214" cy="150" r="6" fill="#e0f6ff" stroke="#1f6aa8" stroke-width="3"/>
""",
    # 铜铛: a copper hand bell with a clapper and a red tassel.
    118: lambda: f"""
  <rect x="114" y="20" width="28" height="48" rx="10" fill="url(#wood)" {O}/>
  <path d="M128 64 Q70 68 66 140 Q64 180 40 196 L216 196 Q192 180 190 140 Q186 68 128 64 Z" fill="url(#copper)" {O}/>
  <path d="M78 150 L178 150" stroke="#74340f" stroke-width="5"/>
  <path d="M72 170 L184 170" stroke="url(#gold)" stroke-width="6"/>
  <circle cx="128" cy="206" r="18" fill="url(#bronze)" {O}/>
  <path d="M196 196 Q214 212 208 236 M206 196 Q228 208 226 232" fill="none" stroke="#c81818" stroke-width="6" stroke-linecap="round"/>
  {shine("M92 100 Q84 130 86 160")}
""",
    # 卷轴: a hanging scroll with wooden rollers and blue waves on the paper.
    119: lambda: f"""
  <rect x="60" y="46" width="136" height="164" fill="url(#paper)" {O}/>
  <path d="M78 160 Q98 140 118 160 Q138 180 158 160 Q170 148 180 156 M78 182 Q98 162 118 182 Q138 202 158 182"
        fill="none" stroke="#3f8fd6" stroke-width="6" stroke-linecap="round"/>
  <circle cx="150" cy="96" r="22" fill="url(#red)" stroke="{INK}" stroke-width="4"/>
  <path d="M80 120 L120 70 L150 120 Z" fill="#6a8aa8" fill-opacity="0.7"/>
  <rect x="40" y="30" width="176" height="22" rx="10" fill="url(#wood)" {O}/>
  <rect x="40" y="204" width="176" height="22" rx="10" fill="url(#wood)" {O}/>
  <rect x="28" y="28" width="18" height="26" rx="6" fill="url(#gold)" {O}/>
  <rect x="210" y="28" width="18" height="26" rx="6" fill="url(#gold)" {O}/>
  <rect x="28" y="202" width="18" height="26" rx="6" fill="url(#gold)" {O}/>
  <rect x="210" y="202" width="18" height="26" rx="6" fill="url(#gold)" {O}/>
""",
    # 护甲: a studded leather vest.
    120: lambda: f"""
  <path d="M84 34 L112 34 Q128 60 144 34 L172 34 L214 74 L190 104 L190 222 L66 222 L66 104 L42 74 Z" fill="url(#leather)" {O}/>
  <path d="M128 62 L128 222" stroke="{INK}" stroke-width="5"/>
  """ + "".join(f'<circle cx="{x}" cy="{y}" r="6" fill="url(#silver)" stroke="{INK}" stroke-width="3"/>'
                for x in (88, 112, 144, 168) for y in (116, 150, 184)) + f"""
  <path d="M66 206 L190 206" stroke="url(#silver)" stroke-width="10"/>
  <path d="M112 34 Q128 60 144 34" fill="none" stroke="url(#silver)" stroke-width="8"/>
  {shine("M80 110 L80 190")}
""",
    # 头盔: a helmet with cheek guards and a red plume.
    121: lambda: f"""
  <path d="M128 40 Q120 14 100 12 Q132 4 150 24 Q144 34 128 40 Z" fill="url(#red)" {O}/>
  <path d="M128 52 L128 38" stroke="url(#gold)" stroke-width="10"/>
  <path d="M52 150 Q50 56 128 50 Q206 56 204 150 L204 206 L170 222 L168 160 L88 160 L86 222 L52 206 Z" fill="url(#steel)" {O}/>
  <path d="M52 150 L204 150" stroke="url(#gold)" stroke-width="14"/>
  <path d="M52 150 L204 150" stroke="{INK}" stroke-width="3" stroke-opacity="0.5"/>
  <path d="M128 54 L128 146" stroke="url(#gold)" stroke-width="10"/>
  <path d="M88 160 L168 160 L160 176 L96 176 Z" fill="#1a1a22" stroke="{INK}" stroke-width="4"/>
  {shine("M76 130 Q78 86 108 68")}
""",
    # 虎符: a bronze tiger token, crouching, head to the right, split down the middle.
    122: lambda: f"""
  <path d="M54 118 Q20 108 22 74 Q24 56 40 58" fill="none" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>
  <path d="M54 118 Q20 108 22 74 Q24 56 40 58" fill="none" stroke="#b08a3a" stroke-width="8" stroke-linecap="round"/>
  <path d="M50 112 Q60 84 110 88 L170 88 Q196 90 196 120 L196 176 L176 176 L172 156 L92 156 L86 176 L62 176 Q44 156 50 112 Z" fill="url(#bronze)" {O}/>
  <path d="M62 176 L62 196 L92 196 L90 166 M150 160 L150 196 L178 196 L176 166" fill="url(#bronze)" {O}/>
  <circle cx="196" cy="106" r="40" fill="url(#bronze)" {O}/>
  <circle cx="176" cy="70" r="12" fill="url(#bronze)" {O}/>
  <circle cx="220" cy="74" r="12" fill="url(#bronze)" {O}/>
  <circle cx="184" cy="100" r="6" fill="{INK}"/>
  <circle cx="212" cy="100" r="6" fill="{INK}"/>
  <path d="M190 120 L198 128 L206 120 Z" fill="{INK}"/>
  <path d="M186 138 Q198 146 210 138" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>
  <path d="M196 78 L196 90 M186 80 L190 90 M206 80 L202 90" stroke="#3a2a0a" stroke-width="4" stroke-linecap="round"/>
  <path d="M84 96 Q90 112 82 128 M108 92 Q116 112 106 132 M134 92 Q142 112 132 132 M158 94 Q166 112 158 128"
        fill="none" stroke="#3a2a0a" stroke-width="7" stroke-linecap="round"/>
  <path d="M120 90 L120 156" stroke="#3a2a0a" stroke-width="3" stroke-dasharray="6 5"/>
  <path d="M40 214 L220 214" stroke="url(#gold)" stroke-width="9" stroke-linecap="round"/>
  {shine("M70 104 Q100 94 150 96")}
""",
    # 战靴: a tall war boot with an upturned toe and gold trim.
    123: lambda: f"""
  <path d="M86 26 L168 26 L168 156 Q210 160 232 190 Q236 220 200 222 L70 222 Q60 180 78 150 Z" fill="url(#boot)" {O}/>
  <path d="M84 26 L170 26 L170 52 L84 52 Z" fill="url(#gold)" {O}/>
  <path d="M232 190 Q244 174 236 162" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>
  <path d="M232 190 Q244 174 236 162" fill="none" stroke="#3a2c26" stroke-width="4" stroke-linecap="round"/>
  <path d="M70 206 L222 206" stroke="url(#gold)" stroke-width="8"/>
  <path d="M100 80 Q128 90 156 80 M100 108 Q128 118 156 108" fill="none" stroke="#c8a060" stroke-width="5" stroke-linecap="round"/>
  <path d="M140 150 Q170 146 190 166" fill="none" stroke="#c8a060" stroke-width="4"/>
  {shine("M98 66 L96 176")}
""",
    # 战旗: a red war banner with a notched edge and a round emblem on a spear pole.
    124: lambda: f"""
  <path d="M56 24 L56 236" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>
  <path d="M56 24 L56 236" stroke="url(#wood)" stroke-width="9" stroke-linecap="round"/>
  <path d="M56 4 L66 28 L46 28 Z" fill="url(#steel)" {O}/>
  <path d="M62 40 Q120 28 206 48 L186 82 L212 110 L186 140 L210 170 Q130 150 62 170 Z" fill="url(#red)" {O}/>
  <circle cx="128" cy="104" r="34" fill="url(#gold)" {O}/>
  {glyph(128, 120, 44, "战", "#7a1010")}
  <path d="M62 170 Q130 150 210 170" fill="none" stroke="url(#gold)" stroke-width="6"/>
  {shine("M76 54 Q120 46 168 56")}
""",
    # 小还丹: a small red pill with sparkles.
    125: lambda: f"""
  <circle cx="128" cy="138" r="80" fill="#ff8a7a" fill-opacity="0.22"/>
  <circle cx="128" cy="138" r="52" fill="url(#redpill)" {O}/>
  <path d="M96 126 Q128 104 160 126" fill="none" stroke="#ffd0c8" stroke-width="5" stroke-linecap="round" stroke-opacity="0.8"/>
  <ellipse cx="108" cy="114" rx="14" ry="8" transform="rotate(-30 108 114)" {HL}/>
  <path d="M196 56 L202 72 L218 78 L202 84 L196 100 L190 84 L174 78 L190 72 Z" fill="#fff1c4" stroke="#c8961a" stroke-width="3"/>
  <path d="M56 40 L60 52 L72 56 L60 60 L56 72 L52 60 L40 56 L52 52 Z" fill="#fff1c4" stroke="#c8961a" stroke-width="3"/>
  <path d="M60 196 L63 205 L72 208 L63 211 L60 220 L57 211 L48 208 L57 205 Z" fill="#fff1c4" stroke="#c8961a" stroke-width="3"/>
""",
    # 磨刀石: a whetstone block with a blade across it and sparks.
    126: lambda: f"""
  <path d="M28 170 L196 150 L232 178 L64 204 Z" fill="#4c5257" {O}/>
  <path d="M28 170 L196 150 L196 120 L28 140 Z" fill="url(#stone)" {O}/>
  <path d="M196 150 L232 178 L232 148 L196 120 Z" fill="#6a7075" {O}/>
  <path d="M48 142 L180 126" stroke="#ffffff" stroke-opacity="0.35" stroke-width="5"/>
  <path d="M60 112 L190 64 L204 80 L76 124 Z" fill="url(#steel)" {O}/>
  <path d="M190 64 L228 46" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>
  <path d="M190 64 L228 46" stroke="url(#wood)" stroke-width="10" stroke-linecap="round"/>
  <path d="M52 100 L36 86 M60 92 L54 70 M44 114 L24 112" stroke="#ffd040" stroke-width="5" stroke-linecap="round"/>
""",
    # 免费帖: a green ticket with notched ends and the character 免.
    127: lambda: f"""
  <path d="M28 70 L228 70 L228 112 Q210 128 228 144 L228 186 L28 186 L28 144 Q46 128 28 112 Z" fill="url(#jade)" {O}/>
  <path d="M72 80 L72 176" stroke="#f5fff0" stroke-width="4" stroke-dasharray="8 7"/>
  <rect x="88" y="84" width="124" height="88" rx="8" fill="none" stroke="url(#gold)" stroke-width="5"/>
  {glyph(150, 152, 68, "免", "#fff8d0")}
  <circle cx="50" cy="128" r="10" fill="url(#gold)" stroke="{INK}" stroke-width="3"/>
""",
    # 作战图: an unrolled map with mountains, a river and red arrows.
    128: lambda: f"""
  <path d="M24 56 L96 40 L160 58 L232 40 L232 200 L160 218 L96 200 L24 216 Z" fill="url(#paper)" {O}/>
  <path d="M96 40 L96 200 M160 58 L160 218" stroke="#c8a462" stroke-width="4"/>
  <path d="M40 120 L60 90 L80 120 Z M64 120 L84 84 L104 120 Z" fill="#8a6a3a" stroke="{INK}" stroke-width="3"/>
  <path d="M110 200 Q130 150 120 120 Q110 90 140 60" fill="none" stroke="#3f8fd6" stroke-width="6"/>
  <path d="M56 180 Q110 170 150 130 Q170 110 196 100" fill="none" stroke="#c81818" stroke-width="7" stroke-dasharray="12 8" stroke-linecap="round"/>
  <path d="M186 86 L212 96 L192 118 Z" fill="#c81818" stroke="{INK}" stroke-width="3"/>
  <path d="M184 160 L208 184 M208 160 L184 184" stroke="#c81818" stroke-width="7" stroke-linecap="round"/>
""",
    # 仙桃: a pink peach with two leaves.
    129: lambda: f"""
  <path d="M128 72 C70 60 34 110 46 162 C58 212 100 232 128 232 C156 232 198 212 210 162 C222 110 186 60 128 72 Z" fill="url(#peach)" {O}/>
  <path d="M128 78 Q108 130 122 226" fill="none" stroke="#c04060" stroke-width="4" stroke-opacity="0.7"/>
  <path d="M128 74 Q124 50 136 32" fill="none" stroke="#5c3414" stroke-width="7" stroke-linecap="round"/>
  <path d="M132 52 Q176 22 212 54 Q170 78 132 52 Z" fill="url(#leaf)" {O}/>
  <path d="M126 60 Q88 34 56 62 Q92 86 126 60 Z" fill="url(#leaf)" {O}/>
  <ellipse cx="86" cy="124" rx="18" ry="11" transform="rotate(-40 86 124)" {HL}/>
""",
    # 银票: a banknote behind a silver ingot.
    130: lambda: f"""
  <path d="M56 24 L200 24 L200 190 L56 190 Z" fill="url(#paper)" {O}/>
  <rect x="68" y="36" width="120" height="142" fill="none" stroke="#3f8fd6" stroke-width="5"/>
  <rect x="76" y="44" width="104" height="126" fill="none" stroke="#3f8fd6" stroke-width="2"/>
  {glyph(128, 100, 48, "银", "#1d4f8c")}
  <rect x="104" y="114" width="48" height="40" rx="4" fill="none" stroke="#c81818" stroke-width="5"/>
  <path d="M112 126 L144 126 M112 140 L144 140" stroke="#c81818" stroke-width="4"/>
  <path d="M40 196 Q40 168 74 172 Q92 150 128 150 Q164 150 182 172 Q216 168 216 196 Q216 232 128 232 Q40 232 40 196 Z" fill="url(#silver)" {O}/>
  <ellipse cx="128" cy="176" rx="34" ry="16" fill="url(#silver)" stroke="{INK}" stroke-width="4"/>
  {shine("M58 200 Q90 222 140 222")}
""",
}

# The two bamboo shades of the war manual's slips.
GRADIENTS["bamboo0"] = ("linear", [("0", "#f0d890"), ("0.5", "#c8a050"), ("1", "#8a6a28")])
GRADIENTS["bamboo1"] = ("linear", [("0", "#e8cc80"), ("0.5", "#b89040"), ("1", "#7a5a20")])


def defs_for(body):
    out = []
    for gid, (kind, stops) in GRADIENTS.items():
        if f"url(#{gid})" not in body:
            continue
        stop_xml = "".join(f'<stop offset="{st[0]}" stop-color="{st[1]}"'
                           + (f' stop-opacity="{st[2]}"' if len(st) > 2 else "") + "/>" for st in stops)
        if kind == "linear":
            out.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="0.35" y2="1">{stop_xml}</linearGradient>')
        elif kind == "glow":
            out.append(f'<radialGradient id="{gid}" cx="0.5" cy="0.5" r="0.5">{stop_xml}</radialGradient>')
        else:
            out.append(f'<radialGradient id="{gid}" cx="0.38" cy="0.32" r="0.75">{stop_xml}</radialGradient>')
    return out


NAMES = {
    101: "战车", 102: "药膏", 103: "号令", 104: "铜珠", 105: "人参果", 106: "神符", 107: "纱布", 108: "兵书",
    109: "征帖", 110: "号角", 111: "药水", 112: "益寿丹", 113: "药酒", 114: "铡刀", 115: "盔甲", 116: "养生丸",
    117: "水车", 118: "铜铛", 119: "卷轴", 120: "护甲", 121: "头盔", 122: "虎符", 123: "战靴", 124: "战旗",
    125: "小还丹", 126: "磨刀石", 127: "免费帖", 128: "作战图", 129: "仙桃", 130: "银票",
}


def large(rid, body):
    defs = defs_for(body) + [
        '<radialGradient id="halo" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffe7a0" stop-opacity="0.55"/>'
        '<stop offset="0.6" stop-color="#ffb85a" stop-opacity="0.18"/><stop offset="1" stop-color="#ffb85a" stop-opacity="0"/>'
        '</radialGradient>']
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            f'  <!-- Relic {rid} {NAMES[rid]}, large picture (generated by content/Art/relic_pictures.py). -->\n'
            f'  <defs>{"".join(defs)}</defs>\n'
            f'  <circle cx="128" cy="128" r="128" fill="url(#halo)"/>\n{body.rstrip()}\n</svg>\n')


def small(rid, body):
    defs = defs_for(body) + [
        '<radialGradient id="slot" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="#5b4a9c"/>'
        '<stop offset="1" stop-color="#251c4a"/></radialGradient>',
        '<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe08a"/>'
        '<stop offset="1" stop-color="#b7741a"/></linearGradient>']
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 256 256">\n'
            f'  <!-- Relic {rid} {NAMES[rid]}, small icon of the relic strip (generated by content/Art/relic_pictures.py). -->\n'
            f'  <defs>{"".join(defs)}</defs>\n'
            f'  <rect x="8" y="8" width="240" height="240" rx="48" fill="url(#slot)" stroke="url(#rim)" stroke-width="14"/>\n'
            f'  <rect x="30" y="30" width="196" height="196" rx="34" fill="none" stroke="#ffffff" stroke-opacity="0.16" stroke-width="8"/>\n'
            f'  <g transform="translate(128 128) scale(0.78) translate(-128 -128)">\n{body.rstrip()}\n  </g>\n</svg>\n')


def main():
    for folder in ("RelicD", "Relic"):
        os.makedirs(os.path.join(RES, folder), exist_ok=True)
    for rid in range(101, 131):
        body = DRAWINGS[rid]()
        with open(os.path.join(RES, "RelicD", f"{rid}.svg"), "w", encoding="utf-8") as f:
            f.write(large(rid, body))
        with open(os.path.join(RES, "Relic", f"{rid}.svg"), "w", encoding="utf-8") as f:
            f.write(small(rid, body))


if __name__ == "__main__":
    main()
