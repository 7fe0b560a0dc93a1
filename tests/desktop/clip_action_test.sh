#!/usr/bin/env bash
# "Guardar clip" in the real program on a virtual X display: football mode plays the demo
# match; once its first goal is in, the events popover (a click on the pitch) offers the
# button on the goal's row, and a click on it leaves an animated WebP of the goal in the
# pictures folder of the user's home, 4 times the strip's size.
#
#   clip_action_test.sh <tribunex binary> <folder for the screenshots>
set -euo pipefail

tribunex=$1
out_dir=$2
screen_w=1280
screen_h=800

[ -x "$(dirname "$tribunex")/tribunex-clip" ] || {
  echo "FALLO: falta tribunex-clip junto a $tribunex" >&2
  exit 1
}
command -v webpmux >/dev/null || {
  echo "FALLO: falta webpmux; instálalo con scripts/install-deps.sh" >&2
  exit 1
}

# shellcheck source=../support/xsession.sh
. "$(dirname "$0")/../support/xsession.sh"
xsession_start "${screen_w}x${screen_h}"
xsession_fresh_user
# The pictures folder is found from the home folder: a fresh one, without a Pictures folder yet.
export HOME="$work/home"
mkdir -p "$HOME"
pictures="$HOME/Pictures"
xsession_football_mode_on
xsession_launch "$tribunex"

strip_w=214 strip_h=22 pitch_w=104
strip=$(wait_for_window "${strip_w}x${strip_h}" 30) || fail "la franja del modo fútbol no apareció"
echo "franja en ($strip)"

# The events popover, 360 × 460, hangs from the pitch (the right-hand item).
xdotool mousemove $((screen_w - pitch_w / 2)) $((strip_h / 2)) click 1
popover=$(wait_for_window 360x460 10) || fail "el clic en la cancha no abrió el popover de eventos"
read -r px py <<<"$popover"
echo "popover de eventos en ($px, $py)"

# The newest event is the first row, under the header (8 + 76 points and a hairline), 44 high;
# a goal's row has "Guardar clip" at its right end. The demo's first goal comes at minute 14,
# and the match stands still for a few seconds after it: the row stays on top meanwhile. Until
# then the same spot is only a row's badge, and a click there does nothing.
button_x=$((px + 360 - 12 - 42))
button_y=$((py + 85 + 22))
deadline=$((SECONDS + 90))
clip=""
while [ $SECONDS -lt $deadline ]; do
  kill -0 "$app_pid" 2>/dev/null || fail "tribunex terminó"
  clip=$(find "$pictures" -name '*.webp' 2>/dev/null | head -n1 || true)
  [ -n "$clip" ] && break
  find_window 360x460 >/dev/null || fail "el popover de eventos se cerró"
  xdotool mousemove "$button_x" "$button_y" click 1
  sleep 1
done
[ -n "$clip" ] || fail "no apareció ningún clip en $pictures en 90 s"
echo "clip: $clip"
case "$(basename "$clip")" in
  RMA_1-0_BAY_min14.webp) ;;
  *) fail "el clip no se llama como el primer gol del partido: $(basename "$clip")" ;;
esac

# Written whole (through a temporary file): it decodes at once, at 4 × (110 + 104) by 4 × 22.
info=$(webpmux -info "$clip") || fail "el clip no es un WebP válido"
grep -q "Canvas size: 856 x 88" <<<"$info" || fail "el clip no mide 856 x 88: $info"
# Pictures that do not change are folded into the previous one's time: the durations add up
# to the clip's length, 3 s before the goal and at least 8 s of its scene and celebration.
duration_ms=$(awk '$1 ~ /^[0-9]+:$/ { total += $7 } END { print total + 0 }' <<<"$info")
[ "$duration_ms" -ge 11000 ] || fail "el clip dura $duration_ms ms, se esperaban al menos 11 s"
echo "clip de $duration_ms ms, $(stat -c %s "$clip") bytes"

# The popover says where the file went.
sleep 0.5
mkdir -p "$out_dir"
capture_window 360x460 "$out_dir/clip_action_popover.png"

xsession_quit
echo "OK"
