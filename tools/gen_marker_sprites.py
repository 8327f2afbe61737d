#!/usr/bin/env python3
"""Writes the icons drawn over characters' heads in a match:
content/sprites/UIInterface/HUD/Marker/Enemy (a pointed tag with a skull,
over zombies and enemy soldiers) and Marker/Ally (a shield with two
chevrons, over partners and friendly soldiers). Both are drawn in white and
greys with a dark rim, so the marker's Image colour tints them (red for
zombies, blue for partners, the team colour for soldiers). Run it again
after changing them; it overwrites what it wrote."""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites",
                    "UIInterface", "HUD", "Marker")
W, H = 64, 80
RIM = "#141414"


def write(name, body):
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n')
        f.write(body)
        f.write("</svg>\n")


def path(d, fill, opacity=1.0):
    return f'  <path d="{d}" fill="{fill}" fill-opacity="{opacity:.2f}"/>\n'


def rect(x, y, w, h, fill):
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"/>\n'


def enemy():
    """A tag pointing down at the head, a skull on it."""
    b = path("M9 3 H55 Q61 3 61 9 V41 L32 77 L3 41 V9 Q3 3 9 3 Z", RIM, 0.9)
    b += path("M10 9 H54 V39 L32 67 L10 39 Z", "#FFFFFF")
    b += path("M10 31 H54 V39 L32 67 L10 39 Z", "#BDBDBD")       # shaded lower half
    b += rect(10, 9, 44, 4, "#FFFFFF")
    b += rect(18, 17, 11, 10, RIM) + rect(35, 17, 11, 10, RIM)  # eyes
    b += rect(30, 29, 4, 5, RIM)                                 # nose
    b += rect(20, 38, 24, 6, RIM)                                # teeth
    for x in (25, 31, 37):
        b += rect(x, 38, 2, 6, "#BDBDBD")
    return b


def ally():
    """A shield with two chevrons."""
    b = path("M5 3 H59 V35 Q59 61 32 77 Q5 61 5 35 Z", RIM, 0.9)
    b += path("M10 8 H54 V35 Q54 56 32 70 Q10 56 10 35 Z", "#FFFFFF")
    b += path("M32 8 H54 V35 Q54 56 32 70 Z", "#D2D2D2")        # shaded right half
    for y in (20, 36):
        b += f'  <polyline points="18,{y} 32,{y + 12} 46,{y}" fill="none" stroke="{RIM}" stroke-width="7"/>\n'
    return b


write("Enemy", enemy())
write("Ally", ally())
