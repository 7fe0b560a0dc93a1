#!/usr/bin/env bash
# The program on a high-density screen (Qt scale 2) of a real X server: football mode's strip
# takes twice the pixels each way (the scoreboard 220 × 44), its pixel art is enlarged without
# blur, its text is drawn at the screen's full resolution, a popover is drawn at that scale
# too, and so is Oru's item.
#
#   hidpi_test.sh <tribunex binary> <pixel probe binary> <folder for the screenshots>
set -euo pipefail

tribunex=$1
probe=$2
out_dir=$3
screen_w=2560
screen_h=1600

# shellcheck source=../support/xsession.sh
. "$(dirname "$0")/../support/xsession.sh"
xsession_start "${screen_w}x${screen_h}"
xsession_fresh_user
xsession_football_mode_on
export QT_SCALE_FACTOR=2
xsession_launch "$tribunex"

# The pitch 104 and the scoreboard 110 points wide, 22 high: in device pixels, twice.
pitch_w=208 scoreboard_w=220 strip_h=44
strip_w=$((pitch_w + scoreboard_w))
strip=$(wait_for_window "${strip_w}x${strip_h}" 30) ||
  fail "la franja del modo fútbol no apareció con ${strip_w}x${strip_h} píxeles"
[ "$strip" = "$((screen_w - strip_w)) 0" ] || fail "la franja está en ($strip), no en la esquina superior derecha"
echo "franja de ${strip_w}x${strip_h} píxeles en ($strip)"
sleep 2

mkdir -p "$out_dir"
shot="$out_dir/hidpi_strip.png"
xwd -root -silent | convert xwd:- -crop "${strip_w}x${strip_h}+$((screen_w - strip_w))+0" +repage "$shot"
"$probe" "$shot" 0 0 "$scoreboard_w" "$strip_h" full-resolution || fail "el marcador no está dibujado a resolución completa"
# The pitch between scenes: a comic bubble fading in or out over it is text with its own
# shades, so the pitch is looked at again until no bubble is there (never, if it is blurred).
pitch="$out_dir/hidpi_pitch.png"
deadline=$((SECONDS + 20))
until xwd -root -silent | convert xwd:- -crop "${pitch_w}x${strip_h}+$((screen_w - pitch_w))+0" +repage "$pitch" &&
  "$probe" "$pitch" 0 0 "$pitch_w" "$strip_h" pixel-art; do
  [ $SECONDS -lt $deadline ] || fail "el campo no es pixel art nítido a escala 2 en 20 s"
  sleep 0.5
done

# The line-ups popover, 380 × 540 points, hangs from the scoreboard at the same scale.
xdotool mousemove $((screen_w - strip_w + scoreboard_w / 2)) $((strip_h / 2)) click 1
lineup=$(wait_for_window 760x1080 10) || fail "el clic en el marcador no abrió el popover de 760x1080 píxeles"
[ "${lineup#* }" = "$strip_h" ] || fail "el popover de alineaciones no cuelga de la franja ($lineup)"
sleep 0.5
capture_window 760x1080 "$out_dir/hidpi_lineup.png"
"$probe" "$out_dir/hidpi_lineup.png" 0 0 760 200 full-resolution || fail "el popover no está dibujado a escala 2"
xdotool key Escape
wait_until_gone 760x1080 || fail "Escape no cerró el popover de alineaciones"

xsession_quit

# Out of football mode, Oru alone: 22 points square, 44 device pixels, pixel art.
rm -f "$XDG_CONFIG_HOME/vandoro.tribunex/settings.ini"
xsession_launch "$tribunex"
oru=$(wait_for_window 44x44 30) || fail "Oru no apareció con 44x44 píxeles"
[ "$oru" = "$((screen_w - 44)) 0" ] || fail "Oru está en ($oru)"
sleep 1
xwd -root -silent | convert xwd:- -crop "44x44+$((screen_w - 44))+0" +repage "$out_dir/hidpi_oru.png"
"$probe" "$out_dir/hidpi_oru.png" 0 0 44 44 pixel-art || fail "Oru no es pixel art nítido a escala 2"
xsession_quit
echo "ok: escala 2 nítida; capturas: $shot, $pitch, $out_dir/hidpi_lineup.png, $out_dir/hidpi_oru.png"
