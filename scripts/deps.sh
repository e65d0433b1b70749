#!/usr/bin/env bash
# Installs the Debian packages that the app, its tests and the demo server need; skips apt when all are there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config git python3
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick-shapes qml6-module-qttest
  qml6-module-qtquick-dialogs qml6-module-qt-labs-platform qml6-module-qtqml-models
  qt6-multimedia-dev qml6-module-qtmultimedia gstreamer1.0-plugins-good qt6-svg-dev qt6-image-formats-plugins
  qt6-webengine-dev qml6-module-qtwebengine qml6-module-qtwebchannel qt6-webview-dev qml6-module-qtwebview
  qtkeychain-qt6-dev gnome-keyring dbus libsqlite3-dev libcpp-httplib-dev fonts-quicksand fonts-dejavu-core
  zlib1g-dev liblzma-dev libpng-dev xvfb at-spi2-core python3-pyatspi sox libsox-fmt-mp3 clang-14 libclang-rt-14-dev libgtest-dev libbenchmark-dev
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
