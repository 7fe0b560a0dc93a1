#!/usr/bin/env bash
# The real program with a football data API key configured: the data service it starts fills
# the live list from the API (here a stand-in on a loopback port, serving hand-written
# replies), the picker shows those fixtures, and the first one is loaded live, its detail and
# events asked of the API, and shown on the scoreboard. SIGTERM then ends the program and
# the service cleanly.
#
#   upstream_smoke_test.sh <tribunex> <screen probe> <fake upstream> <folder of API replies> <folder for the screenshots>
set -euo pipefail

tribunex=$1
probe=$2
fake_upstream=$3
replies=$4
out_dir=$5

screen_w=1280
screen_h=800
strip_h=22
service_port=47615
api_key=clave-de-prueba-e2e

service_up() { (exec 3<>"/dev/tcp/127.0.0.1/$service_port") 2>/dev/null; }

# shellcheck source=../support/xsession.sh
. "$(dirname "$0")/../support/xsession.sh"

# The program starts its own data service only when nothing answers on its port: another one
# there would answer from its own data, and this run would test nothing of the API path.
if service_up; then
  fail "ya hay algo escuchando en 127.0.0.1:$service_port (¿otro tribunex-zuv?); este test necesita el puerto libre"
fi

upstream_pid=""
upstream_cleanup() {
  local status=$?
  if [ -n "$upstream_pid" ]; then kill -TERM "$upstream_pid" 2>/dev/null || true; fi
  if [ "$status" -ne 0 ] && [ -f "$work/upstream.log" ]; then
    echo "--- peticiones al proveedor falso ---" >&2
    cat "$work/upstream.log" >&2
    cat "$work/upstream.err" >&2 2>/dev/null || true
  fi
  xsession_cleanup
}
trap upstream_cleanup EXIT

# The stand-in for the API, with the key the service must send.
"$fake_upstream" --fixtures "$replies" --port-file "$work/upstream.port" --log "$work/upstream.log" \
  --key "$api_key" 2>"$work/upstream.err" &
upstream_pid=$!
deadline=$((SECONDS + 10))
until [ -s "$work/upstream.port" ]; do
  kill -0 "$upstream_pid" 2>/dev/null || fail "el proveedor falso no arrancó: $(cat "$work/upstream.err")"
  [ $SECONDS -lt $deadline ] || fail "el proveedor falso no dijo su puerto"
  sleep 0.1
done
upstream_url="http://127.0.0.1:$(cat "$work/upstream.port")"
echo "proveedor falso en $upstream_url"

# Waits until the fake's log holds that exact request target.
wait_for_request() { # <target> <seconds>
  local deadline=$((SECONDS + $2))
  until grep -qxF "$1" "$work/upstream.log"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

xsession_start "${screen_w}x${screen_h}"
# A user who switched football mode on and gave the data service an API key; the service's
# cache lives in this run's own cache folder.
xsession_fresh_user
xsession_football_mode_on
mkdir -p "$XDG_CONFIG_HOME/tribunex"
printf '[upstream]\nkey = %s\nurl = %s\ndaily_limit = 100\n' "$api_key" "$upstream_url" \
  >"$XDG_CONFIG_HOME/tribunex/tribunex-zuv.conf"
case "$XDG_CACHE_HOME" in
  "$work"/*) ;;
  *) fail "XDG_CACHE_HOME ($XDG_CACHE_HOME) no es una carpeta de esta ejecución" ;;
esac
cache="$XDG_CACHE_HOME/tribunex/fixtures.sqlite"
xsession_launch "$tribunex"

# Football mode from the start: the scoreboard, and the pitch at the right-hand end.
scoreboard_w=110
pitch_w=104
strip_w=$((scoreboard_w + pitch_w))
strip=$(wait_for_window "${strip_w}x${strip_h}" 30) || fail "la franja del modo fútbol (${strip_w}x${strip_h}) no apareció"
echo "franja con el marcador y el campo en ($strip)"
mkdir -p "$out_dir"
item_y=$((strip_h / 2))
field_x=$((screen_w - pitch_w / 2))

deadline=$((SECONDS + 20))
until service_up; do
  [ $SECONDS -lt $deadline ] || fail "el servicio de datos propio no responde en 127.0.0.1:$service_port"
  sleep 0.2
done
service_pid=$(pgrep -P "$app_pid" -f tribunex-zuv || true)
[ -n "$service_pid" ] || fail "lo que responde en el puerto $service_port no es el servicio que arrancó tribunex"
echo "servicio de datos propio: pid $service_pid"

sleep 1
xwd -root -silent | convert xwd:- -crop "${scoreboard_w}x${strip_h}+$((screen_w - strip_w))+0" "$work/scoreboard_before.png"

# The live picker: the events popover's gear, then "Cargar partido en vivo".
picker=$(open_live_picker "$field_x" "$item_y") || fail "no se llegó al selector de partidos en vivo"
echo "selector de partidos en vivo en ($picker)"
read -r px py <<<"$picker"

wait_for_request "/fixtures?live=all" 15 || fail "el servicio no pidió /fixtures?live=all al proveedor"
sleep 1.5 # the list and the quota reach the picker
xwd -root -silent | convert xwd:- "$out_dir/upstream_live_picker.png"
echo "captura: $out_dir/upstream_live_picker.png"

# One row per fixture of the API's live list (three): every row draws its home shield, or the
# grey placeholder of one, 12 points from the left edge and centred on the row. Count the runs
# of lines where that column differs from the panel's bare margin beside it.
list_top=$((py + 36))
list_h=$((420 - 36 - 30))
shield_lines=$(
  paste -d' ' \
    <(convert "$out_dir/upstream_live_picker.png" -crop "24x${list_h}+$((px + 12))+${list_top}" +repage \
        -colorspace Gray -scale "1x${list_h}!" -depth 8 txt:- | awk -F'[(,)]' 'NR > 1 { print $3 }') \
    <(convert "$out_dir/upstream_live_picker.png" -crop "4x${list_h}+$((px + 2))+${list_top}" +repage \
        -colorspace Gray -scale "1x${list_h}!" -depth 8 txt:- | awk -F'[(,)]' 'NR > 1 { print $3 }')
)
rows=$(awk '{ d = $1 - $2; if (d < 0) d = -d; on = d > 12 }
            on && !was { start = NR } !on && was && NR - start >= 12 { n++ }
            { was = on } END { if (was && NR - start + 1 >= 12) n++; print n + 0 }' <<<"$shield_lines")
[ "$rows" -eq 3 ] || fail "el selector muestra $rows filas, no los 3 partidos en vivo del proveedor (captura: $out_dir/upstream_live_picker.png)"
echo "el selector muestra $rows partidos"

# The list runs by kick-off: 1003 (18:00 UTC), 1001 (19:00), 1002 (01:15 the next day). The
# second row, 40 points under the first, is 1001, whose detail comes without its events.
xdotool mousemove $((px + 100)) $((py + 97)) click 1
deadline=$((SECONDS + 15))
until grep -q "\[VelarionLive\] Cargado y arrancado fixture" "$work/app.log"; do
  [ $SECONDS -lt $deadline ] || fail "el clic en la primera fila no cargó el partido en vivo"
  sleep 0.2
done
loaded=$(grep -m1 "\[VelarionLive\] Cargado y arrancado fixture" "$work/app.log")
echo "$loaded"
[[ "$loaded" == *"[VelarionLive] Cargado y arrancado fixture 1001 ("* ]] || fail "se cargó otro partido que el 1001 del proveedor: $loaded"
wait_for_request "/fixtures?id=1001" 5 || fail "el servicio no pidió /fixtures?id=1001 al proveedor"
wait_for_request "/fixtures/events?fixture=1001" 5 ||
  fail "el detalle del 1001 llegó sin eventos y el servicio no los pidió con /fixtures/events?fixture=1001"
if ! [[ "$loaded" =~ \(([1-9][0-9]*)\ eventos\) ]]; then
  fail "el partido 1001 se cargó sin los eventos del proveedor: $loaded"
fi
[ -s "$cache" ] || fail "el servicio no guardó su caché en $cache"
grep -vxE '/fixtures\?(live=all|date=[0-9]{4}-[0-9]{2}-[0-9]{2}|id=[0-9]+)|/fixtures/events\?fixture=[0-9]+' \
  "$work/upstream.log" >"$work/unexpected" && fail "peticiones inesperadas al proveedor: $(tr '\n' ' ' <"$work/unexpected")"

wait_until_gone 360x420 || fail "el selector no se cerró tras cargar el partido"
sleep 1
xwd -root -silent | convert xwd:- "$out_dir/upstream_live.png"
xwd -root -silent | convert xwd:- -crop "${scoreboard_w}x${strip_h}+$((screen_w - strip_w))+0" "$work/scoreboard_after.png"
cp "$work/scoreboard_after.png" "$out_dir/upstream_scoreboard.png"
changed=$(compare -metric AE "$work/scoreboard_before.png" "$work/scoreboard_after.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 200 ] 2>/dev/null || fail "el marcador no cambió al partido en vivo ($changed píxeles distintos)"
QT_QPA_PLATFORM=xcb "$probe" "$out_dir/upstream_menubar.png" "$pitch_w" "$scoreboard_w" || fail "la esquina no muestra el campo y el marcador"
echo "marcador cambiado: $changed píxeles; capturas: $out_dir/upstream_live.png, $out_dir/upstream_menubar.png"

# What the service says of its real matches joins the program's output.
grep -qF "[ZUV] Partidos reales de $upstream_url (100 peticiones al día)" "$work/app.log" ||
  fail "la salida de tribunex no dice de dónde saca el servicio los partidos reales"

# The key stays out of the program's output, where the service's errors end up too. (It was
# sent with every request: the stand-in answers one without it with the API's complaint.)
grep -qF "$api_key" "$work/app.log" && fail "la clave del proveedor aparece en la salida de tribunex"

xsession_quit
deadline=$((SECONDS + 5))
while kill -0 "$service_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
kill -0 "$service_pid" 2>/dev/null && fail "el servicio de datos propio siguió vivo tras cerrar tribunex"
echo "ok: lista del proveedor, partido 1001 cargado en vivo y salida limpia"
