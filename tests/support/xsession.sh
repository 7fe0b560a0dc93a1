# Shared by the runs of the real program on a virtual X display (sourced, not run).
#
#   xsession_start <width>x<height> [Xvfb arguments...]   starts Xvfb, exports DISPLAY
#   xsession_fresh_user                                   a user with no settings nor caches
#   xsession_launch <program> [arguments...]              starts it, sets app_pid, log in $work/app.log
#
# and the window helpers below. The caller sets `set -euo pipefail`; `work` is a scratch
# folder removed at exit, together with Xvfb and the program.

for tool in Xvfb xdotool xwd convert compare pgrep; do
  if ! command -v "$tool" >/dev/null; then
    echo "FALLO: falta $tool; instálalo con scripts/install-deps.sh" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
xsession_cleanup() {
  if [ -n "$app_pid" ]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap xsession_cleanup EXIT

fail() {
  echo "FALLO: $*" >&2
  [ -f "$work/app.log" ] && { echo "--- salida de tribunex ---" >&2; tail -n 40 "$work/app.log" >&2; }
  exit 1
}

# Xvfb picks a free display number itself and reports it on the given descriptor. It does not
# reset when its last client leaves, so settings made by xrandr or xprop stay.
xsession_start() {
  local size=$1
  shift
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset -br "$@" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb no arrancó: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

xsession_fresh_user() {
  mkdir -p "$work/config" "$work/cache" "$work/runtime" "$work/data"
  chmod 700 "$work/runtime"
  export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
  export XDG_DATA_HOME="$work/data"
}

# Stored settings of a user who switched football mode on earlier.
xsession_football_mode_on() {
  mkdir -p "$XDG_CONFIG_HOME/vandoro.tribunex"
  printf '[General]\noru.futbolMode.v1=bool:true\n' >"$XDG_CONFIG_HOME/vandoro.tribunex/settings.ini"
}

xsession_launch() {
  "$@" >"$work/app.log" 2>&1 &
  app_pid=$!
}

# SIGTERM, and the program must be gone within 5 s with status 0.
xsession_quit() {
  kill -TERM "$app_pid"
  local deadline=$((SECONDS + 5))
  while kill -0 "$app_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "tribunex no terminó 5 s después de SIGTERM"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "tribunex terminó con código $status tras SIGTERM"
}

# Prints the "x y" position of a visible window with that name pattern and size, if any.
find_named_window() { # <name pattern> <size>
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    # shellcheck disable=SC2034 # set by the eval, only the size and position are read
    local X="" Y="" WIDTH="" HEIGHT="" WINDOW="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    if [ "${WIDTH}x${HEIGHT}" = "$2" ]; then
      echo "$X $Y"
      return 0
    fi
  done
  return 1
}

find_window() { find_named_window '^Tribunex$' "$1"; }

# Polls with a deadline until such a window shows up (while the program runs).
wait_for_window() { # <size> <seconds>
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$app_pid" 2>/dev/null || return 1
    find_window "$1" && return 0
    sleep 0.2
  done
  return 1
}

wait_for_named_window() { # <name pattern> <size> <seconds>
  local deadline=$((SECONDS + $3))
  while [ $SECONDS -lt $deadline ]; do
    find_named_window "$1" "$2" && return 0
    sleep 0.2
  done
  return 1
}

# The live match picker, from the pitch's events popover: its gear, the quick configuration,
# "Cargar partido en vivo". Prints the picker's "x y"; says which step failed on stderr.
open_live_picker() { # <pitch x> <strip y>
  local events config ex ey cx cy
  xdotool mousemove "$1" "$2" click 1
  events=$(wait_for_window 360x460 10) || { echo "el clic en el campo no abrió el popover de eventos de 360x460" >&2; return 1; }
  read -r ex ey <<<"$events"
  xdotool mousemove $((ex + 283)) $((ey + 444)) click 1
  config=$(wait_for_window 260x280 10) || { echo "el engranaje no abrió la configuración rápida de 260x280" >&2; return 1; }
  echo "configuración rápida en ($config)" >&2
  read -r cx cy <<<"$config"
  xdotool mousemove $((cx + 100)) $((cy + 143)) click 1
  wait_for_window 360x420 10 || { echo "«Cargar partido en vivo» no abrió el selector de 360x420" >&2; return 1; }
}

# Polls until the window of that size stands at "x y".
wait_for_window_at() { # <size> <"x y"> <seconds>
  local deadline=$((SECONDS + $3)) at=""
  while [ $SECONDS -lt $deadline ]; do
    at=$(find_window "$1" || true)
    [ "$at" = "$2" ] && return 0
    sleep 0.2
  done
  echo "${at:-ninguna}"
  return 1
}

wait_until_gone() {
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    find_window "$1" >/dev/null || return 0
    sleep 0.2
  done
  return 1
}

# Popups of another popup are not always composed into the root window of a bare X server:
# a panel is looked at in its own window, and must hold a picture, not a blank.
capture_window() { # <size> <png>
  local id
  for id in $(xdotool search --onlyvisible --name '^Tribunex$|^Preferencias de Tribunex$' 2>/dev/null); do
    local X="" Y="" WIDTH="" HEIGHT="" WINDOW="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    if [ "${WIDTH}x${HEIGHT}" = "$1" ]; then
      xwd -id "$id" -silent | convert xwd:- "$2"
      local colours
      colours=$(convert "$2" -format '%k' info:)
      [ "$colours" -ge 20 ] || fail "la ventana $1 está vacía ($colours colores): $2"
      return 0
    fi
  done
  fail "no hay ventana $1 que capturar"
}
