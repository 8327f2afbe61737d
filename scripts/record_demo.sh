#!/usr/bin/env bash
# Records the shipped timedemo again (content/demos/teamfight.demo): a team
# fight on ZombieTeam1 at team level 40 with three partners, played by the
# automatic player; the seed is one whose fight lasts about a minute (52 s).
# A demo only plays on the content it was recorded with, so run this after
# changing anything under content/ (maps, templates, tuning).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build/outbreak}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# The saved game the fight starts from: team level 40 and a few grenades.
"$exe" --headless --data-dir "$data" --frames 1 >/dev/null
python3 - "$data/archive.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for key, value in [("TeamMode", 40), ("CsShootGrenadeNum", 6)]:
    db.execute("INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?, 1, ?)", (key, value))
db.commit()
PY
"$exe" --headless --data-dir "$data" --scene ZombieTeam1 --autoplay --seed 25 --fixed-dt 0.016666668 \
  --record "$root/content/demos/teamfight.demo"
