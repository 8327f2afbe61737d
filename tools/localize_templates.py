#!/usr/bin/env python3
"""Adds a LocalizedText beside every Text component whose fixed label is in
TERMS, in the given template/scene files, keeping the files' own layout and
comments. Running it again changes nothing."""
import sys

TERMS = {
    "AIM": "Match/Aim", "CROUCH": "Match/Crouch", "DEATHS": "Match/Deaths", "DEFEAT": "Match/Defeat",
    "FIRE": "Match/Fire", "GET READY": "Match/GetReady", "GRENADE": "Match/Grenade",
    "HEAD SHOTS": "Match/HeadShots", "HEADSHOT": "Match/Headshot", "HOME": "Match/Home",
    "INVULNERABLE": "Match/Invulnerable", "JUMP": "Match/Jump", "KILLED BY": "Match/KilledBy",
    "KILLS": "Match/Kills", "LEVEL BONUS": "Match/LevelBonus", "LEVEL CLEARED": "Match/LevelCleared",
    "LOADING...": "Match/Loading", "MEDKIT": "Match/Medkit", "NEXT LEVEL": "Match/NextLevel",
    "OUT OF AMMO?": "Match/OutOfAmmo", "READY": "Match/Ready", "RELOAD": "Match/Reload",
    "RESPAWN": "Match/Respawn", "RETRY": "Match/Retry", "TICKETS": "Match/Tickets",
    "TIME IS RUNNING OUT": "Match/TimeRunningOut", "Tap the weapon to switch": "Match/TapWeapon",
    "VICTORY": "Match/Victory", "WATCH VIDEO": "Match/WatchVideo",
    "WATCH VIDEO: DOUBLE COINS": "Match/DoubleCoins", "Watch a video to keep fighting": "Match/KeepFighting",
    "YOU DIED": "Match/YouDied", "ZOMBIE SHOOTER": "Match/Subtitle", "ZOMBIES KILLED": "Match/ZombiesKilled",
    "ZOMBIES LEFT": "Match/ZombiesLeft",
}


def skip_string(s, i):
    i += 1
    while s[i] != '"':
        i += 2 if s[i] == '\\' else 1
    return i + 1


def matching_brace(s, i):
    depth = 0
    while i < len(s):
        c = s[i]
        if c == '"':
            i = skip_string(s, i)
            continue
        if c == '/' and s[i + 1] == '/':
            i = s.index('\n', i)
            continue
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                return i
        i += 1
    raise ValueError("unbalanced")


def enclosing_open(s, i):
    depth = 0
    while i >= 0:
        if s[i] == '}':
            depth += 1
        elif s[i] == '{':
            if depth == 0:
                return i
            depth -= 1
        i -= 1
    raise ValueError("no object")


def text_value(obj):
    import re
    m = re.search(r'"text"\s*:\s*"((?:[^"\\]|\\.)*)"', obj)
    return m.group(1) if m else None


def process(path):
    import re
    s = open(path, encoding="utf-8").read()
    out, pos, changed = [], 0, 0
    for m in re.finditer(r'"type"\s*:\s*"Text"', s):
        start = enclosing_open(s, m.start())
        if start < pos:
            continue
        end = matching_brace(s, start)
        label = text_value(s[start:end + 1])
        if label not in TERMS:
            continue
        rest = s[end + 1:end + 200]
        if re.match(r'\s*,\s*\{\s*"type"\s*:\s*"LocalizedText"', rest):
            continue
        out.append(s[pos:end + 1])
        out.append(', {"type": "LocalizedText", "term": "%s"}' % TERMS[label])
        pos = end + 1
        changed += 1
    out.append(s[pos:])
    if changed:
        open(path, "w", encoding="utf-8").write("".join(out))
    print(f"{path}: {changed} labels")


for p in sys.argv[1:]:
    process(p)
