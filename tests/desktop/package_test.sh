#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from the build tree, its dependencies
# read from the binaries, its files where a desktop looks for them (the desktop entry and the
# metainfo valid), and the program unpacked into a scratch root (`dpkg -x`) running from
# there under a virtual X display for a fresh user, through the desktop entry's preferences
# action: the strip in football mode, the preferences window, the data service it starts.
#
#   package_test.sh <build dir> <screen probe binary> <folder for the package and screenshot>
set -euo pipefail

build=$(cd "$1" && pwd)
probe=$2
out_dir=$3
screen_w=1280
screen_h=800

# shellcheck source=../support/xsession.sh
. "$(dirname "$0")/../support/xsession.sh"
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "falta $tool; instálalo con scripts/install-deps.sh"
done

(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack no hizo el paquete"; }
deb=$(find "$work/cpack" -maxdepth 1 -name 'tribunex_*.deb' | head -n1)
[ -n "$deb" ] || fail "cpack no dejó ningún tribunex_*.deb"
mkdir -p "$out_dir"
cp "$deb" "$out_dir/"
depends=$(dpkg-deb -f "$deb" Depends)
echo "paquete: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB; instalado: $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $depends"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
for needed in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6multimedia6 libical3 \
  gstreamer1.0-plugins-good fonts-noto-color-emoji; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends no nombra $needed"
done

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/tribunex usr/libexec/tribunex/tribunex-zuv \
  usr/share/tribunex/resources/matches/rm_vs_bayern_2026_05_28.json \
  usr/share/applications/vandoro.tribunex.desktop usr/share/metainfo/vandoro.tribunex.metainfo.xml; do
  [ -e "$root/$file" ] || fail "el paquete no trae $file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/vandoro.tribunex.png"
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "falta el icono de ${size}x${size}"
done
# Only the program goes on the user's path: no test, benchmark or tool of the build.
[ "$(ls "$root/usr/bin" | tr '\n' ' ')" = "tribunex tribunex-clip " ] || fail "usr/bin no trae solo tribunex y tribunex-clip: $(ls "$root/usr/bin" | tr '\n' ' ')"
desktop-file-validate "$root/usr/share/applications/vandoro.tribunex.desktop" || fail "la entrada de escritorio no es válida"
# The id has two labels, which the validator only notes for newer ids; it is the settings folder's too.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$root/usr/share/metainfo/vandoro.tribunex.metainfo.xml" ||
  fail "los metadatos de AppStream no son válidos"

# The desktop entry's preferences action, as the desktop would run it from the unpacked root.
action=$(sed -n '/^\[Desktop Action Preferences\]/,/^\[/ s/^Exec=//p' "$root/usr/share/applications/vandoro.tribunex.desktop")
[ "$action" = "tribunex --preferences" ] || fail "la acción de preferencias ejecuta «$action»"

xsession_start "${screen_w}x${screen_h}"
xsession_fresh_user
xsession_football_mode_on
service_was_up=false
(exec 3<>/dev/tcp/127.0.0.1/47615) 2>/dev/null && service_was_up=true
PATH="$root/usr/bin:$PATH" xsession_launch ${action}

prefs=$(wait_for_named_window '^Preferencias de Tribunex$' 420x640 30) || fail "--preferences no abrió la ventana de preferencias"
echo "ventana de preferencias en ($prefs)"
strip_w=$((104 + 110))
strip=$(wait_for_window "${strip_w}x22" 30) || fail "la franja del modo fútbol no apareció"
[ "$strip" = "$((screen_w - strip_w)) 0" ] || fail "la franja está en ($strip)"
sleep 1
QT_QPA_PLATFORM=xcb "$probe" "$out_dir/package_strip.png" 104 110 || fail "la franja del programa instalado no muestra sus imágenes"

# The data service it started is the one of the package, found from the program's place.
if [ "$service_was_up" = false ]; then
  deadline=$((SECONDS + 20))
  until grep -q "Servicio de datos propio arrancado" "$work/app.log"; do
    [ $SECONDS -lt $deadline ] || fail "el programa instalado no arrancó su servicio de datos"
    sleep 0.2
  done
  service_pid=$(sed -n 's/.*Servicio de datos propio arrancado (pid \([0-9]*\),.*/\1/p' "$work/app.log" | head -n1)
  exe=$(readlink "/proc/$service_pid/exe")
  [ "$exe" = "$root/usr/libexec/tribunex/tribunex-zuv" ] || fail "el servicio arrancado es $exe"
  echo "servicio de datos del paquete: $exe"
else
  echo "aviso: el puerto 47615 ya tenía un servicio; no se comprueba el del paquete"
fi

xsession_quit
echo "ok: paquete $(basename "$deb") instalado, válido y en marcha"
