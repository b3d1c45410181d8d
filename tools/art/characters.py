#!/usr/bin/env python3
"""Draws the hero and the eleven monsters as parts for the avatar animation, with their animations.

    python3 tools/art/characters.py [content-dir]

Writes content/Res/Sprite/Character/Hero/*.svg and Monster{n}/*.svg (the parts: Body, Head, ArmL,
ArmR, Shadow), content/Res/Prefabs/Character/Hero.anim and Monster.anim (the animations every
monster shares) and the templates content/Res/Prefabs/Character/Monster{n}.prefab. Rerunning gives
the same files.
"""
import json
import os
import sys

INK = "#1c1020"


def S(w=5):
    return f'stroke="{INK}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def grad(gid, stops, radial=False):
    s = "".join(f'<stop offset="{i / (len(stops) - 1):.2f}" stop-color="{c}"/>' for i, c in enumerate(stops))
    if radial:
        return f'<radialGradient id="{gid}" cx="0.38" cy="0.3" r="0.8">{s}</radialGradient>'
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="0.6" y2="1">{s}</linearGradient>'


def svg(w, h, comment, body, defs):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <!-- {comment} Drawn by tools/art/characters.py. -->\n'
            f'  <defs>{defs}</defs>\n  {body}\n</svg>\n')


# Part sizes (design units), shared by every character, and where each sits in the avatar.
PARTS = {
    "Shadow": (220, 50),
    "Body": (200, 170),
    "Head": (180, 160),
    "ArmL": (80, 140),
    "ArmR": (130, 170),
}

SHADOW = ('<ellipse cx="110" cy="25" rx="106" ry="22" fill="url(#sh)"/>',
          '<radialGradient id="sh" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#000" stop-opacity="0.55"/>'
          '<stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>')


def eyes(cx, cy, gap, r, color, angry=False):
    out = ""
    for sx in (-1, 1):
        x = cx + sx * gap
        out += f'<circle cx="{x}" cy="{cy}" r="{r}" fill="{color}" {S(3)}/>'
        out += f'<circle cx="{x + sx * r * 0.2}" cy="{cy + r * 0.15}" r="{r * 0.45}" fill="{INK}"/>'
        out += f'<circle cx="{x - r * 0.3}" cy="{cy - r * 0.35}" r="{r * 0.22}" fill="#fff"/>'
        if angry:
            out += f'<path d="M{x - sx * r * 1.3} {cy - r * 1.5} L{x + sx * r * 1.2} {cy - r * 0.7}" {S(6)}/>'
    return out


def glow_eyes(cx, cy, gap, r, color):
    return "".join(f'<ellipse cx="{cx + sx * gap}" cy="{cy}" rx="{r * 1.2}" ry="{r * 0.7}" fill="{color}" {S(3)}/>' for sx in (-1, 1))


def fangs(cx, cy, w):
    return (f'<path d="M{cx - w} {cy} Q{cx} {cy + w * 0.9} {cx + w} {cy} Z" fill="{INK}"/>'
            f'<path d="M{cx - w * 0.6} {cy + 1} L{cx - w * 0.45} {cy + w * 0.5} L{cx - w * 0.3} {cy + 2} Z M{cx + w * 0.3} {cy + 2} L{cx + w * 0.45} {cy + w * 0.5} L{cx + w * 0.6} {cy + 1} Z" fill="#fff"/>')


def horns(cx, cy, spread, size, fill):
    return "".join(
        f'<path d="M{cx + sx * spread} {cy} Q{cx + sx * (spread + size * 0.9)} {cy - size * 0.4} {cx + sx * (spread + size * 0.5)} {cy - size * 1.2} Q{cx + sx * (spread + size * 0.1)} {cy - size * 0.5} {cx + sx * (spread - size * 0.35)} {cy + 4} Z" fill="{fill}" {S(4)}/>'
        for sx in (-1, 1))


def humanoid_body(skin, cloth, belt="#3a2410"):
    return (f'<path d="M60 150 L52 168 L90 168 L94 140 Z M140 150 L148 168 L110 168 L106 140 Z" fill="{cloth}" {S(4)}/>'
            f'<path d="M42 30 Q100 6 158 30 L150 130 Q100 150 50 130 Z" fill="{skin}" {S(5)}/>'
            f'<path d="M50 96 Q100 112 150 96 L148 132 Q100 150 52 132 Z" fill="{cloth}" {S(4)}/>'
            f'<rect x="52" y="92" width="96" height="12" rx="4" fill="{belt}" {S(3)}/>')


def arm(skin, hand, weapon=""):
    # 80 x 140 box, shoulder at the top centre.
    return (f'<path d="M26 10 Q40 0 54 10 L50 100 L30 100 Z" fill="{skin}" {S(5)}/>'
            f'<circle cx="40" cy="108" r="18" fill="{hand}" {S(5)}/>' + weapon)


def arm_r(skin, hand, weapon):
    # 100 x 170 box, shoulder at the top, the weapon held in the hand.
    # The weapon leans outwards from the fist, which is drawn over its grip.
    return (f'<path d="M36 10 Q50 0 64 10 L60 100 L40 100 Z" fill="{skin}" {S(5)}/>'
            f'<g transform="rotate(28 50 108) translate(0 -2)">{weapon}</g>'
            f'<circle cx="50" cy="108" r="18" fill="{hand}" {S(5)}/>')


WEAPONS = {
    "club": '<path d="M44 110 L30 20 Q28 4 44 4 Q62 4 60 22 L56 110 Z" fill="url(#wood)" stroke="#1c1020" stroke-width="5"/>'
            '<circle cx="38" cy="30" r="4" fill="#1c1020"/><circle cx="52" cy="48" r="4" fill="#1c1020"/>',
    "sword": '<path d="M50 112 L42 20 L50 2 L58 20 Z" fill="url(#steel)" stroke="#1c1020" stroke-width="5"/>'
             '<rect x="32" y="104" width="36" height="9" rx="3" fill="#c89a3a" stroke="#1c1020" stroke-width="3"/>',
    "staff": '<rect x="45" y="10" width="10" height="150" rx="4" fill="url(#wood)" stroke="#1c1020" stroke-width="4"/>'
             '<circle cx="50" cy="14" r="14" fill="url(#orb)" stroke="#1c1020" stroke-width="4"/>',
    "trident": '<rect x="46" y="20" width="8" height="140" rx="3" fill="#5a2a10" stroke="#1c1020" stroke-width="3"/>'
               '<path d="M30 4 L30 30 Q50 40 70 30 L70 4 L62 14 L62 28 L54 30 L54 0 L46 0 L46 30 L38 28 L38 14 Z" fill="url(#steel)" stroke="#1c1020" stroke-width="3"/>',
    "ironclub": '<path d="M42 112 L28 16 Q28 0 50 0 Q72 0 72 16 L58 112 Z" fill="url(#steel)" stroke="#1c1020" stroke-width="5"/>'
                + "".join(f'<path d="M{x} {y} l{d} -4" stroke="#1c1020" stroke-width="5" stroke-linecap="round"/>' for x, y, d in ((30, 30, -10), (70, 30, 10), (34, 60, -10), (66, 60, 10))),
    "none": "",
}

MATS = (grad("wood", ["#c88a4c", "#8a5526", "#4e2c10"]) + grad("steel", ["#f4f8fc", "#b6c2ce", "#6b7886"]) +
        grad("orb", ["#ffffff", "#c87aff", "#5a1a90"], radial=True))


# Each monster: colours (light, mid, dark), body kind, head maker, weapon, name.
def head_round(skin, extra=""):
    return f'<ellipse cx="90" cy="86" rx="70" ry="64" fill="{skin}" {S(5)}/>' + extra


MONSTERS = {
    1: dict(name="slime", colors=("#c8ffb0", "#58c84a", "#1e6a1a"), body="blob", weapon="none",
            head=lambda s: f'<path d="M20 150 Q20 40 90 26 Q160 40 160 150 Z" fill="{s}" {S(5)}/>'
                           + eyes(90, 96, 26, 14, "#ffffff") + '<path d="M74 128 Q90 140 106 128" fill="none" ' + S(5) + '/>'
                           '<ellipse cx="62" cy="62" rx="14" ry="9" fill="#fff" opacity="0.5"/>'),
    2: dict(name="goblin", colors=("#c8e890", "#7aa83a", "#34501a"), body="humanoid", cloth="#7a4a2a", weapon="club",
            head=lambda s: f'<path d="M20 70 L2 40 L40 60 Z M160 70 L178 40 L140 60 Z" fill="{s}" {S(4)}/>'
                           + head_round(s) + eyes(90, 80, 24, 12, "#fff36a", angry=True) + fangs(90, 116, 22)),
    3: dict(name="wolf", colors=("#e0e4ec", "#8a92a4", "#3a4050"), body="beast", weapon="none",
            head=lambda s: f'<path d="M36 60 L30 6 L70 44 Z M144 60 L150 6 L110 44 Z" fill="{s}" {S(4)}/>'
                           + head_round(s) + f'<ellipse cx="90" cy="118" rx="38" ry="28" fill="#f0f0f4" {S(4)}/>'
                           f'<ellipse cx="90" cy="104" rx="12" ry="8" fill="{INK}"/>' + eyes(90, 74, 28, 11, "#ffd24a", angry=True)
                           + fangs(90, 128, 18)),
    4: dict(name="skeleton", colors=("#fffbea", "#e0d4b0", "#8a7a58"), body="bones", weapon="sword",
            head=lambda s: head_round(s) + glow_eyes(90, 82, 26, 14, "#ff4a3a") +
                           f'<path d="M84 104 L90 94 L96 104 Z" fill="{INK}"/>'
                           f'<rect x="58" y="116" width="64" height="22" rx="6" fill="{s}" {S(4)}/>'
                           + "".join(f'<path d="M{x} 116 L{x} 138" {S(3)}/>' for x in (70, 82, 94, 106))),
    5: dict(name="treant", colors=("#d8a870", "#8a5a2a", "#3e2410"), body="humanoid", cloth="#4a7a2a", weapon="none",
            head=lambda s: '<circle cx="40" cy="40" r="30" fill="#5ab04a" ' + S(4) + '/><circle cx="140" cy="36" r="28" fill="#5ab04a" ' + S(4) + '/>'
                           '<circle cx="90" cy="22" r="30" fill="#6ac85a" ' + S(4) + '/>' + head_round(s)
                           + glow_eyes(90, 84, 26, 12, "#fff36a") + '<path d="M66 118 Q90 108 114 118" fill="none" ' + S(5) + '/>'
                           '<path d="M40 70 Q52 90 44 110 M140 70 Q128 92 136 110" fill="none" stroke="#3e2410" stroke-width="4"/>'),
    6: dict(name="golem", colors=("#c8ccd8", "#7a8090", "#343844"), body="humanoid", cloth="#5a6070", weapon="none",
            head=lambda s: f'<path d="M26 40 L60 18 L130 20 L158 50 L150 130 L30 134 Z" fill="{s}" {S(5)}/>'
                           + glow_eyes(90, 80, 28, 14, "#6ff0ff") +
                           '<path d="M60 30 L74 56 L64 70 M130 100 L116 112 L122 126" fill="none" stroke="#343844" stroke-width="4"/>'
                           '<rect x="66" y="108" width="48" height="10" rx="4" fill="#1c1020"/>'),
    7: dict(name="imp", colors=("#ffc070", "#f06a2a", "#8a200c"), body="humanoid", cloth="#5a1a0c", weapon="trident",
            head=lambda s: '<path d="M50 50 C54 20 70 30 74 4 C88 24 84 36 92 40 C100 20 110 24 112 2 C124 24 128 40 130 54 Z" fill="#ffd24a" ' + S(4) + '/>'
                           + horns(90, 46, 40, 30, "#3a1a10") + head_round(s) + eyes(90, 84, 24, 12, "#fff6a0", angry=True) + fangs(90, 114, 24)),
    8: dict(name="wraith", colors=("#f0fcff", "#8ad0f0", "#2a5a8a"), body="wisp", weapon="none",
            head=lambda s: f'<path d="M10 150 Q14 20 90 14 Q166 20 170 150 Q130 120 90 124 Q50 120 10 150 Z" fill="#2a4a7a" {S(5)}/>'
                           f'<ellipse cx="90" cy="92" rx="50" ry="46" fill="{INK}"/>' + glow_eyes(90, 90, 20, 12, "#bff6ff")),
    9: dict(name="oni", colors=("#ff9a8a", "#d8342a", "#6a0e0a"), body="humanoid", cloth="#2a2a3a", weapon="ironclub",
            head=lambda s: horns(90, 44, 34, 46, "#fff3c0") + head_round(s) + '<path d="M20 60 Q20 20 60 30 L40 70 Z M160 60 Q160 20 120 30 L140 70 Z" fill="#2a1a2a" ' + S(3) + '/>'
                           + eyes(90, 82, 26, 13, "#fff36a", angry=True) + fangs(90, 112, 30)),
    10: dict(name="dragon", colors=("#d0a8ff", "#7a3ad0", "#2a0e5a"), body="beast", weapon="none", wings=True,
             head=lambda s: horns(90, 46, 30, 44, "#ffe7a0") + head_round(s) +
                            f'<ellipse cx="90" cy="118" rx="46" ry="30" fill="#b078f0" {S(4)}/>'
                            '<circle cx="76" cy="112" r="5" fill="#1c1020"/><circle cx="104" cy="112" r="5" fill="#1c1020"/>'
                            + eyes(90, 72, 30, 12, "#ffd24a", angry=True) + fangs(90, 134, 22)),
    11: dict(name="shadow lord", colors=("#b8a0d8", "#4a2a7a", "#140a26"), body="robe", weapon="staff",
             head=lambda s: f'<path d="M40 40 L50 6 L70 30 L90 0 L110 30 L130 6 L140 40 Z" fill="url(#crown)" {S(4)}/>'
                            f'<path d="M18 150 Q18 40 90 34 Q162 40 162 150 Z" fill="#2a1848" {S(5)}/>'
                            f'<ellipse cx="90" cy="100" rx="48" ry="44" fill="{INK}"/>' + glow_eyes(90, 98, 20, 12, "#ff5af0")),
}


def body_svg(kind, colors, spec):
    light, mid, dark = colors
    skin = "url(#skin)"
    if kind == "blob":
        return f'<path d="M14 60 Q14 10 100 10 Q186 10 186 60 Q196 150 100 160 Q4 150 14 60 Z" fill="{skin}" {S(5)}/>' \
               f'<ellipse cx="60" cy="60" rx="16" ry="10" fill="#fff" opacity="0.4"/>'
    if kind == "beast":
        wings = ""
        if spec.get("wings"):
            wings = ('<path d="M40 40 L-10 -10 L10 60 L-6 80 L30 90 Z" fill="url(#skin)" ' + S(4) + '/>'
                     '<path d="M160 40 L210 -10 L190 60 L206 80 L170 90 Z" fill="url(#skin)" ' + S(4) + '/>')
        return wings + (f'<ellipse cx="100" cy="84" rx="84" ry="64" fill="{skin}" {S(5)}/>'
                        f'<ellipse cx="100" cy="100" rx="46" ry="40" fill="{light}" opacity="0.6"/>'
                        f'<path d="M40 130 L34 166 L66 166 L70 136 Z M160 130 L166 166 L134 166 L130 136 Z" fill="{skin}" {S(4)}/>')
    if kind == "bones":
        return (f'<rect x="92" y="10" width="16" height="130" rx="6" fill="{skin}" {S(4)}/>'
                + "".join(f'<path d="M{100 - w} {y} Q100 {y - 14} {100 + w} {y}" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>'
                          f'<path d="M{100 - w} {y} Q100 {y - 14} {100 + w} {y}" fill="none" stroke="{light}" stroke-width="6" stroke-linecap="round"/>'
                          for y, w in ((40, 54), (62, 58), (84, 54), (106, 44)))
                + f'<path d="M60 134 Q100 116 140 134 L134 150 L66 150 Z" fill="{skin}" {S(4)}/>'
                  f'<path d="M76 150 L70 168 M124 150 L130 168" {S(10)}/>')
    if kind == "wisp":
        return (f'<path d="M30 10 Q100 -6 170 10 L160 110 Q140 170 120 130 Q100 170 80 130 Q60 170 40 110 Z" fill="{skin}" {S(5)}/>'
                f'<path d="M60 30 Q100 50 140 30" fill="none" stroke="#ffffff" stroke-width="4" opacity="0.6"/>')
    if kind == "robe":
        return (f'<path d="M44 10 Q100 -4 156 10 L186 166 L14 166 Z" fill="{skin}" {S(5)}/>'
                f'<path d="M100 10 L100 166" stroke="#ffd24a" stroke-width="5"/>'
                f'<path d="M44 10 Q100 40 156 10" fill="none" stroke="#ffd24a" stroke-width="5"/>')
    return humanoid_body(skin, spec.get("cloth", dark))


def monster_parts(n):
    spec = MONSTERS[n]
    light, mid, dark = spec["colors"]
    defs = grad("skin", [light, mid, dark], radial=True) + MATS + grad("crown", ["#fff3b0", "#f2bb36", "#a0600c"])
    skin = "url(#skin)"
    hand = "url(#skin)"
    weapon = WEAPONS[spec["weapon"]]
    if spec["body"] == "blob":
        arm_l = f'<ellipse cx="40" cy="40" rx="22" ry="30" fill="{skin}" {S(5)}/>'
        arm_rr = f'<ellipse cx="50" cy="40" rx="22" ry="30" fill="{skin}" {S(5)}/>'
    elif spec["body"] in ("beast",):
        claws = "".join(f'<path d="M{x} 120 l-3 12 M{x + 6} 122 l0 12" {S(3)}/>' for x in (28,))
        arm_l = arm(skin, hand) + claws
        arm_rr = arm_r(skin, hand, "")
    elif spec["body"] == "wisp":
        arm_l = f'<path d="M30 10 Q50 0 56 16 L48 104 L60 132 L40 116 L34 136 L26 110 Z" fill="{skin}" {S(4)}/>'
        arm_rr = f'<path d="M40 10 Q60 0 66 16 L58 104 L72 134 L50 116 L44 140 L34 110 Z" fill="{skin}" {S(4)}/>'
    else:
        arm_l = arm(skin, hand)
        arm_rr = arm_r(skin, hand, weapon)
    parts = {
        "Shadow": SHADOW[0],
        "Body": body_svg(spec["body"], spec["colors"], spec),
        "Head": spec["head"](skin),
        "ArmL": arm_l,
        "ArmR": arm_rr,
    }
    return part_svgs(parts, defs, f"Monster {n} ({spec['name']})")


def part_svgs(parts, defs, who):
    """The SVG text of each part, sized as PARTS says."""
    out = {}
    for part, body in parts.items():
        w, h = PARTS[part]
        out[part] = svg(w, h, f"{who}: {part}.", body, defs + (SHADOW[1] if part == "Shadow" else ""))
    return out


def hero_parts():
    defs = (grad("skin", ["#ffe6c8", "#f0b888", "#a86a40"], radial=True) + MATS +
            grad("armor", ["#9fd6ff", "#3a78c8", "#1a3a70"]) + grad("crown", ["#fff3b0", "#f2bb36", "#a0600c"]) +
            grad("cape", ["#ff8a8a", "#c02a3a", "#5a0a18"]))
    body = ('<path d="M30 30 Q100 0 170 30 L190 160 L10 160 Z" fill="url(#cape)" ' + S(5) + '/>'
            '<path d="M66 148 L60 168 L96 168 L96 140 Z M134 148 L140 168 L104 168 L104 140 Z" fill="#3a2a50" ' + S(4) + '/>'
            '<path d="M50 26 Q100 6 150 26 L142 120 Q100 140 58 120 Z" fill="url(#armor)" ' + S(5) + '/>'
            '<path d="M100 30 L100 120" stroke="#cfe8ff" stroke-width="4" opacity="0.7"/>'
            '<rect x="58" y="100" width="84" height="14" rx="5" fill="url(#crown)" ' + S(3) + '/>'
            '<circle cx="100" cy="70" r="14" fill="url(#crown)" ' + S(3) + '/>')
    head = ('<path d="M26 80 Q20 10 90 12 Q160 10 154 80 Q150 40 90 38 Q30 40 26 80 Z" fill="#3a2418" ' + S(4) + '/>'
            '<ellipse cx="90" cy="90" rx="56" ry="58" fill="url(#skin)" ' + S(5) + '/>'
            '<path d="M36 70 Q60 30 90 34 Q124 30 146 70 Q120 52 90 54 Q60 52 36 70 Z" fill="#4a3020" ' + S(3) + '/>'
            '<path d="M58 30 L70 6 L84 26 L96 2 L108 26 L120 6 L128 30 Z" fill="url(#crown)" ' + S(3) + '/>'
            + eyes(90, 92, 22, 9, "#ffffff") +
            '<path d="M78 122 Q90 130 102 122" fill="none" ' + S(4) + '/>'
            '<circle cx="60" cy="112" r="8" fill="#ff8a8a" opacity="0.5"/><circle cx="120" cy="112" r="8" fill="#ff8a8a" opacity="0.5"/>')
    shield = ('<path d="M40 60 L76 70 C76 110 62 130 40 140 C18 130 4 110 4 70 Z" fill="url(#armor)" ' + S(4) + '/>'
              '<path d="M40 74 L40 128 M16 92 L64 92" stroke="url(#crown)" stroke-width="6"/>')
    arm_l = '<path d="M26 10 Q40 0 54 10 L50 90 L30 90 Z" fill="url(#armor)" ' + S(5) + '/>' + shield
    arm_rr = arm_r("url(#armor)", "url(#skin)", WEAPONS["sword"])
    parts = {"Shadow": SHADOW[0], "Body": body, "Head": head, "ArmL": arm_l, "ArmR": arm_rr}
    return part_svgs(parts, defs, "The hero")


def keys(*pairs, ease="InOutQuad"):
    return [{"time": t, "value": v, "ease": ease} for t, v in pairs]


def animations(idle_name):
    # Part paths below the avatar node; Head and the arms hang on the body, so they follow it.
    idle = {
        "duration": 1.6,
        "timelines": [
            {"part": "Body", "property": "position", "keys": keys((0, [0, 0]), (0.8, [0, 6]), (1.6, [0, 0]))},
            {"part": "Body/Head", "property": "rotation", "keys": keys((0, -2), (0.8, 2), (1.6, -2))},
            {"part": "Body/ArmL", "property": "rotation", "keys": keys((0, 3), (0.8, -4), (1.6, 3))},
            {"part": "Body/ArmR", "property": "rotation", "keys": keys((0, -3), (0.8, 5), (1.6, -3))},
            {"part": "Shadow", "property": "scale", "keys": keys((0, [1, 1]), (0.8, [0.94, 0.94]), (1.6, [1, 1]))},
        ],
    }
    hit = {
        "duration": 0.4,
        "timelines": [
            {"part": "Body", "property": "position", "keys": keys((0, [0, 0]), (0.08, [-18, 6]), (0.4, [0, 0]), ease="OutQuad")},
            {"part": "Body", "property": "rotation", "keys": keys((0, 0), (0.08, 8), (0.4, 0), ease="OutQuad")},
            {"part": "Body", "property": "alpha", "keys": keys((0, 1), (0.06, 0.35), (0.14, 1), (0.22, 0.5), (0.3, 1), ease="Linear")},
            {"part": "Body/Head", "property": "rotation", "keys": keys((0, 0), (0.1, 12), (0.4, 0), ease="OutQuad")},
            {"part": "Body/Head", "property": "alpha", "keys": keys((0, 1), (0.06, 0.35), (0.14, 1), (0.22, 0.5), (0.3, 1), ease="Linear")},
            {"part": "Body/ArmL", "property": "rotation", "keys": keys((0, 0), (0.1, 24), (0.4, 0), ease="OutQuad")},
            {"part": "Body/ArmR", "property": "rotation", "keys": keys((0, 0), (0.1, -24), (0.4, 0), ease="OutQuad")},
        ],
    }
    return {"parts": ["Shadow", "Body", "Body/Head", "Body/ArmL", "Body/ArmR"], "animations": {idle_name: idle, "hit": hit}}


AVATAR_W, AVATAR_H = 260, 287


def image(path):
    return {"type": "Image", "fields": {"sprite": {"asset": path}, "raycastTarget": False}}


def avatar_node(name, sprite_dir, anim_path, idle_name):
    """The avatar: a node whose rectangle is AVATAR_W x AVATAR_H with its pivot at the feet, and the
    parts below it. Positions are offsets from the rectangle's centre."""
    def part(pname, pos, pivot=(0.5, 0.5), children=(), rotation=0):
        w, h = PARTS[pname]
        return {"name": pname, "position": list(pos), "pivot": list(pivot), "sizeDelta": [w, h], "rotation": rotation,
                "components": [image(f"Assets/Pellmont/Res/Sprite/Character/{sprite_dir}/{pname}.png")],
                "children": list(children)}
    body = part("Body", (0, -40), children=[
        part("ArmL", (-78, 62), pivot=(0.5, 0.93), rotation=-14),
        part("Head", (0, 104)),
        part("ArmR", (82, 62), pivot=(0.38, 0.94), rotation=14),
    ])
    # Drawing order: shadow, then the body; the left arm behind the head, the right arm in front.
    return {
        "name": name,
        "pivot": [0.5, 0], "sizeDelta": [AVATAR_W, AVATAR_H],
        "components": [{"type": "SkeletonAnimation", "fields": {
            "skeletonData": {"asset": anim_path}, "startingAnimation": idle_name, "startingLoop": True}}],
        "children": [part("Shadow", (0, -128)), body],
    }


def monster_template(n):
    return {"version": 1, "root": avatar_node(f"Monster{n}", f"Monster{n}", "Assets/Pellmont/Res/Prefabs/Character/Monster.anim", "idle")}


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    sprites = os.path.join(root, "Res", "Sprite", "Character")
    prefabs = os.path.join(root, "Res", "Prefabs", "Character")
    for part, text in hero_parts().items():
        write(os.path.join(sprites, "Hero", f"{part}.svg"), text)
    for n in MONSTERS:
        for part, text in monster_parts(n).items():
            write(os.path.join(sprites, f"Monster{n}", f"{part}.svg"), text)
        write(os.path.join(prefabs, f"Monster{n}.prefab"), json.dumps(monster_template(n), indent=1, ensure_ascii=False) + "\n")
    write(os.path.join(prefabs, "Hero.anim"), json.dumps(animations("idle1"), indent=1) + "\n")
    write(os.path.join(prefabs, "Monster.anim"), json.dumps(animations("idle"), indent=1) + "\n")
    if os.environ.get("AVATAR_NODE"):
        print(json.dumps(avatar_node("Avatar", "Hero", "Assets/Pellmont/Res/Prefabs/Character/Hero.anim", "idle1")))


if __name__ == "__main__":
    main()
