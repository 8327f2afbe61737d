#!/usr/bin/env python3
"""Writes the blocky portrait and item pictures the menus show:
content/sprites/HeadSprite/HeadSprites/HeadSprite1..9 and UnKnown/Unknown
(player portraits; UnKnown is the default player's, a new recruit),
LeaderBoard/Rank/Rank1..3 (the board's medals), UIInterface/Common/Coin and
Ticket (the one coin and ticket every window shows), UIInterface/Common/
ShadeTop and ShadeBottom (the dark fades that keep titles readable over art),
Character/Portrait/<name> (one per soldier of
data/Characters.json) and ShopGun/<name> (one per weapon record). Each is a
small SVG built from rectangles, so the repository carries no binary art.
Run it again after changing the lists below; it overwrites what it wrote."""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def write(rel, body, w=128, h=128):
    path = os.path.join(ROOT, "sprites", rel + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write("</svg>\n")


def rect(x, y, w, h, fill, rx=0):
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}"/>\n'


def head(skin, hair, helmet, bg, visor=None, scar=False):
    """A square soldier's head on a coloured tile."""
    b = rect(0, 0, 128, 128, bg, 14)
    b += rect(8, 8, 112, 112, "#00000022", 10)
    b += rect(34, 96, 60, 32, "#2B3440")            # collar
    b += rect(40, 34, 48, 58, skin, 4)              # face
    b += rect(36, 52, 6, 16, skin)                  # ears
    b += rect(86, 52, 6, 16, skin)
    b += rect(34, 22, 60, 18, helmet or hair, 4)    # helmet or hair
    if helmet:
        b += rect(30, 36, 68, 6, helmet)
    if visor:
        b += rect(44, 50, 40, 10, visor, 2)
    else:
        b += rect(48, 52, 10, 6, "#1A1A1A")
        b += rect(70, 52, 10, 6, "#1A1A1A")
    b += rect(54, 74, 20, 5, "#5A2E22")             # mouth
    if scar:
        b += rect(74, 62, 4, 14, "#A0523C")
    return b


HEADS = [
    ("#E7B38F", "#3B2A1E", "#4E5D3A", "#2E6A8E"),
    ("#C98E64", "#1E1E1E", None, "#8E3B2E"),
    ("#8D5A3B", "#121212", "#3C4652", "#5A7A2E"),
    ("#F1C9A5", "#C8A040", None, "#6A3E8E"),
    ("#B57A55", "#2A1A12", "#6B5B3A", "#2E8E7A"),
    ("#E0A98A", "#7A3A1A", None, "#8E7A2E"),
    ("#6E452E", "#0E0E0E", "#2B3A2B", "#3A4E8E"),
    ("#EDC1A0", "#5A5A5A", "#5A6470", "#8E2E5A"),
    ("#D29A72", "#3A2616", None, "#4E6A3A"),
]


def heads():
    for i, (skin, hair, helmet, bg) in enumerate(HEADS, start=1):
        write(f"HeadSprite/HeadSprites/HeadSprite{i}", head(skin, hair, helmet, bg, scar=(i % 3 == 0)))
    # The default player: a recruit in a fresh helmet with a chin strap, on
    # the hub's slate blue.
    recruit = head("#E2AE88", "#3A2A1E", "#55683F", "#34506C")
    recruit += rect(40, 64, 4, 26, "#3E4C30") + rect(84, 64, 4, 26, "#3E4C30")   # chin strap
    recruit += rect(44, 24, 14, 6, "#6E8452", 2)                                 # helmet shine
    write("HeadSprite/UnKnown/Unknown", recruit)


CHARACTER_LOOKS = {
    "Rookie": ("#E7B38F", "#3B2A1E", "#56703A", "#2E4A5E", None),
    "Ranger": ("#C98E64", "#1E1E1E", "#3E5A2A", "#3E5A2A", None),
    "Viper": ("#F1C9A5", "#101010", None, "#2E6A4A", "#36D27A"),
    "Sergeant": ("#8D5A3B", "#121212", "#5A4A2A", "#6A4E2E", None),
    "Ghost": ("#DCDCDC", "#202020", "#2A2A2A", "#30343A", "#9AD0FF"),
    "Bulldog": ("#B57A55", "#2A1A12", "#7A2E22", "#7A2E22", None),
    "Frostbite": ("#EDC1A0", "#F0F0F0", "#D8E4EE", "#3A6A8E", "#7FD3FF"),
    "Titan": ("#6E452E", "#0E0E0E", "#4A4A52", "#5A5A24", "#FFC83A"),
}


def characters():
    with open(os.path.join(ROOT, "data", "Characters.json")) as f:
        text = re.sub(r"^\s*//.*$", "", f.read(), flags=re.M)
    for rec in json.loads(text):
        name = rec["shopGunSprite"].split("/")[-1]
        skin, hair, helmet, bg, visor = CHARACTER_LOOKS.get(name, ("#D0A080", "#202020", "#505050", "#404A56", None))
        write(rec["shopGunSprite"], head(skin, hair, helmet, bg, visor=visor))


def gun(parts):
    """A side view on a 256x128 tile: body, barrel, grip, stock, magazine ..."""
    b = ""
    for x, y, w, h, c in parts:
        b += rect(x, y, w, h, c, 2)
    return b


DARK, MID, WOOD, STEEL = "#2A2F36", "#4A525C", "#7A5230", "#8C96A2"
WEAPONS = {
    "USP": [(70, 44, 110, 24, DARK), (172, 48, 20, 14, MID), (84, 66, 28, 44, MID), (112, 66, 14, 12, DARK)],
    "Knife": [(60, 58, 60, 16, DARK), (120, 54, 10, 24, MID), (130, 56, 90, 16, STEEL), (200, 56, 26, 8, "#B8C2CC")],
    "FragGrenade": [(98, 34, 60, 70, "#4E5D3A"), (112, 24, 32, 14, MID), (140, 18, 30, 8, STEEL), (98, 60, 60, 6, "#3E4A2E")],
    "MP5": [(40, 46, 150, 26, DARK), (190, 52, 40, 10, MID), (96, 72, 18, 34, MID), (140, 72, 14, 40, DARK), (20, 50, 24, 16, MID)],
    "AK47": [(14, 50, 50, 22, WOOD), (60, 44, 110, 24, DARK), (170, 50, 70, 8, MID), (112, 68, 18, 40, "#6A4A2A"), (84, 68, 16, 30, WOOD), (150, 52, 40, 12, WOOD)],
    "M4A1": [(14, 48, 46, 24, DARK), (56, 42, 120, 28, MID), (176, 50, 64, 10, DARK), (110, 70, 18, 38, DARK), (80, 70, 16, 30, DARK), (90, 30, 50, 10, DARK)],
    "SG553": [(14, 48, 50, 22, DARK), (60, 42, 110, 28, "#5A6A4A"), (170, 50, 66, 10, DARK), (112, 70, 18, 38, DARK), (84, 70, 16, 28, DARK)],
    "M870": [(10, 52, 60, 20, WOOD), (66, 46, 80, 22, DARK), (146, 50, 96, 10, MID), (150, 62, 60, 12, WOOD), (84, 68, 16, 26, WOOD)],
    "Scar20": [(10, 46, 56, 26, "#8A7A56"), (62, 42, 120, 28, "#8A7A56"), (182, 50, 64, 8, DARK), (96, 26, 70, 14, DARK), (112, 70, 18, 34, DARK), (84, 70, 14, 28, DARK)],
    "AWP": [(6, 48, 60, 26, "#3E5A3A"), (62, 44, 100, 24, "#3E5A3A"), (162, 52, 90, 8, DARK), (90, 24, 74, 16, DARK), (84, 68, 14, 30, DARK), (120, 68, 12, 22, DARK)],
    "M79": [(16, 52, 70, 22, WOOD), (82, 46, 60, 26, DARK), (142, 42, 90, 32, MID), (96, 72, 16, 30, WOOD)],
    "DesertEagle": [(64, 40, 130, 30, STEEL), (186, 46, 18, 16, MID), (80, 68, 30, 46, DARK), (110, 68, 16, 14, MID)],
    "P90": [(30, 44, 170, 34, "#3A3E44"), (196, 54, 34, 10, DARK), (90, 32, 70, 14, DARK), (60, 76, 60, 20, "#3A3E44")],
    "M249": [(8, 48, 56, 26, DARK), (60, 40, 110, 32, MID), (170, 50, 76, 10, DARK), (108, 72, 40, 30, "#4E5D3A"), (84, 72, 16, 28, DARK), (200, 60, 6, 30, MID)],
    "MedicalKit": [(74, 30, 108, 76, "#E8ECEF"), (108, 20, 40, 14, MID), (120, 44, 16, 48, "#D23A3A"), (104, 60, 48, 16, "#D23A3A")],
}


def weapons():
    with open(os.path.join(ROOT, "data", "Weapons.json")) as f:
        text = re.sub(r"^\s*//.*$", "", f.read(), flags=re.M)
    doc = json.loads(text)
    for rec in doc["weapons"] if isinstance(doc, dict) else doc:
        path = rec.get("shopGunSprite", "")
        if not path:
            continue
        parts = WEAPONS.get(path.split("/")[-1])
        if parts is None:
            raise SystemExit(f"no picture for {path}")
        write(path, gun(parts), 256, 128)


# Block numerals on the medal face (no font: the pictures draw the same everywhere).
DIGITS = {
    1: [(50, 58, 10, 10), (58, 58, 12, 44), (50, 94, 28, 8)],
    2: [(50, 58, 28, 8), (70, 58, 8, 24), (50, 76, 28, 8), (50, 76, 8, 26), (50, 94, 28, 8)],
    3: [(50, 58, 28, 8), (54, 76, 24, 8), (50, 94, 28, 8), (70, 58, 8, 44)],
}


def medal(rank, face, rim, ribbon):
    """A blocky medal: two ribbon tails, a square-cut disc and the rank on it."""
    b = rect(30, 0, 24, 54, ribbon)
    b += rect(74, 0, 24, 54, ribbon)
    b += rect(54, 0, 20, 40, "#00000033")
    b += rect(22, 38, 84, 84, rim, 26)
    b += rect(30, 46, 68, 68, face, 20)
    b += rect(36, 50, 56, 6, "#FFFFFF55", 3)
    for x, y, w, h in DIGITS[rank]:
        b += rect(x, y, w, h, rim)
    return b


def spinner():
    """Eight blocks round a circle, fading: the waiting notice turns it."""
    import math
    b = ""
    for i in range(8):
        a = math.radians(i * 45)
        x, y = 64 + 44 * math.sin(a), 64 - 44 * math.cos(a)
        alpha = 255 - i * 28
        b += (f'  <rect x="{x - 9:.1f}" y="{y - 9:.1f}" width="18" height="18" rx="4" '
              f'fill="#E0A020" fill-opacity="{alpha / 255:.2f}" transform="rotate({i * 45} {x:.1f} {y:.1f})"/>\n')
    return b


def pencil():
    """The profile's blinking edit hint: a blocky pencil, tip down-left."""
    b = '  <g transform="rotate(-45 64 64)">\n'
    b += "  " + rect(52, 10, 24, 16, "#E86A5A", 4)   # eraser
    b += "  " + rect(52, 26, 24, 8, "#C8D2DC")       # band
    b += "  " + rect(52, 34, 24, 62, "#E0A020")      # body
    b += "  " + rect(60, 34, 8, 62, "#F2C230")
    b += "  " + rect(54, 96, 20, 12, "#E8C89A")      # wood
    b += "  " + rect(60, 108, 8, 10, "#2B3440")      # lead
    b += "  </g>\n"
    return b


def coin():
    """A gold coin with a stamped star, lit from the top left."""
    return ('  <circle cx="48" cy="50" r="42" fill="#9A6208"/>\n'
            '  <circle cx="48" cy="46" r="42" fill="#B87A12"/>\n'
            '  <circle cx="48" cy="45" r="39" fill="#F2B632"/>\n'
            '  <path d="M22 30 A30 30 0 0 1 62 16" stroke="#FFE7A0" stroke-width="5" fill="none" stroke-linecap="round"/>\n'
            '  <circle cx="48" cy="45" r="29" fill="none" stroke="#C98B17" stroke-width="5"/>\n'
            '  <path d="M48 25 L54 39 L69 40 L57 50 L61 65 L48 57 L35 65 L39 50 L27 40 L42 39 Z" fill="#FFE08A"/>\n')


def ticket():
    """A red draw ticket with notched ends, a torn-off line and a star."""
    return ('  <path d="M8 30 H88 V44 A8 8 0 0 0 88 60 V74 H8 V60 A8 8 0 0 0 8 44 Z" fill="#8E2A18"/>\n'
            '  <path d="M8 26 H88 V40 A8 8 0 0 0 88 56 V70 H8 V56 A8 8 0 0 0 8 40 Z" fill="#D9482B"/>\n'
            '  <path d="M14 32 H82 V64 H14 Z" fill="none" stroke="#F7C6A8" stroke-width="3" stroke-opacity="0.6"/>\n'
            '  <path d="M64 28 V68" stroke="#F7C6A8" stroke-width="3" stroke-dasharray="5 4"/>\n'
            '  <path d="M36 36 L40 44 L49 45 L42 51 L44 60 L36 55 L28 60 L30 51 L23 45 L32 44 Z" fill="#FFE08A"/>\n')


def shade(top):
    """A fade from dark to clear, stretched over the top or bottom of a screen."""
    a, b = ("0.85", "0") if top else ("0", "0.85")
    return ('  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#05070C" stop-opacity="{a}"/>'
            f'<stop offset="1" stop-color="#05070C" stop-opacity="{b}"/></linearGradient></defs>\n'
            '  <rect x="0" y="0" width="16" height="128" fill="url(#g)"/>\n')


def commons():
    write("UIInterface/Common/Coin", coin(), 96, 96)
    write("UIInterface/Common/Ticket", ticket(), 96, 96)
    write("UIInterface/Common/ShadeTop", shade(True), 16, 128)
    write("UIInterface/Common/ShadeBottom", shade(False), 16, 128)


def medals():
    for rank, face, rim, ribbon in ((1, "#F2C230", "#9A6A08", "#C8342C"),
                                    (2, "#D4DCE4", "#6A7682", "#2C6AC8"),
                                    (3, "#D98A4A", "#7A4418", "#2C9A4C")):
        write(f"LeaderBoard/Rank/Rank{rank}", medal(rank, face, rim, ribbon))
    write("LeaderBoard/Spinner", spinner())
    write("UIInterface/Common/Pencil", pencil())


heads()
commons()
medals()
characters()
weapons()
