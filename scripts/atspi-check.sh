#!/usr/bin/env bash
# What a Linux screen reader sees of the app: the app under a virtual display with the accessibility bus of a
# private D-Bus session, checked through AT-SPI (tests/atspi/atspi_check.py). Exit 77 is a skip: no Xvfb, no
# D-Bus or no pyatspi. Usage: scripts/atspi-check.sh [BUILD_DIR] [--dump] [--keep]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  BUILD="$1"
  shift
fi
# Debian's pyatspi lives in the system Python, whatever python3 comes first on the path.
PYTHON=/usr/bin/python3
for tool in Xvfb dbus-run-session "$PYTHON"; do
  if ! command -v "$tool" > /dev/null; then
    echo "atspi check skipped: $tool is missing (scripts/deps.sh installs it)"
    exit 77
  fi
done
dbus-run-session -- true 2> /dev/null || { echo "atspi check skipped: no D-Bus session starts here"; exit 77; }
# The accessibility bus puts its socket in the runtime folder (or the home's cache): one of its own, so that
# runs side by side do not take each other's bus.
RUNTIME="$(mktemp -d "${TMPDIR:-/tmp}/zeq-atspi-bus-XXXXXX")"
trap 'rm -rf "$RUNTIME"' EXIT
export XDG_RUNTIME_DIR="$RUNTIME"
dbus-run-session -- "$PYTHON" "$ROOT/tests/atspi/atspi_check.py" --build "$BUILD" "$@" < /dev/null
