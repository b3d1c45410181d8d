#!/usr/bin/env python3
"""Writes the templates of the shop's offer card and of the panels (result, intro, relic detail,
settings, unit popup, character card, video offer and outcome), the top bar's faction badges and
its relic icon, in the layout of the 1080 x 2340 design space, over the art of tools/art/panels.py.

    python3 tools/art/panel_templates.py [content-dir]

Rerunning gives the same files.
"""
import json
import os
import re
import sys

OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content"),
                   "Res", "Prefabs")
SP = "Assets/Pellmont/Res/Sprite/"

def node(name, pos=None, size=None, comps=None, children=None, **kw):
    n = {"name": name}
    if "active" in kw: n["active"] = kw["active"]
    if "anchorMin" in kw: n["anchorMin"] = kw["anchorMin"]; n["anchorMax"] = kw["anchorMax"]
    if "pivot" in kw: n["pivot"] = kw["pivot"]
    if pos is not None: n["position"] = pos
    if size is not None: n["sizeDelta"] = size
    if "scale" in kw: n["scale"] = kw["scale"]
    if comps: n["components"] = comps
    if children: n["children"] = children
    return n

def stretch(name, comps=None, children=None, **kw):
    return node(name, None, [0, 0], comps, children, anchorMin=[0, 0], anchorMax=[1, 1], **kw)

def img(sprite=None, color=None, raycast=None, enabled=True, **extra):
    f = {}
    if sprite: f["sprite"] = {"asset": SP + sprite}
    if color: f["color"] = color
    if raycast is not None: f["raycastTarget"] = raycast
    f.update(extra)
    c = {"type": "Image", "fields": f}
    if not enabled: c["enabled"] = False
    return c

def text(t, size, color="#FFFFFF", align=4, outline="#2a1a4a", ow=4, wrap=False, rich=None, raycast=False, spacing=None):
    f = {"text": t, "fontSize": size, "alignment": align, "wrap": wrap, "color": color, "raycastTarget": raycast}
    if outline: f["outlineColor"] = outline; f["outlineWidth"] = ow
    if rich is not None: f["richText"] = rich
    if spacing is not None: f["lineSpacing"] = spacing
    return {"type": "Text", "fields": f}

def button(name, pos, size, sprite, label, fontSize=60, outline="#7A3A06", extra_children=None, label_pos=None, label_size=None):
    ch = [node("Label", label_pos or [0, 8], label_size or [size[0] - 40, size[1] - 30], [text(label, fontSize, outline=outline, ow=5)])]
    if extra_children: ch += extra_children
    return node(name, pos, size, [img(sprite), {"type": "Button"}], ch)

def close(pos):
    return node("Close", pos, [100, 100], [img("Panel/CloseButton.png"), {"type": "Button"}])

def panel(name, comp_fields, children, blocker=None):
    root_children = []
    if blocker:
        root_children.append(stretch("Blocker", [img(color=blocker)]))
    root_children += children
    return {"version": 1, "root": stretch(name, [
        {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 2340]}},
        {"type": "GraphicRaycaster"},
        {"type": name, "fields": comp_fields}], root_children)}

def ref(path, comp=None):
    r = {"node": path}
    if comp: r["component"] = comp
    return r

def save(rel, data):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        t = json.dumps(data, ensure_ascii=False, indent=2)
        t = re.sub(r"\[\s+([-\d.,\s]+?)\s+\]", lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", t)
        f.write(t + "\n")

GOLD = "#FFE9A8"

# ---------------- Shop (one offer card) ----------------
shop = {"version": 1, "root": node("Shop", None, [230, 250], [
    {"type": "CanvasGroup"},
    {"type": "Shop", "fields": {
        "rankBg": ref("RankBg", "Image"), "faction": ref("Faction", "Image"), "avatar": ref("Avatar", "Image"),
        "attack": ref("AttackRow/Value", "Text"), "coin": ref("CoinRow/Value", "Text"), "canvasGroup": ref("", "CanvasGroup")}}],
    [stretch("RankBg", [img("Game/Shop-0.png")]),
     node("Avatar", [0, 30], [136, 136], [img(raycast=False, enabled=False, preserveAspect=True)]),
     node("Faction", [-80, 92], [54, 54], [img(raycast=False, enabled=False, preserveAspect=True)]),
     node("AttackRow", [-52, -78], [100, 46], None, [
         node("Icon", [-28, 0], [40, 40], [img("Game/AttackC.png", raycast=False)]),
         node("Value", [20, 0], [64, 46], [text("0", 36, align=3, outline="#1b0f05")])]),
     node("CoinRow", [54, -78], [100, 46], None, [
         node("Icon", [-28, 0], [40, 40], [img("Game/CoinD.png", raycast=False)]),
         node("Value", [20, 0], [64, 46], [text("0", 36, color="#FFE27A", align=3, outline="#1b0f05")])])])}
save("Shop.prefab", shop)

# ---------------- ResultUI ----------------
def row(name, y, caption, value_name, big=False):
    return node(name, [0, y], [720, 100], [img("Panel/Row.png", raycast=False)], [
        node("Caption", [-170, 0], [340, 90], [text(caption, 48, color="#E6DCFF", align=3)]),
        node(value_name, [170, 0], [300, 90], [text("0", 60 if big else 52, color=GOLD if big else "#FFFFFF", align=5, outline="#3A0C1E", ow=5)])])
result = panel("ResultUI", {
    "resultBg": ref("ResultBg"), "Victory": ref("ResultBg/Victory", "Image"), "Defeat": ref("ResultBg/Defeat", "Image"),
    "LevelNumber": ref("ResultBg/Level/LevelNumber", "Text"), "BaseScore": ref("ResultBg/Base/BaseScore", "Text"),
    "TurnScore": ref("ResultBg/Turn/TurnScore", "Text"), "LevelScore": ref("ResultBg/LevelTotal/LevelScore", "Text"),
    "AllScore": ref("ResultBg/All/AllScore", "Text"), "NewScore": ref("ResultBg/NewScore", "Text"),
    "RestartNext": ref("ResultBg/RestartNext", "Button"), "Leaderboard": ref("ResultBg/Leaderboard", "Button")},
    [node("ResultBg", [0, -110], [900, 1320], [img("Panel/ResultBg.png")], [
        node("Victory", [0, 600], [720, 200], [img("Result/Victory.png", raycast=False)], [
            node("Text", [0, 12], [500, 140], [text("胜利", 100, color="#FFFFFF", outline="#7A3A06", ow=6)])]),
        node("Defeat", [0, 600], [720, 200], [img("Result/Defeat.png", raycast=False)], [
            node("Text", [0, 12], [500, 140], [text("失败", 100, color="#E6E9F2", outline="#1F2336", ow=6)])]),
        row("Level", 400, "关卡", "LevelNumber"),
        row("Base", 280, "基础分", "BaseScore"),
        row("Turn", 160, "回合分", "TurnScore"),
        row("LevelTotal", 40, "本关得分", "LevelScore"),
        row("All", -100, "累计总分", "AllScore", big=True),
        node("NewScore", [260, -30], [260, 60], [text("新纪录！", 40, color="#FF6A4A", outline="#2a0a12")]),
        button("RestartNext", [0, -330], [420, 150], "Panel/ButtonAmber.png", "下一关", 64),
        button("Leaderboard", [0, -500], [420, 150], "Panel/ButtonViolet.png", "排行榜", 60, outline="#2A1F5A")],
        scale=[0, 0, 1])],
    blocker="#0C081899")
save("ResultUI.prefab", result)

# ---------------- StartUI ----------------
start = panel("StartUI", {"startBg": ref("StartBg"), "avatar": ref("StartBg/Avatar", "Image"),
                          "monsterName": ref("StartBg/MonsterName", "Image"), "info": ref("StartBg/Info", "Text")},
    [node("StartBg", [0, 250], [1000, 560], [img("Panel/StartBg.png")], [
        node("Avatar", [-250, 0], [400, 400], [img(raycast=False, enabled=False, preserveAspect=True)]),
        node("MonsterName", [200, 80], [480, 130], [img(raycast=False, enabled=False, preserveAspect=True)]),
        node("Info", [200, -90], [440, 130], [text("第1关", 96, color=GOLD, outline="#3A0C1E", ow=6)])],
        scale=[1, 0, 1])],
    blocker="#0C081866")
save("StartUI.prefab", start)

# ---------------- RelicUI ----------------
relic = panel("RelicUI", {"relicBase": ref("RelicBase"), "Icon": ref("RelicBase/Icon", "Image"),
                          "Name": ref("RelicBase/Name", "Text"), "Detail": ref("RelicBase/Detail", "Text"),
                          "Close": ref("RelicBase/Close", "Button")},
    [node("RelicBase", [0, 100], [820, 980], [img("Panel/RelicBg.png")], [
        node("Name", [0, 413], [640, 110], [text("", 64, color=GOLD, outline="#3A0C1E", ow=5)]),
        node("Halo", [0, 150], [340, 340], [img("Panel/Halo.png", raycast=False)]),
        node("Icon", [0, 150], [280, 280], [img(raycast=False, enabled=False, preserveAspect=True)]),
        node("Well", [0, -250], [720, 320], [img("Panel/TextWell.png", raycast=False)]),
        node("Detail", [0, -250], [660, 290], [text("", 42, wrap=True, rich=True, outline=None, spacing=1.2)]),
        close([360, 440])], scale=[0, 0, 1])])
save("RelicUI.prefab", relic)

# ---------------- SetupUI ----------------
def slider(name, y, icon, caption):
    return [node(name + "Icon", [-330, y], [90, 90], [img(icon, raycast=False)]),
            node(name + "Caption", [-210, y], [140, 80], [text(caption, 48, color="#E6DCFF")]),
            node(name, [110, y], [440, 40], [img("Panel/SliderTrack.png"),
                {"type": "Slider", "fields": {"fillRect": ref("SetupBg/" + name + "/FillArea/Fill"), "handleRect": ref("SetupBg/" + name + "/HandleArea/Handle"),
                                              "targetGraphic": ref("SetupBg/" + name + "/HandleArea/Handle", "Image")}}], [
                stretch("FillArea", None, [stretch("Fill", [img("Panel/SliderFill.png", raycast=False, type=1, fillMethod=0)])]),
                stretch("HandleArea", None, [node("Handle", None, [80, 40], [img("Panel/SliderHandle.png")], anchorMin=[0, 0], anchorMax=[0, 1])])])]
setup = panel("SetupUI", {"setupBg": ref("SetupBg"), "MusicSlider": ref("SetupBg/MusicSlider", "Slider"),
                          "SoundSlider": ref("SetupBg/SoundSlider", "Slider"), "Confirm": ref("SetupBg/Confirm", "Button")},
    [node("SetupBg", [0, 100], [860, 800], [img("Panel/SetupBg.png")], [
        node("Title", [0, 328], [600, 110], [text("设置", 68, color=GOLD, outline="#3A0C1E", ow=5)])]
        + slider("MusicSlider", 150, "Panel/IconMusic.png", "音乐")
        + slider("SoundSlider", -20, "Panel/IconSound.png", "音效")
        + [button("Confirm", [0, -230], [420, 150], "Panel/ButtonAmber.png", "确定", 64)], scale=[0, 0, 1])],
    blocker="#0C081899")
save("SetupUI.prefab", setup)

# ---------------- SaleUI ----------------
sale = panel("SaleUI", {
    "factionName": ref("SaleBg/FactionName", "Text"), "faction": ref("SaleBg/Faction", "Image"), "title": ref("SaleBg/Title", "Text"),
    "close": ref("SaleBg/Close", "Button"), "unitAvatar": ref("SaleBg/UnitAvatar", "Image"),
    "attack": ref("SaleBg/Attack"), "attackLabel": ref("SaleBg/Attack/AttackLabel", "Text"),
    "extra": ref("SaleBg/Extra"), "extraLabel": ref("SaleBg/Extra/ExtraLabel", "Text"),
    "detail": ref("SaleBg/Detail", "Text"), "saleBg": ref("SaleBg"), "sale": ref("SaleBg/Sale", "Button"),
    "salePriceLabel": ref("SaleBg/Sale/SalePriceLabel", "Text")},
    [node("SaleBg", [0, 0], [860, 780], [img("Panel/SaleBg.png")], [
        node("Halo", [-250, 210], [250, 250], [img("Panel/Halo.png", raycast=False)]),
        node("UnitAvatar", [-250, 210], [190, 190], [img(raycast=False, enabled=False, preserveAspect=True)]),
        node("Title", [110, 290], [460, 90], [text("", 60, color=GOLD, align=3, outline="#3A0C1E", ow=5)]),
        node("Faction", [-90, 215], [56, 56], [img(raycast=False, enabled=False, preserveAspect=True)]),
        node("FactionName", [100, 215], [300, 60], [text("", 42, color="#E6DCFF", align=3)]),
        node("Attack", [-30, 140], [170, 56], None, [
            node("Icon", [-55, 0], [48, 48], [img("Game/AttackC.png", raycast=False)]),
            node("AttackLabel", [30, 0], [110, 56], [text("0", 42, align=3)])]),
        node("Extra", [160, 140], [170, 56], None, active=False, children=[
            node("Icon", [-55, 0], [48, 48], [img("Panel/IconCounter.png", raycast=False)]),
            node("ExtraLabel", [30, 0], [110, 56], [text("0", 42, color="#C8F0FF", align=3)])]),
        node("Well", [0, -60], [720, 290], [img("Panel/TextWell.png", raycast=False)]),
        node("Detail", [0, -60], [670, 260], [text("", 38, wrap=True, rich=True, outline=None, spacing=1.15)]),
        button("Sale", [0, -290], [380, 130], "Panel/ButtonAmber.png", "出售", 54, label_pos=[-60, 8], label_size=[140, 100], extra_children=[
            node("Coin", [50, 8], [48, 48], [img("Game/CoinD.png", raycast=False)]),
            node("SalePriceLabel", [112, 8], [70, 70], [text("1", 52, color="#FFF6D0", align=3, outline="#7A3A06", ow=5)])]),
        close([380, 340])], scale=[0, 0, 1])])
save("SaleUI.prefab", sale)

# ---------------- CharacterUI ----------------
char = panel("CharacterUI", {"characterBg": ref("CharacterBg"), "Name": ref("CharacterBg/Name", "Image"),
                             "Content": ref("CharacterBg/Content", "Text"), "Close": ref("CharacterBg/Close", "Button")},
    [node("CharacterBg", [0, 0], [860, 460], [img("Panel/CharacterBg.png")], [
        node("Name", [0, 130], [480, 130], [img(raycast=False, enabled=False, preserveAspect=True)]),
        node("Content", [0, -60], [760, 220], [text("", 44, wrap=True, rich=True, outline=None, spacing=1.2)]),
        close([380, 180])], scale=[0, 0, 1])])
save("CharacterUI.prefab", char)

# ---------------- AdvUI ----------------
adv = panel("AdvUI", {"tipBg": ref("TipBg"), "content": ref("TipBg/Content", "Text"),
                      "no": ref("TipBg/No", "Button"), "yes": ref("TipBg/Yes", "Button")},
    [node("TipBg", [0, 100], [860, 760], [img("Panel/AdvBg.png")], [
        node("Title", [0, 308], [600, 110], [text("提示", 64, color=GOLD, outline="#3A0C1E", ow=5)]),
        node("Content", [0, 40], [760, 380], [text("", 42, wrap=True, outline=None, spacing=1.1)]),
        button("No", [-190, -270], [340, 130], "Panel/ButtonViolet.png", "放弃", 54, outline="#2A1F5A"),
        button("Yes", [190, -270], [340, 130], "Panel/ButtonGreen.png", "看视频", 50, outline="#1D4F21", label_pos=[30, 8], label_size=[200, 100], extra_children=[
            node("Video", [-105, 8], [70, 62], [img("Panel/IconVideo.png", raycast=False)])])], scale=[0, 0, 1])],
    blocker="#0C081899")
save("AdvUI.prefab", adv)

# ---------------- AdvConfirmUI ----------------
advc = panel("AdvConfirmUI", {"AdvBg": ref("AdvBg"), "Content": ref("AdvBg/Content", "Text"),
                              "isReward": ref("AdvBg/FirstBtn/Label", "Text"), "firstBtn": ref("AdvBg/FirstBtn", "Button")},
    [node("AdvBg", [0, 100], [860, 760], [img("Panel/AdvBg.png")], [
        node("Title", [0, 308], [600, 110], [text("提示", 64, color=GOLD, outline="#3A0C1E", ow=5)]),
        node("Content", [0, 40], [760, 380], [text("", 46, wrap=True, outline=None, spacing=1.1)]),
        button("FirstBtn", [0, -270], [420, 150], "Panel/ButtonAmber.png", "确认", 64)], scale=[0, 0, 1])],
    blocker="#0C081899")
save("AdvConfirmUI.prefab", advc)

# ---------------- faction badges, relic icon ----------------
for n in range(1, 6):
    save(f"Faction/{n}.prefab", {"version": 1, "root": node(f"Faction{n}", None, [76, 76], [img(f"Game/Faction-{n}.png", raycast=False)], [
        node("CountDot", [25, -25], [40, 40], [img("Top/CountDot.png", raycast=False)]),
        node("Label", [25, -24], [40, 40], [text("0", 28, color=GOLD, outline="#1b0f05", ow=3)])])})
save("Relic.prefab", {"version": 1, "root": node("Relic", None, [100, 100], [img("Top/RelicSlot.png", preserveAspect=True), {"type": "Button"}])})
