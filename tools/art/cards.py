#!/usr/bin/env python3
"""Writes the hero and enemy card templates (content/Res/Prefabs/OnePlayer.prefab, OtherPlayer.prefab)
around the hero avatar of characters.py. Run from the repository root: python3 tools/art/cards.py
"""
import json, sys
sys.path.insert(0, "tools/art")
import characters as ch

def img(path, **f):
    fields = {"sprite": {"asset": path}, "raycastTarget": False}
    fields.update(f)
    return {"type": "Image", "fields": fields}

def text(t, size, color="#FFFFFF", outline="#2A1A08", width=None, **f):
    fields = {"text": t, "fontSize": size, "alignment": 4, "wrap": False, "color": color,
              "outlineWidth": 4, "outlineColor": outline, "raycastTarget": False}
    fields.update(f)
    return {"type": "Text", "fields": fields}

def node(name, pos, size, comps=(), children=(), **kw):
    n = {"name": name, "position": list(pos), "sizeDelta": list(size), "components": list(comps), "children": list(children)}
    n.update(kw)
    return n

G = "Assets/Pellmont/Res/Sprite/"
def bar(fill, label):
    return node("Bar", (0, 0), (400, 52), [img(G + "Character/BarFrame.png")], [
        node("Fill", (0, 0), (380, 34), [img(G + fill, type=1, fillMethod=0, fillAmount=1)]),
        node("Label", (0, 1), (380, 44), [text(label, 30)]),
    ])

def badge(name, pos, icon, label):
    return node(name, pos, (160, 60), [img(G + "Character/Badge.png")], [
        node("Icon", (-58, 2), (62, 62), [img(G + icon)]),
        node("Label", (18, 0), (110, 52), [text(label, 34)]),
    ])

def damage(pos, size):
    return node("Damage", pos, (size, size), [img(G + "Character/Damage.png")], [
        node("Label", (0, 4), (size, size * 0.5), [text("0", 64, outline="#5A0A06", outlineWidth=6)]),
    ], active=False)

hero_avatar = ch.avatar_node("Avatar", "Hero", "Assets/Pellmont/Res/Prefabs/Character/Hero.anim", "idle1")
hero_avatar["position"] = [0, -70]
hero_bar = bar("Character/BarFillHero.png", "80 / 80")
hero_bar["position"] = [0, -112]
one = {"version": 1, "root": node("OnePlayer", (0, 0), (420, 520), [
    {"type": "OnePlayer", "fields": {
        "avatar": {"node": "Avatar", "component": "SkeletonAnimation"},
        "avatarButton": {"node": "AvatarButton", "component": "Button"},
        "bar": {"node": "Bar/Fill", "component": "Image"},
        "barLabel": {"node": "Bar/Label", "component": "Text"},
        "coinLabel": {"node": "Coin/Label", "component": "Text"},
        "shieldLabel": {"node": "Shield/Label", "component": "Text"},
        "Damage": {"node": "Damage", "component": "Image"},
        "DamageLabel": {"node": "Damage/Label", "component": "Text"}}}], [
    hero_avatar,
    node("AvatarButton", (0, 73.5), (260, 287), [{"type": "Image", "fields": {"color": "#00000000"}}, {"type": "Button"}]),
    hero_bar,
    badge("Shield", (-92, -172), "Game/ShieldD.png", "0"),
    badge("Coin", (92, -172), "Game/CoinD.png", "10"),
    damage((0, 90), 200),
])}

enemy_bar = bar("Character/BarFillEnemy.png", "0 / 0")
enemy_bar["position"] = [0, 205]
enemy_bar["scale"] = [1.3, 1.15]
other = {"version": 1, "root": node("OtherPlayer", (0, 0), (1000, 500), [
    {"type": "OtherPlayer", "fields": {
        "avatarRoot": {"node": "AvatarRoot"},
        "avatarButton": {"node": "AvatarButton", "component": "Button"},
        "bar": {"node": "Bar/Fill", "component": "Image"},
        "barLabel": {"node": "Bar/Label", "component": "Text"},
        "AttackLabel": {"node": "Attack/Label", "component": "Text"},
        "DmgAmp": {"node": "DmgAmp"},
        "DmgAmpLabel": {"node": "DmgAmp/Label", "component": "Text"},
        "Damage": {"node": "Damage", "component": "Image"},
        "DamageLabel": {"node": "Damage/Label", "component": "Text"}}}], [
    node("Arena", (0, -170), (700, 190), [img(G + "Character/Arena.png")]),
    node("AvatarRoot", (0, -200), (0, 0), scale=[1.2, 1.2]),
    node("AvatarButton", (0, -20), (340, 360), [{"type": "Image", "fields": {"color": "#00000000"}}, {"type": "Button"}]),
    enemy_bar,
    badge("Attack", (-370, 20), "Game/AttackC.png", "0"),
    node("DmgAmp", (370, 30), (120, 120), [img(G + "Character/DmgAmp.png")], [
        node("Label", (0, 6), (110, 60), [text("0", 40, outline="#2A0C3A")]),
        node("Caption", (0, -76), (150, 40), [text("增伤%", 28, color="#F0D8FF", outline="#2A0C3A", outlineWidth=3)]),
    ], active=False),
    damage((0, 40), 220),
])}
json.dump(one, open("content/Res/Prefabs/OnePlayer.prefab", "w"), indent=1, ensure_ascii=False)
json.dump(other, open("content/Res/Prefabs/OtherPlayer.prefab", "w"), indent=1, ensure_ascii=False)
