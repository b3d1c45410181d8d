#!/usr/bin/env python3
"""Draws the board's and the character cards' pictures as SVG sources.

    python3 tools/art/board.py [content-dir]

Writes content/Res/Sprite/Board/*.svg (slot sockets, markers, the unit view's star and attack
badge) and content/Res/Sprite/Character/*.svg (bars, badges, the damage burst). The style follows
the sign-in panel: dusk-violet sockets with gold rims, amber light for what is lit. Rerunning gives
the same files.
"""
import math
import os
import sys

GOLD = ('<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff0b0"/>'
        '<stop offset="0.5" stop-color="#f0b53c"/><stop offset="1" stop-color="#a4630f"/></linearGradient>')


def svg(w, h, comment, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <!-- {comment} Drawn by tools/art/board.py. -->\n'
            f'  <defs>{GOLD}{defs}</defs>\n  {body}\n</svg>\n')


def star_points(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + 180 * i / n)
        r = r1 if i % 2 == 0 else r2
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


FILES = {}

# A wheel slot: a recessed violet socket with a gold rim (the unit's disc sits inside it).
FILES["Board/Slot.svg"] = svg(160, 160, "A wheel slot's socket.",
    '<circle cx="80" cy="83" r="76" fill="#000" fill-opacity="0.45"/>'
    '<circle cx="80" cy="80" r="75" fill="url(#sock)" stroke="url(#gold)" stroke-width="6"/>'
    '<circle cx="80" cy="80" r="62" fill="none" stroke="#130e26" stroke-width="6" stroke-opacity="0.7"/>'
    '<path d="M30 60 A54 54 0 0 1 70 28" fill="none" stroke="#ffffff" stroke-opacity="0.15" stroke-width="5" stroke-linecap="round"/>',
    '<radialGradient id="sock" cx="0.5" cy="0.42" r="0.6"><stop offset="0" stop-color="#3d3175"/>'
    '<stop offset="1" stop-color="#1a1436"/></radialGradient>')

# A bench place: the same socket in bronze and wood, so the bench reads apart from the wheel.
FILES["Board/BenchSlot.svg"] = svg(160, 160, "A bench place's socket.",
    '<rect x="6" y="10" width="148" height="146" rx="34" fill="#000" fill-opacity="0.45"/>'
    '<rect x="6" y="6" width="148" height="146" rx="34" fill="url(#wood)" stroke="url(#gold)" stroke-width="6"/>'
    '<rect x="20" y="20" width="120" height="118" rx="24" fill="#2a1a10" fill-opacity="0.55"/>'
    '<path d="M24 44 Q28 24 52 22" fill="none" stroke="#ffffff" stroke-opacity="0.2" stroke-width="5" stroke-linecap="round"/>',
    '<linearGradient id="wood" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7a5030"/>'
    '<stop offset="1" stop-color="#3e2414"/></linearGradient>')

# The spin-selection marker: an amber ring of light with four sparks, drawn over the unit; its
# centre stays clear so the unit shows through.
sparks = "".join(
    f'<g transform="rotate({a} 90 90)"><path d="M90 2 L95 14 L90 26 L85 14 Z" fill="#fffbe0"/></g>' for a in (0, 90, 180, 270))
FILES["Board/Box.svg"] = svg(180, 180, "The spin-selection marker.",
    '<circle cx="90" cy="90" r="80" fill="none" stroke="url(#glow)" stroke-width="26"/>'
    '<circle cx="90" cy="90" r="74" fill="none" stroke="url(#gold)" stroke-width="9"/>'
    '<circle cx="90" cy="90" r="66" fill="none" stroke="#fff6c8" stroke-width="3" stroke-opacity="0.9"/>' + sparks,
    '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0.72" stop-color="#ffd45a" stop-opacity="0"/>'
    '<stop offset="0.86" stop-color="#ffb02e" stop-opacity="0.85"/><stop offset="1" stop-color="#ff8a1c" stop-opacity="0"/></radialGradient>')

# The faction highlight: a pale halo behind the unit's disc.
FILES["Board/HighLight.svg"] = svg(190, 190, "The faction highlight, a halo behind a unit.",
    '<circle cx="95" cy="95" r="94" fill="url(#halo)"/>'
    '<circle cx="95" cy="95" r="80" fill="none" stroke="#e8fbff" stroke-width="6" stroke-opacity="0.95"/>'
    '<circle cx="95" cy="95" r="86" fill="none" stroke="#7ff0ff" stroke-width="4" stroke-opacity="0.7" stroke-dasharray="10 8"/>',
    '<radialGradient id="halo" cx="0.5" cy="0.5" r="0.5"><stop offset="0.6" stop-color="#aef6ff" stop-opacity="0.9"/>'
    '<stop offset="0.8" stop-color="#5fdcff" stop-opacity="0.55"/><stop offset="1" stop-color="#5fdcff" stop-opacity="0"/></radialGradient>')

# A locked wheel slot: a dark stone lid crossed by chains with a padlock.
links = ""
for i in range(-4, 5):
    for sign in (1, -1):
        x = 80 + i * 15
        y = 80 + sign * i * 15
        links += f'<ellipse cx="{x}" cy="{y}" rx="9" ry="5.5" transform="rotate({-45 * sign} {x} {y})" fill="none" stroke="#2a2630" stroke-width="7"/>'
        links += f'<ellipse cx="{x}" cy="{y}" rx="9" ry="5.5" transform="rotate({-45 * sign} {x} {y})" fill="none" stroke="#b8c0cc" stroke-width="3"/>'
FILES["Board/Lock.svg"] = svg(160, 160, "A locked wheel slot.",
    '<circle cx="80" cy="80" r="72" fill="url(#stone)" stroke="#4a4458" stroke-width="6"/>'
    '<circle cx="80" cy="80" r="72" fill="none" stroke="#0c0a12" stroke-width="2"/>' + links +
    '<path d="M64 78 L64 62 Q64 44 80 44 Q96 44 96 62 L96 78" fill="none" stroke="#2a1a08" stroke-width="12"/>'
    '<path d="M64 78 L64 62 Q64 44 80 44 Q96 44 96 62 L96 78" fill="none" stroke="#c8ced8" stroke-width="6"/>'
    '<rect x="54" y="74" width="52" height="42" rx="8" fill="url(#gold)" stroke="#2a1a08" stroke-width="5"/>'
    '<circle cx="80" cy="91" r="6" fill="#2a1a08"/><rect x="77" y="92" width="6" height="14" rx="2" fill="#2a1a08"/>',
    '<radialGradient id="stone" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="#6a6478"/>'
    '<stop offset="1" stop-color="#25212e"/></radialGradient>')

# One star of a unit's star row.
FILES["Board/Star.svg"] = svg(48, 48, "A unit's star.",
    f'<polygon points="{star_points(24, 25, 23, 10)}" fill="#2a1a08"/>'
    f'<polygon points="{star_points(24, 24, 19, 8)}" fill="url(#gold)" stroke="#fff6c8" stroke-width="1.5"/>')

# The plate behind a unit's attack number.
FILES["Board/AttackBadge.svg"] = svg(96, 48, "The plate of a unit's attack number.",
    '<rect x="3" y="5" width="90" height="40" rx="20" fill="#000" fill-opacity="0.45"/>'
    '<rect x="3" y="3" width="90" height="40" rx="20" fill="url(#plate)" stroke="url(#gold)" stroke-width="3"/>',
    '<linearGradient id="plate" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#d8403a"/>'
    '<stop offset="1" stop-color="#6a1212"/></linearGradient>')

# ---- the character cards ----

FILES["Character/BarFrame.svg"] = svg(400, 52, "A health bar's frame (the fill sits inside it).",
    '<rect x="2" y="4" width="396" height="46" rx="23" fill="#000" fill-opacity="0.4"/>'
    '<rect x="2" y="2" width="396" height="46" rx="23" fill="#1a1230" stroke="url(#gold)" stroke-width="4"/>')
FILES["Character/BarFillHero.svg"] = svg(380, 34, "The hero's health fill.",
    '<rect x="0" y="0" width="380" height="34" rx="17" fill="url(#fill)"/>'
    '<rect x="10" y="5" width="360" height="8" rx="4" fill="#ffffff" fill-opacity="0.35"/>',
    '<linearGradient id="fill" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8cf08a"/>'
    '<stop offset="0.5" stop-color="#34b84a"/><stop offset="1" stop-color="#1a6e2a"/></linearGradient>')
FILES["Character/BarFillEnemy.svg"] = svg(380, 34, "The enemy's health fill.",
    '<rect x="0" y="0" width="380" height="34" rx="17" fill="url(#fill)"/>'
    '<rect x="10" y="5" width="360" height="8" rx="4" fill="#ffffff" fill-opacity="0.35"/>',
    '<linearGradient id="fill" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff9a8a"/>'
    '<stop offset="0.5" stop-color="#e0382e"/><stop offset="1" stop-color="#821410"/></linearGradient>')

# A small round plate for a number beside an icon (shield, coins, attack).
FILES["Character/Badge.svg"] = svg(160, 64, "The plate of a card's number.",
    '<rect x="2" y="6" width="156" height="56" rx="28" fill="#000" fill-opacity="0.4"/>'
    '<rect x="2" y="2" width="156" height="56" rx="28" fill="#251b45" stroke="url(#gold)" stroke-width="4"/>')

# The enemy's damage amplification: a violet cracked-shield badge.
FILES["Character/DmgAmp.svg"] = svg(120, 120, "The enemy's damage amplification badge.",
    '<path d="M60 6 L108 22 C108 64 90 96 60 114 C30 96 12 64 12 22 Z" fill="#2a0c3a" stroke="url(#gold)" stroke-width="5"/>'
    '<path d="M60 16 L98 29 C97 63 83 88 60 103 C37 88 23 63 22 29 Z" fill="url(#amp)"/>'
    '<path d="M60 20 L52 48 L66 58 L54 92" fill="none" stroke="#ffe7ff" stroke-width="5" stroke-linejoin="round"/>',
    '<linearGradient id="amp" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e08cff"/>'
    '<stop offset="1" stop-color="#6a1aa0"/></linearGradient>')

# The damage popup: a red-orange burst the number sits on.
burst = star_points(110, 110, 104, 70, n=12, rot=-90)
FILES["Character/Damage.svg"] = svg(220, 220, "The damage popup's burst.",
    f'<polygon points="{burst}" fill="#3a0806"/>'
    f'<polygon points="{star_points(110, 110, 96, 64, n=12, rot=-90)}" fill="url(#burst)"/>'
    '<circle cx="110" cy="110" r="56" fill="#fff2a0" fill-opacity="0.35"/>',
    '<radialGradient id="burst" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffd24a"/>'
    '<stop offset="0.6" stop-color="#ff6a1e"/><stop offset="1" stop-color="#c8160c"/></radialGradient>')

# The enemy's stage: a dark arena disc under the monster.
FILES["Character/Arena.svg"] = svg(640, 200, "The ground the monster stands on.",
    '<ellipse cx="320" cy="100" rx="316" ry="96" fill="url(#arena)"/>'
    '<ellipse cx="320" cy="100" rx="300" ry="86" fill="none" stroke="url(#gold)" stroke-width="4" stroke-opacity="0.6"/>',
    '<radialGradient id="arena" cx="0.5" cy="0.45" r="0.5"><stop offset="0" stop-color="#5a3a7a"/>'
    '<stop offset="0.7" stop-color="#2a1a48" stop-opacity="0.9"/><stop offset="1" stop-color="#1b1530" stop-opacity="0"/></radialGradient>')


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    for rel, text in FILES.items():
        path = os.path.join(root, "Res", "Sprite", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
