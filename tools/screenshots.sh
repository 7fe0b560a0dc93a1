#!/usr/bin/env bash
# Takes the README's screenshots from the real program on a virtual X display, as a user
# would see it: the strip with Oru, then in football mode, and each popover opened by a
# click. Writes docs/screenshots/*.png.
#
#   tools/screenshots.sh [<tribunex binary>]    (default: build/bin/tribunex)
set -euo pipefail
cd "$(dirname "$0")/.."
tribunex=$(readlink -f "${1:-build/bin/tribunex}")
out=$(pwd)/docs/screenshots
screen_w=1280
screen_h=800
mkdir -p "$out"

# shellcheck source=../tests/support/xsession.sh
. tests/support/xsession.sh

# The top-right corner of the screen, `width` points wide and as high as the strip, as is
# and enlarged three times without blur (pixel art at a readable size).
corner() { # <width> <name>
  xwd -root -silent | convert xwd:- -crop "$1x22+$((screen_w - $1))+0" +repage "$out/$2.png"
  convert "$out/$2.png" -filter point -resize 300% "$out/$2_x3.png"
}
shot() { # <size> <name>
  sleep 0.7
  capture_window "$1" "$out/$2.png"
  echo "captura: docs/screenshots/$2.png"
}

xsession_start "${screen_w}x${screen_h}"
xsession_fresh_user

# Oru alone, its popover and the quick preferences behind its gear.
xsession_launch "$tribunex"
wait_for_window 22x22 30 >/dev/null || fail "Oru no apareció"
sleep 1.5
corner 22 oru_item
xdotool mousemove $((screen_w - 11)) 11 click 1
oru=$(wait_for_window 360x480 10) || fail "el popover de Oru no se abrió"
shot 360x480 oru_popover
read -r ox oy <<<"$oru"
xdotool mousemove $((ox + 331)) $((oy + 35)) click 1
wait_for_window 320x360 10 >/dev/null || fail "las preferencias rápidas no se abrieron"
shot 320x360 preferences_popover
xdotool key Escape
wait_until_gone 320x360 || true
xdotool key Escape
wait_until_gone 360x480 || true

# The preferences window, as the desktop entry's action opens it.
"$tribunex" --preferences >/dev/null 2>&1
wait_for_named_window '^Preferencias de Tribunex$' 420x640 10 >/dev/null || fail "la ventana de preferencias no se abrió"
sleep 0.7
id=$(xdotool search --onlyvisible --name '^Preferencias de Tribunex$' | head -n1)
xwd -id "$id" -silent | convert xwd:- "$out/preferences_window.png"
echo "captura: docs/screenshots/preferences_window.png"
xsession_quit

# Football mode, as a user who switched it on finds it at the next start.
xsession_football_mode_on
xsession_launch "$tribunex"
strip_w=$((104 + 110))
wait_for_window "${strip_w}x22" 30 >/dev/null || fail "la franja del modo fútbol no apareció"
sleep 6 # past the kick-off scene, into the match
corner "$strip_w" strip
scoreboard_x=$((screen_w - strip_w + 55))
field_x=$((screen_w - 52))

xdotool mousemove "$scoreboard_x" 11 click 1
wait_for_window 380x540 10 >/dev/null || fail "el popover de alineaciones no se abrió"
shot 380x540 lineup_popover
xdotool key Escape
wait_until_gone 380x540 || true

xdotool mousemove "$field_x" 11 click 1
events=$(wait_for_window 360x460 10) || fail "el popover de eventos no se abrió"
shot 360x460 events_popover
read -r ex ey <<<"$events"
xdotool mousemove $((ex + 259)) $((ey + 444)) click 1
wait_for_window 260x160 10 >/dev/null || fail "el calendario no se abrió"
shot 260x160 calendar_popover
xdotool mousemove $((ex + 259)) $((ey + 444)) click 1
wait_until_gone 260x160 || true
xdotool mousemove $((ex + 283)) $((ey + 444)) click 1
config=$(wait_for_window 260x280 10) || fail "la configuración rápida no se abrió"
shot 260x280 config_popover
read -r cx cy <<<"$config"
xdotool mousemove $((cx + 100)) $((cy + 143)) click 1
picker=$(wait_for_window 360x420 10) || fail "el selector de partidos en vivo no se abrió"
sleep 2 # the live list and the quota arrive from the data service
shot 360x420 live_picker
read -r px py <<<"$picker"
xdotool mousemove $((px + 307)) $((py + 18)) click 1
sleep 1.5
shot 360x420 today_fixtures
xsession_quit
echo "ok: capturas en docs/screenshots"
