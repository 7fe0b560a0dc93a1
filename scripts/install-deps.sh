#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, run and test (the smoke run of
# the real program uses a virtual X display, xdotool for clicks and x11-apps/imagemagick
# for screenshots, xrandr and xprop to set up monitors and panels).
# Idempotent: packages already installed are skipped, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libical-dev
  libsqlite3-dev  # the data service's fixture cache
  libwebp-dev webp libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev  # tribunex-clip
  fonts-dejavu-core fonts-noto-color-emoji
  libxcb-cursor0 libxcb1-dev
  xvfb xdotool x11-apps x11-utils x11-xserver-utils imagemagick procps
  dpkg-dev file desktop-file-utils appstream  # the Debian package and its checks
  sound-theme-freedesktop
  dbus-daemon dbus-session-bus-common  # a private session bus for the goal-alert tests
  clang libfuzzer-14-dev  # tools/fuzz.sh
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi

echo "Instalando paquetes: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
