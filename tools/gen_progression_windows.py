#!/usr/bin/env python3
"""Writes the daily rewards, daily tasks and lucky-draw window templates
(content/templates/UIInterface/DailyBonus.json, DailyTaskPlane.json,
LuckDrawPlane.json) and their text tables (content/l10n/<Language>/Progression.json).

Edit the layout, prizes, tasks and texts here and run it again:
    python3 tools/gen_progression_windows.py
The windows follow the look of the other menu windows: a dark full screen,
the header with the red close button, the title and the coin counter, and
everything else within 940 units, so 16:9 and 4:3 both show it whole."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

BG, HEADER, PANEL, SLOT, FRAME = "#0E1218", "#161B22", "#1C242E", "#26303C", "#3C4C5E"
GOLD, AMOUNT, GREEN, ORANGE, RED, GREY = "#E0A020", "#FFC83A", "#2F8F46", "#D07A1E", "#A33A2E", "#4A5868"
ROUNDED = "rounded:64x64:14"


def rt(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full(inset=0):
    return rt((0, 0), (-inset, -inset), (0, 0), (1, 1))


def image(color, sprite=ROUNDED, raycast=False, preserve=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
        if sprite.startswith("rounded"):
            c["imageType"] = "Sliced"
    if preserve:
        c["preserveAspect"] = True
    return c


def text(value, size, color="#FFFFFF", align="MiddleCenter", term=None, wrap=False):
    out = [{"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
            "resizeTextForBestFit": True, "resizeTextMinSize": max(10, size // 2), "resizeTextMaxSize": size}]
    if wrap:
        out[0]["horizontalOverflow"] = "Wrap"
    if term:
        out.append({"type": "LocalizedText", "term": term})
    return out


def node(name, components, children=None, active=True, rotation=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if rotation is not None:
        n["transform"] = {"rotation": [0, 0, rotation]}
    n["components"] = components
    if children:
        n["children"] = children
    return n


def button(name, pos, size, color, label=None, term=None, font=32, label_color="#FFFFFF", extra=None, amin=(0.5, 0.5)):
    children = [node("Shade", [rt((0, -4), (0, 0), (0, 0), (1, 1)), image("#00000055")])]
    children[0]["components"][0]["sizeDelta"] = [0, 0]
    children += extra or []
    if label is not None:
        children.append(node("Text", [rt((0, 0), (-20, -14), (0, 0), (1, 1))] + text(label, font, label_color, term=term)))
    return node(name, [rt(pos, size, amin), image(color, raycast=True), {"type": "Button"}], children)


def cross():
    bar = lambda n, r: node(n, [rt((0, 0), (34, 6.12)), image("#FFFFFF", "solid")], rotation=r)
    return node("Cross", [rt((0, 0), (34, 34))], [bar("BarA", 45), bar("BarB", -45)])


def check(size=1.0, color="#5BD36E"):
    s = size
    return node("Check", [rt((0, 0), (60 * s, 60 * s))], [
        node("Short", [rt((-12 * s, -6 * s), (26 * s, 9 * s)), image(color, "solid")], rotation=-45),
        node("Long", [rt((8 * s, 2 * s), (46 * s, 9 * s)), image(color, "solid")], rotation=45)])


def header(title, term):
    close = node("Button_Close", [rt((48, 0), (64, 64), (0, 0.5)), image(RED, raycast=True), {"type": "Button"}], [cross()])
    return node("Header", [rt((0, 0), (0, 76), (0, 1), (1, 1), (0.5, 1)), image(HEADER, "solid", raycast=True)], [
        close,
        node("Text_Title", [rt((100, 0), (330, 56), (0, 0.5), pivot=(0, 0.5))] + text(title, 36, GOLD, "MiddleLeft", term, True)),
        {"template": "UIInterface/Common/AssetCoin", "name": "AssetCoin",
         "overrides": {".": {"RectTransform": {"anchoredPosition": [-24, -8]}}}}])


def window(name, comment, component, content_children, extra_components=None):
    comps = [full(), {"type": "Animator"}] + (extra_components or []) + [component]
    root = {"name": name, "components": comps, "children": [
        node("Content", [full()], [node("Background", [full(), image(BG, "solid", raycast=True)])] + content_children)]}
    return comment, root


def card(inset_color=PANEL):
    return [node("Frame", [full(), image(FRAME)]), node("Inner", [full(8), image(inset_color)])]


# ---- daily rewards ------------------------------------------------------------------

COIN = "UIInterface/Common/Coin@128x128"
DAILY_WEAPONS = {2: (13, "ShopGun/P90@256x128"), 7: (14, "ShopGun/M249@256x128")}


def daily():
    days, dones, ready, rewards = [], [], [], []
    for d in range(1, 8):
        row = 0 if d <= 4 else 1
        w = 440 if d == 7 else 210
        if row == 0:
            x = -345 + (d - 1) * 230
        else:
            x = [-345, -115, 230][d - 5]
        y = 146 if row == 0 else -72
        path = "Content/Days/Day_%d" % d
        sprite = DAILY_WEAPONS[d][1] if d in DAILY_WEAPONS else COIN
        icon_size = (190 if d == 7 else 170, 90) if d in DAILY_WEAPONS else (92, 92)
        children = [
            node("Glow", [rt((0, 0), (16, 16), (0, 0), (1, 1)), image(GOLD)], active=False),
            node("Frame", [full(), image(FRAME)]),
            node("Inner", [full(8), image("#2A2418" if d in DAILY_WEAPONS else PANEL)]),
            node("Ribbon", [rt((0, -22), (-16, 36), (0, 1), (1, 1)), image(SLOT)]),
            node("Text_Day", [rt((0, -22), (-24, 32), (0, 1), (1, 1))] + text("DAY %d" % d, 24, "#C8D2DC", term="Daily/Day%d" % d)),
            node("Halo", [rt((0, 6), (150, 150)), image("#E0A02038", "circle:128")], active=d in DAILY_WEAPONS),
            node("Image_Icon", [rt((0, 6), icon_size), image("#FFFFFF", sprite, preserve=True)]),
            node("Text_Reward", [rt((0, 26), (-20, 38), (0, 0), (1, 0))] + text("x0", 28, AMOUNT)),
            node("Done", [full(8), image("#0A0E14C8")], [
                check(1.2),
                node("Text_Collected", [rt((0, 24), (-16, 30), (0, 0), (1, 0))] + text("COLLECTED", 20, "#5BD36E", term="Daily/Collected"))],
                active=False),
        ]
        days.append(node("Day_%d" % d, [rt((x, y), (w, 200))], children))
        dones.append(path + "/Done")
        ready.append(path + "/Glow")
        rewards.append(path + "/Text_Reward")
    comp = {"type": "DailyRewardSystem", "animator": ".", "firstWeapon": DAILY_WEAPONS[2][0],
            "finallyWeapon": DAILY_WEAPONS[7][0], "dones": dones, "readyMarks": ready, "rewardTexts": rewards,
            "getRewardBtn": "Content/Button_Collect", "getDoubleBtn": "Content/Button_Double",
            "closeBtn": "Content/Header/Button_Close"}
    movie = node("Image_Movie", [rt((-100, 0), (40, 40)), image("#FFFFFF", "UIInterface/Common/Movie@48x48", preserve=True)])
    content = [
        header("DAILY REWARDS", "Daily/Title"),
        node("Text_Hint", [rt((0, -100), (900, 40), (0.5, 1))] + text("Come back every day for bigger rewards!", 26, "#C8D2DC", term="Daily/Hint")),
        node("Days", [rt((0, -20), (940, 440))], days),
        button("Button_Collect", (-170, -282), (300, 84), GREEN, "COLLECT", "Daily/Collect", 34),
        button("Button_Double", (170, -282), (300, 84), ORANGE, "x2 REWARD", "Daily/Double", 30, extra=[movie]),
    ]
    # The double button's label makes room for the video icon.
    content[-1]["children"][-1]["components"][0] = rt((22, 0), (220, 60))
    return window("DailyBonus", """// The daily reward calendar (kind SignPlane): seven day cards (days 2 and 7
// give the weapons named by firstWeapon / finallyWeapon, the others coins),
// "Done" over a collected day, "Glow" round a day that is ready, the collect
// button, the video button that doubles the coins, and the close button.
// Written by tools/gen_progression_windows.py.""", comp, content)


# ---- daily tasks ----------------------------------------------------------------------

# kind, reward kind (0 coins, 1 grenades, 2 medical kits, 6 tickets), target range (drawn from the
# first to one below the second; every target is at least 2, so the texts can say "levels",
# "times"), text term
TASKS = [
    ("GamePlayCount", 0, 2, 5, "Tasks/Play"),
    ("GameWinCount", 0, 2, 5, "Tasks/Win"),
    ("KillCount", 0, 25, 60, "Tasks/Kill"),
    ("HeadShotCount", 0, 10, 30, "Tasks/HeadShot"),
    ("LuckDrawCount", 0, 2, 4, "Tasks/LuckDraw"),
    ("RewardWatchCount", 6, 2, 4, "Tasks/Video"),
]
REWARD_ICON = {0: "UIInterface/Common/Coin@64x64", 1: "UIInterface/HUD/PickGrenade@64x64",
               2: "UIInterface/HUD/PickHealth@64x64", 6: "UIInterface/Common/Ticket@64x64"}


def tasks():
    items = []
    for kind, reward, lo, hi, term in TASKS:
        p = "Content/Panel/TaskContent/Task_%s/" % kind
        comp = {"type": "TaskItem", "currentType": kind, "rewardType": reward, "minCount": lo, "maxCount": hi,
                "mainTaskText": term, "collectBtn": p + "Button_Claim", "inProgress": p + "InProgress",
                "completeSlider": p + "Bar/Fill", "taskText": p + "Text_Task", "progressText": p + "Bar/Text_Progress",
                "rewardText": p + "Text_Reward"}
        children = card() + [
            node("Text_Task", [rt((24, 20), (440, 36), (0, 0.5), pivot=(0, 0.5))] + text("", 26, "#FFFFFF", "MiddleLeft", wrap=True)),
            node("Bar", [rt((24, -18), (366, 24), (0, 0.5), pivot=(0, 0.5)), image("#0A0E14", "rounded:32x32:8")], [
                node("Fill", [rt((0, 0), (0, 0), (0, 0), (0, 1), (0, 0.5)), image("#3FA34D", "rounded:32x32:8")]),
                node("Text_Progress", [rt((0, 0), (0, 0), (0, 0), (1, 1))] + text("0/1", 18, "#FFFFFF"))]),
            node("Image_RewardIcon", [rt((520, 0), (56, 56), (0, 0.5)), image("#FFFFFF", REWARD_ICON[reward], preserve=True)]),
            node("Text_Reward", [rt((560, 0), (130, 44), (0, 0.5), pivot=(0, 0.5))] + text("x0", 28, AMOUNT, "MiddleLeft")),
            button("Button_Claim", (-100, 0), (170, 62), GREEN, "CLAIM", "Tasks/Claim", 28, amin=(1, 0.5)),
            node("InProgress", [rt((-100, 0), (170, 62), (1, 0.5)), image(SLOT)], [
                node("Text", [rt((0, 0), (-16, -12), (0, 0), (1, 1))] + text("IN PROGRESS", 22, "#8A96A4", term="Tasks/InProgress"))]),
        ]
        items.append(node("Task_" + kind, [rt((0, 0), (900, 88)), comp], children))
    grid = {"type": "GridLayoutGroup", "cellSize": [900, 88], "spacing": [0, 10], "constraint": "FixedColumnCount",
            "constraintCount": 1, "childAlignment": "UpperCenter"}
    content = [
        header("DAILY TASKS", "Tasks/Title"),
        node("Text_Hint", [rt((0, -100), (900, 36), (0.5, 1))] + text("Tasks reset every day at midnight.", 24, "#8A96A4", term="Tasks/Hint")),
        node("Panel", [rt((0, -48), (940, 590))], [node("TaskContent", [rt((0, -6), (900, 580), (0.5, 1), pivot=(0.5, 1)), grid], items)]),
    ]
    return window("DailyTaskPlane", """// The daily tasks (kind DailyTaskPlane): one TaskItem per task under
// "TaskContent", each with its description, progress bar (366 units at
// full), reward and the claim button or the in-progress mark. Written by
// tools/gen_progression_windows.py.""", {"type": "TaskPlane", "animator": "."}, content)


# ---- lucky draw --------------------------------------------------------------------------

# itemIndex order round the ring, clockwise from the top left: kind, amount, weapon id, weight.
# Slot 3 is the M870 (catalogue position 7): every spin lands there until it is owned.
PRIZES = [
    ("Coin", 500, 0, 30), ("Grenade", 2, 0, 15), ("Coin", 1000, 0, 25), ("Gun", 1, 8, 3),
    ("MedicalBag", 2, 0, 15), ("Coin", 2000, 0, 15), ("Gun", 1, 5, 2), ("Grenade", 3, 0, 10),
    ("Coin", 5000, 0, 6), ("MedicalBag", 3, 0, 10), ("Gun", 1, 12, 3), ("Coin", 10000, 0, 2),
]
RING = [(0, 0), (1, 0), (2, 0), (3, 0), (3, 1), (3, 2), (3, 3), (2, 3), (1, 3), (0, 3), (0, 2), (0, 1)]
SLOT_W, SLOT_H, GAP = 168, 118, 10


def luckdraw():
    slots = []
    for i, ((kind, amount, weapon, weight), (cx, cy)) in enumerate(zip(PRIZES, RING)):
        x = (cx - 1.5) * (SLOT_W + GAP)
        y = (1.5 - cy) * (SLOT_H + GAP)
        comp = {"type": "LuckDrawItem", "itemIndex": i, "drawWeight": weight, "giftType": kind, "rewardNum": amount,
                "rewardWeaponId": weapon}
        rare = kind == "Gun" or amount >= 5000
        children = [
            node("Frame", [full(), image("#7A5A18" if rare else FRAME)]),
            node("Image_SelectedFrame", [rt((0, 0), (12, 12), (0, 0), (1, 1)), image("#FFD34A")], active=False),
            node("Inner", [full(10), image("#2A2418" if rare else PANEL)]),
            node("Halo", [rt((0, 12), (96, 96)), image("#E0A02030", "circle:128")], active=kind == "Gun"),
            node("Image_Icon", [rt((0, 12), (120 if kind == "Gun" else 64, 64)), image("#FFFFFF", None, preserve=True)]),
            node("Text_Amount", [rt((0, 20), (-16, 30), (0, 0), (1, 0))] + text("", 22, AMOUNT)),
        ]
        slots.append(node("Slot_%02d" % i, [rt((x, y), (SLOT_W, SLOT_H)), comp], children))
    inner_w = 2 * (SLOT_W + GAP) - GAP - 20
    watch = node("Image_Watch", [rt((-92, 0), (44, 44)), image("#1C242E", "UIInterface/Common/Movie@48x48", preserve=True)], active=False)
    ticket = node("Image_Ticket", [rt((-92, 0), (48, 48)), image("#FFFFFF", "UIInterface/Common/Ticket@64x64", preserve=True)], active=False)
    spin = button("Button_LuckDraw", (0, -50), (inner_w - 20, 96), "#F2B632", None, extra=[watch, ticket])
    spin["children"].append(node("Text_Content", [rt((16, 0), (220, 64))] + text("FREE SPIN", 34, "#1C1406", term=None)))
    tip = node("TurtoTip", [rt((0, 28), (230, 48))], [
        node("Bubble", [full(), image("#FFFFFF")]),
        node("Arrow", [rt((0, -28), (22, 22)), image("#FFFFFF", "solid")], rotation=45),
        node("Text", [rt((0, 0), (-16, -8), (0, 0), (1, 1))] + text("FREE SPIN!", 26, "#A33A2E", term="LuckDraw/TapToSpin"))])
    centre = node("Centre", [rt((0, 0), (inner_w, 2 * (SLOT_H + GAP) - GAP - 20)), image("#121820")], [
        node("Text_Wheel", [rt((0, 86), (-20, 48), (0, 0.5), (1, 0.5))] + text("LUCKY SPIN", 38, GOLD, term="LuckDraw/Title")),
        spin, tip])
    wheel = node("CommonLuckDraw", [rt((0, -30), (4 * (SLOT_W + GAP), 4 * (SLOT_H + GAP))),
                                    {"type": "LuckDraw", "_turtoTipObj": "Content/CommonLuckDraw/Centre/TurtoTip"}],
                 [node("ItemParent", [full()], slots), centre])
    content = [
        header("LUCKY SPIN", "LuckDraw/Title"),
        wheel,
        node("Text_Rules", [rt((0, 20), (940, 34), (0.5, 0), pivot=(0.5, 0))] + text(
            "1 free spin every day - 3 more with videos - or use a ticket", 22, "#8A96A4", term="LuckDraw/Rules")),
    ]
    comp = {"type": "LuckDrawPlane", "animator": ".", "_currentLuckDraw": "Content/CommonLuckDraw",
            "_closeBtn": "Content/Header/Button_Close", "_luckDrawAudioSources": ".",
            "_luckDrawClip": "Sounds/LuckDraw_Tick", "_luckDrawSuccessClip": "Sounds/LuckDraw_Win"}
    return window("LuckDrawPlane", """// The lucky draw (kind LuckDrawPlane): the wheel "CommonLuckDraw" with its
// ring of twelve LuckDrawItem slots (itemIndex, weight and prize per slot),
// the start button "Button_LuckDraw" in the middle with its label and video
// and ticket icons, the pointing hint and the close button. The window's
// AudioSource plays the tick and win sounds. Written by
// tools/gen_progression_windows.py.""", comp, content,
                  [{"type": "AudioSource", "playOnAwake": False, "spatialBlend": 0}])


# ---- texts ------------------------------------------------------------------------------

LANGS = ["English", "Chinese", "ChineseTraditional", "Japanese", "Portuguese"]
TEXTS = {
    "Daily/Title": ["DAILY REWARDS", "每日奖励", "每日獎勵", "デイリー報酬", "RECOMPENSAS DIÁRIAS"],
    "Daily/Hint": ["Come back every day for bigger rewards!", "每天回来领取更丰厚的奖励！", "每天回來領取更豐厚的獎勵！",
                   "毎日ログインして豪華報酬をゲット！", "Volte todos os dias para recompensas maiores!"],
    "Daily/Collected": ["COLLECTED", "已领取", "已領取", "受取済み", "COLETADO"],
    "Daily/Collect": ["COLLECT", "领取", "領取", "受け取る", "COLETAR"],
    "Daily/Double": ["x2 REWARD", "双倍奖励", "雙倍獎勵", "報酬2倍", "RECOMPENSA x2"],
    "Tasks/Title": ["DAILY TASKS", "每日任务", "每日任務", "デイリータスク", "TAREFAS DIÁRIAS"],
    "Tasks/Hint": ["Tasks reset every day at midnight.", "任务每天零点重置。", "任務每天零點重置。",
                   "タスクは毎日0時にリセットされます。", "As tarefas reiniciam todo dia à meia-noite."],
    "Tasks/Claim": ["CLAIM", "领取", "領取", "受け取る", "RESGATAR"],
    "Tasks/InProgress": ["IN PROGRESS", "进行中", "進行中", "進行中", "EM ANDAMENTO"],
    "Tasks/Play": ["Play {0} levels", "进行{0}场关卡", "進行{0}場關卡", "レベルを{0}回プレイ", "Jogue {0} fases"],
    "Tasks/Win": ["Win {0} levels", "赢得{0}场关卡", "贏得{0}場關卡", "レベルを{0}回クリア", "Vença {0} fases"],
    "Tasks/Kill": ["Kill {0} zombies", "击杀{0}只僵尸", "擊殺{0}隻殭屍", "ゾンビを{0}体倒す", "Mate {0} zumbis"],
    "Tasks/HeadShot": ["Get {0} head kills", "爆头击杀{0}次", "爆頭擊殺{0}次", "ヘッドショットで{0}体倒す", "Faça {0} abates na cabeça"],
    "Tasks/LuckDraw": ["Spin the lucky wheel {0} times", "转动幸运转盘{0}次", "轉動幸運轉盤{0}次", "ラッキースピンを{0}回回す",
                       "Gire a roleta da sorte {0} vezes"],
    "Tasks/Video": ["Watch {0} videos", "观看{0}个视频", "觀看{0}個影片", "動画を{0}本見る", "Assista a {0} vídeos"],
    "LuckDraw/Title": ["LUCKY SPIN", "幸运转盘", "幸運轉盤", "ラッキースピン", "ROLETA DA SORTE"],
    "LuckDraw/SpinFree": ["FREE SPIN", "免费抽奖", "免費抽獎", "無料スピン", "GIRO GRÁTIS"],
    "LuckDraw/TapToSpin": ["FREE SPIN!", "免费转一次！", "免費轉一次！", "無料で回そう！", "GIRE GRÁTIS!"],
    "LuckDraw/Rules": ["1 free spin every day - 3 more with videos - or use a ticket",
                       "每天免费1次 · 看视频再得3次 · 也可使用奖券", "每天免費1次 · 看影片再得3次 · 也可使用獎券",
                       "毎日1回無料 · 動画でさらに3回 · チケットでも回せる",
                       "1 giro grátis por dia - mais 3 com vídeos - ou use um bilhete"],
}
DAY = ["DAY {0}", "第{0}天", "第{0}天", "{0}日目", "DIA {0}"]
for d in range(1, 8):
    TEXTS["Daily/Day%d" % d] = [f.format(d) for f in DAY]


def write_json(path, comment, obj):
    with open(path, "w", encoding="utf-8") as f:
        if comment:
            f.write(comment + "\n")
        f.write(json.dumps(obj, ensure_ascii=False, indent=1))
        f.write("\n")


def main():
    out = os.path.join(ROOT, "templates", "UIInterface")
    for name, make in [("DailyBonus", daily), ("DailyTaskPlane", tasks), ("LuckDrawPlane", luckdraw)]:
        comment, root = make()
        write_json(os.path.join(out, name + ".json"), comment, root)
    for i, lang in enumerate(LANGS):
        table = {term: values[i] for term, values in sorted(TEXTS.items())}
        write_json(os.path.join(ROOT, "l10n", lang, "Progression.json"), None, table)


if __name__ == "__main__":
    main()
