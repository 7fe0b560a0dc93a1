#!/usr/bin/env bash
# Runs the real program on a virtual X display and reports what it costs while it sits in
# the top bar: average CPU (percent of one core, from utime+stime in /proc/<pid>/stat) and
# peak resident memory (VmHWM).
#   companion: Oru's item alone (a fresh user), targets under 0.5 % and under 60 MB;
#   futbol:    football mode playing a recorded match, targets under 2 % and under 80 MB;
#   partido:   football mode through a whole recorded match, the seven minutes of scenes after
#              full time and then the idle item: it runs until the program says it went idle
#              and 30 s more (`seconds` is the limit, 900 by default), targets under 2 % and
#              under 50 MB; it also shows the resident memory sampled every second, before and
#              after the idle item came.
#
#   bench/measure_idle_cost.sh [companion|futbol|partido] [binary] [seconds]
#   (defaults: companion, build/bin/tribunex, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-companion}
program=${2:-build/bin/tribunex}
warmup=3
idle_tail=30
case "$mode" in
  companion) label="Oru solo en la barra"; cpu_target=0.5; mem_target=60; seconds=${3:-60} ;;
  futbol) label="Modo fútbol"; cpu_target=2; mem_target=80; seconds=${3:-60} ;;
  partido)
    label="Modo fútbol: partido entero, escenas de después e icono idle"
    cpu_target=2; mem_target=50; seconds=${3:-900} ;;
  *) echo "uso: $0 [companion|futbol|partido] [programa] [segundos]" >&2; exit 2 ;;
esac

[ -x "$program" ] || { echo "No existe $program: compila antes (scripts/build.sh)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Falta Xvfb: scripts/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -TERM "$app_pid" 2>/dev/null; then
    wait "$app_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb no arrancó" >&2; cat "$work/xvfb.log" >&2; exit 1; }

mkdir -p "$work/config/vandoro.tribunex" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
if [ "$mode" != companion ]; then
  printf '[General]\noru.futbolMode.v1=bool:true\n' >"$work/config/vandoro.tribunex/settings.ini"
fi
DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" "$program" >"$work/app.log" 2>&1 &
app_pid=$!

ticks() { # utime + stime: fields 14 and 15, counted after the parenthesised command name
  local stat
  stat=$(<"/proc/$app_pid/stat")
  stat=${stat##*) }
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}
now() { date +%s.%N; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$app_pid/status"; }
alive() {
  kill -0 "$app_pid" 2>/dev/null || { echo "tribunex terminó durante la medida" >&2; tail "$work/app.log" >&2; exit 1; }
}

# Start-up (loading images, sounds, the match) is not what runs for hours: skip it.
sleep "$warmup"
kill -0 "$app_pid" 2>/dev/null || { echo "tribunex terminó al arrancar" >&2; tail "$work/app.log" >&2; exit 1; }
t0=$(now)
c0=$(ticks)
if [ "$mode" = partido ]; then
  # Sampled once a second: the largest resident size before the idle item and after it.
  peak_match=0 peak_idle=0 idle_after="" waited=0
  while :; do
    sleep 1
    waited=$((waited + 1))
    alive
    rss=$(rss_kb)
    if [ -z "$idle_after" ] && grep -q '^\[Idle\] Entrando a modo idle' "$work/app.log"; then
      idle_after=$waited
    fi
    if [ -z "$idle_after" ]; then
      [ "$rss" -gt "$peak_match" ] && peak_match=$rss
    else
      [ "$rss" -gt "$peak_idle" ] && peak_idle=$rss
      [ $((waited - idle_after)) -ge "$idle_tail" ] && break
    fi
    if [ "$waited" -ge "$seconds" ]; then
      echo "tribunex no llegó al icono idle en $seconds s" >&2
      tail "$work/app.log" >&2
      exit 1
    fi
  done
else
  sleep "$seconds"
  alive
fi
c1=$(ticks)
t1=$(now)
hwm_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$app_pid/status")
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$app_pid/status")
hz=$(getconf CLK_TCK)

awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v hwm="$hwm_kb" -v rss="$rss_kb" \
  -v label="$label" -v warmup="$warmup" -v cpuT="$cpu_target" -v memT="$mem_target" '
BEGIN {
  cpu = (c1 - c0) / hz / (t1 - t0) * 100
  printf "%s durante %.1f s (tras %s s de arranque)\n", label, t1 - t0, warmup
  printf "CPU media:          %.2f %% de un núcleo (objetivo < %s %%) %s\n", cpu, cpuT, (cpu < cpuT ? "ok" : "EXCEDIDO")
  printf "Memoria pico VmHWM: %.1f MB (objetivo < %s MB) %s\n", hwm / 1024, memT, (hwm / 1024 < memT ? "ok" : "EXCEDIDO")
  printf "Memoria actual RSS: %.1f MB\n", rss / 1024
}'
if [ "$mode" = partido ]; then
  awk -v m="$peak_match" -v i="$peak_idle" -v after="$idle_after" 'BEGIN {
    printf "RSS máxima hasta el icono idle (%d s): %.1f MB\n", after, m / 1024
    printf "RSS máxima con el icono idle:          %.1f MB\n", i / 1024
  }'
fi
