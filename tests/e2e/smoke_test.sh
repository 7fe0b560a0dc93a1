#!/usr/bin/env bash
# Smoke run of the real program on a virtual X display: a fresh user sees Oru alone at the
# top-right corner, opens its popover and the preferences; a second launch opens the
# preferences window and ends; the login switch there writes the autostart entry; football
# mode switched on there brings the scoreboard and the pitch beside Oru, each item opens its
# popover, a live fixture of the bundled data service is picked from the quick configuration,
# and SIGTERM ends the program (and the service it started) cleanly.
#
#   smoke_test.sh <tribunex binary> <screen probe binary> <folder for the screenshot>
set -euo pipefail

tribunex=$1
probe=$2
out_dir=$3

screen_w=1280
screen_h=800
strip_h=22

# shellcheck source=../support/xsession.sh
. "$(dirname "$0")/../support/xsession.sh"
xsession_start "${screen_w}x${screen_h}"
xsession_fresh_user
xsession_launch "$tribunex"

# A fresh user: Oru's own item alone in the strip.
oru_w=22
strip=$(wait_for_window "${oru_w}x${strip_h}" 30) || fail "el elemento de Oru (${oru_w}x${strip_h}) no apareció solo"
[ "$strip" = "$((screen_w - oru_w)) 0" ] || fail "Oru está en ($strip), no en la esquina superior derecha"
echo "Oru en ($strip)"
sleep 1
mkdir -p "$out_dir"
QT_QPA_PLATFORM=xcb "$probe" "$out_dir/smoke_oru.png" "$oru_w" || fail "el elemento de Oru no muestra a Oru"

item_y=$((strip_h / 2))
xdotool mousemove $((screen_w - oru_w / 2)) "$item_y" click 1
companion=$(wait_for_window 360x480 10) || fail "el clic en Oru no abrió su popover de 360x480"
echo "popover de Oru en ($companion)"
[ "$companion" = "$((screen_w - 360)) $strip_h" ] || fail "el popover de Oru no cuelga de su elemento"
read -r ox oy <<<"$companion"
xdotool mousemove $((ox + 331)) $((oy + 35)) click 1
wait_for_window 320x360 10 >/dev/null || fail "el engranaje no abrió las preferencias de 320x360"
sleep 0.5
capture_window 320x360 "$out_dir/smoke_preferences_popover.png"
capture_window 360x480 "$out_dir/smoke_oru_popover.png"
xdotool key Escape
wait_until_gone 320x360 || fail "Escape no cerró las preferencias"
xdotool key Escape
wait_until_gone 360x480 || fail "Escape no cerró el popover de Oru"

# A second launch opens the preferences window of the running one and ends.
status=0
timeout 10 "$tribunex" >"$work/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "el segundo arranque terminó con código $status"
prefs=$(wait_for_named_window '^Preferencias de Tribunex$' 420x640 10) || fail "el segundo arranque no abrió la ventana de preferencias"
echo "ventana de preferencias en ($prefs)"
kill -0 "$app_pid" 2>/dev/null || fail "el primer tribunex terminó"
sleep 0.5
capture_window 420x640 "$out_dir/smoke_preferences_window.png"

# Football mode from the preferences: scroll the form to its end, then the switch.
read -r wx wy <<<"$prefs"
xdotool mousemove $((wx + 200)) $((wy + 300))
for _ in $(seq 60); do xdotool click 5; done
sleep 0.3
# "Abrir Tribunex al iniciar sesión" writes the session's autostart entry for this program.
xdotool mousemove $((wx + 367)) $((wy + 549)) click 1
entry="$XDG_CONFIG_HOME/autostart/vandoro.tribunex.desktop"
deadline=$((SECONDS + 5))
until [ -f "$entry" ]; do
  [ $SECONDS -lt $deadline ] || fail "el interruptor de inicio de sesión no escribió $entry"
  sleep 0.1
done
grep -qx "Exec=$(readlink -f "$tribunex")" "$entry" || fail "la entrada de inicio no arranca $tribunex: $(grep Exec "$entry")"
echo "entrada de inicio de sesión escrita: $entry"
# Two steps back up, to the football section.
xdotool mousemove $((wx + 200)) $((wy + 300)) click 4 click 4
sleep 0.3
xdotool mousemove $((wx + 367)) $((wy + 114)) click 1
strip_w=$((oru_w + 104 + 110))
strip=$(wait_for_window "${strip_w}x${strip_h}" 10) || fail "el modo fútbol no puso el marcador y el campo junto a Oru"
echo "franja con Oru, campo y marcador en ($strip)"
sleep 1
QT_QPA_PLATFORM=xcb "$probe" "$out_dir/smoke_menubar.png" "$oru_w" 104 110 || fail "la esquina no muestra a Oru, el campo y el marcador"
echo "captura: $out_dir/smoke_menubar.png"

scoreboard_x=$((screen_w - strip_w + 55))
field_x=$((screen_w - oru_w - 52))

xdotool mousemove "$scoreboard_x" "$item_y" click 1
lineup=$(wait_for_window 380x540 10) || fail "el clic en el marcador no abrió el popover de 380x540"
echo "popover de alineaciones en ($lineup)"
[ "${lineup#* }" = "$strip_h" ] || fail "el popover de alineaciones no cuelga de la franja"
xdotool key Escape
wait_until_gone 380x540 || fail "Escape no cerró el popover de alineaciones"

xdotool mousemove "$field_x" "$item_y" click 1
events=$(wait_for_window 360x460 10) || fail "el clic en el campo no abrió el popover de 360x460"
echo "popover de eventos en ($events)"
[ "$events" = "$((screen_w - 360)) $strip_h" ] || fail "el popover de eventos no está bajo el campo y dentro de la pantalla"
xdotool mousemove 200 600 click 1
wait_until_gone 360x460 || fail "un clic fuera no cerró el popover de eventos"

# Live mode: the events popover's gear, "Cargar partido en vivo", the first live fixture. The
# program started its own data service as a child; wait until that answers on its port.
service_up() { (exec 3<>/dev/tcp/127.0.0.1/47615) 2>/dev/null; }
deadline=$((SECONDS + 20))
until service_up; do
  [ $SECONDS -lt $deadline ] || fail "el servicio de datos propio no responde en 127.0.0.1:47615"
  sleep 0.2
done
service_pid=$(pgrep -P "$app_pid" -f tribunex-zuv || true)
[ -n "$service_pid" ] || echo "aviso: el puerto 47615 ya tenía un servicio; se usa ese"

xwd -root -silent | convert xwd:- -crop "110x22+$((screen_w - strip_w))+0" "$work/scoreboard_before.png"
picker=$(open_live_picker "$field_x" "$item_y") || fail "no se llegó al selector de partidos en vivo"
echo "selector de partidos en vivo en ($picker)"
read -r px py <<<"$picker"
sleep 1.5 # the live list and the quota arrive from the service
xwd -root -silent | convert xwd:- "$out_dir/smoke_live_picker.png"
xdotool mousemove $((px + 100)) $((py + 57)) click 1
deadline=$((SECONDS + 10))
until grep -q "\[VelarionLive\] Cargado y arrancado fixture" "$work/app.log"; do
  [ $SECONDS -lt $deadline ] || fail "el clic en la primera fila no cargó el partido en vivo"
  sleep 0.2
done
grep "\[VelarionLive\] Cargado" "$work/app.log"
wait_until_gone 360x420 || fail "el selector no se cerró tras cargar el partido"
sleep 1
xwd -root -silent | convert xwd:- "$out_dir/smoke_live.png"
xwd -root -silent | convert xwd:- -crop "110x22+$((screen_w - strip_w))+0" "$work/scoreboard_after.png"
changed=$(compare -metric AE "$work/scoreboard_before.png" "$work/scoreboard_after.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 200 ] 2>/dev/null || fail "el marcador no cambió al partido en vivo ($changed píxeles distintos)"
echo "marcador cambiado: $changed píxeles; capturas: $out_dir/smoke_live_picker.png, $out_dir/smoke_live.png"

xsession_quit
if [ -n "$service_pid" ]; then
  deadline=$((SECONDS + 5))
  while kill -0 "$service_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  kill -0 "$service_pid" 2>/dev/null && fail "el servicio de datos propio siguió vivo tras cerrar tribunex"
fi
echo "ok: franja, popovers, partido en vivo y salida limpia"
