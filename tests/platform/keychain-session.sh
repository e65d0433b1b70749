#!/usr/bin/env bash
# Runs the keychain test inside a private session bus with an unlocked Secret Service of its own.
set -u
test_bin=$1
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "dbus-run-session or gnome-keyring-daemon missing: skipped"
  exit 0
fi
exec dbus-run-session -- bash -c '
  echo -n "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  ZEQ_SECURE_STORE=keychain exec "$0"' "$test_bin"
