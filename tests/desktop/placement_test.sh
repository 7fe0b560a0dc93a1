#!/usr/bin/env bash
# Where the strip stands on a desktop with panels and two monitors, on a real X server: at
# the top-right corner of the primary monitor, just under the space a desktop panel reserves
# (_NET_WORKAREA), following the panel when it changes and the primary monitor when the user
# picks the other one; Oru's popover opens under its item there.
#
#   placement_test.sh <tribunex binary>
set -euo pipefail

tribunex=$1
monitor_w=1280
screen_h=900
oru=22x22

# shellcheck source=../support/xsession.sh
. "$(dirname "$0")/../support/xsession.sh"
command -v xrandr >/dev/null && command -v xprop >/dev/null ||
  fail "faltan xrandr o xprop; instálalos con scripts/install-deps.sh"

# Two monitors side by side on one X screen (RandR monitors), the left one primary.
monitor() { # <name, '*' first for the primary> <x>
  xrandr --setmonitor "$1" "${monitor_w}/339x${screen_h}/238+$2+0" none
}
xsession_start "$((2 * monitor_w))x${screen_h}"
monitor '*izquierdo' 0
monitor derecho "$monitor_w"
xrandr --listmonitors

xsession_fresh_user
xsession_launch "$tribunex"
wait_for_window "$oru" 30 >/dev/null || fail "el elemento de Oru no apareció"
at=$(wait_for_window_at "$oru" "$((monitor_w - 22)) 0" 10) ||
  fail "Oru está en ($at), no en la esquina superior derecha del monitor principal"
echo "monitor izquierdo principal: Oru en ($((monitor_w - 22)) 0)"

# A desktop panel 27 pixels high along the top of the screen.
panel=27
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0,$panel,$((2 * monitor_w)),$((screen_h - panel))"
at=$(wait_for_window_at "$oru" "$((monitor_w - 22)) $panel" 10) ||
  fail "con un panel de $panel píxeles arriba, Oru está en ($at), no justo debajo"
echo "panel de $panel píxeles: Oru en ($((monitor_w - 22)) $panel)"

# The user makes the right monitor the primary one.
xrandr --delmonitor derecho
monitor '*derecho' "$monitor_w"
xrandr --delmonitor izquierdo
monitor izquierdo 0
xrandr --listmonitors
at=$(wait_for_window_at "$oru" "$((2 * monitor_w - 22)) $panel" 10) ||
  fail "con el monitor derecho como principal, Oru está en ($at)"
echo "monitor derecho principal: Oru en ($((2 * monitor_w - 22)) $panel)"

# Its popover hangs from it there, inside the right monitor.
xdotool mousemove $((2 * monitor_w - 11)) $((panel + 11)) click 1
companion=$(wait_for_window 360x480 10) || fail "el clic en Oru no abrió su popover"
[ "$companion" = "$((2 * monitor_w - 360)) $((panel + 22))" ] ||
  fail "el popover de Oru está en ($companion), no bajo su elemento"
echo "popover de Oru en ($companion)"
xdotool key Escape
wait_until_gone 360x480 || fail "Escape no cerró el popover de Oru"

# The panel goes away: back to the very top.
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0,0,$((2 * monitor_w)),$screen_h"
at=$(wait_for_window_at "$oru" "$((2 * monitor_w - 22)) 0" 10) || fail "sin panel, Oru está en ($at)"

xsession_quit
echo "ok: la franja sigue al panel y al monitor principal"
