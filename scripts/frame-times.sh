#!/usr/bin/env bash
# Plays the scripted scenes of bench/frames/ (the last war level in each robot scene, the drone form's
# last level, the spaceship's last level, the endless run) through the game binary and prints
# what their frames cost: the 50th and 99th percentile and the worst frame of each.
#   scripts/frame-times.sh [--build DIR] [--out DIR] [--drawn] [--quality L] [--real-clock] [--width W --height H]
# Headless by default (the game without drawing); --drawn draws every frame offscreen as the
# window does (--quality L at that rendering quality level, 0 to 2); --real-clock steps the wall
# clock's frames instead of fixed 1/60 s ones.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build OUT=$(mktemp -d) DRAWN=0 CLOCK=() QUALITY=() SIZE=(--width 1280 --height 720)
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    --drawn) DRAWN=1; shift ;;
    --quality) QUALITY=(--quality "$2"); DRAWN=1; shift 2 ;;
    --real-clock) CLOCK=(--real-clock); shift ;;
    --width) SIZE[1]=$2; shift 2 ;;
    --height) SIZE[3]=$2; shift 2 ;;
    *) echo "frame-times: unknown argument $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$OUT/data"
# Plays one script as NAME and prints its figures.
play() {
  local name=$1 script=$2
  local args=(--offline --quiet --data-dir "$OUT/data" --scene Start --script "$script" --seconds 20 "${CLOCK[@]}" --frame-stats "$OUT/$name.json")
  if [[ $DRAWN == 1 ]]; then
    SDL_VIDEODRIVER=offscreen "$BUILD/roboshift" "${args[@]}" "${SIZE[@]}" "${QUALITY[@]}" >/dev/null
  else
    "$BUILD/roboshift" --headless "${args[@]}" >/dev/null
  fi
  python3 - "$name" "$OUT/$name.json" <<'PY'
import json, sys
name, file = sys.argv[1], sys.argv[2]
for s in json.load(open(file))["scenes"]:
    worst = s["worst"][0] if s["worst"] else {"frame": -1, "ms": 0}
    print(f"{name:26} {s['scene']:18} {s['frames']:5} frames  p50 {s['p50Ms']:8.3f} ms  p99 {s['p99Ms']:8.3f} ms  worst {worst['ms']:8.3f} ms (frame {worst['frame']})")
PY
}
# The last war level is one fight, played in each robot's own scene: the script's session and
# scene are set for each of them.
for robot in harbour:0:GamePlayDolphin sharkbay:1:GamePlayShark subbase:2:GamePlaySubmrine jetcoast:3:GamePlayJetSki; do
  IFS=: read -r place player scene <<<"$robot"
  python3 - bench/frames/war_level6.json "$player" "$scene" "$OUT/${place}_war_level6.script.json" <<'PY'
import json, sys
src, player, scene, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
actions = json.load(open(src))
for a in actions:
    if a.get("action") == "setSession" and a.get("field") == "CurrentPlayer": a["value"] = player
    if a.get("action") == "loadScene": a["scene"] = scene
json.dump(actions, open(out, "w"), indent=1)
PY
  play "${place}_war_level6" "$OUT/${place}_war_level6.script.json"
done
for script in bench/frames/*.json; do
  [[ $(basename "$script") == war_level6.json ]] && continue
  play "$(basename "$script" .json)" "$script"
done
echo "frame-times: the files are in $OUT"
