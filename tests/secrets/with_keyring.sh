#!/usr/bin/env bash
# Runs a command inside a private session bus with its own secret service (gnome-keyring),
# unlocked, whose keyrings live in a temporary folder that goes when the command ends.
set -euo pipefail
if [ -z "${TAVRIX_KEYRING_SESSION:-}" ]; then
  exec env TAVRIX_KEYRING_SESSION=1 dbus-run-session -- "$0" "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Creates the login keyring with this password and leaves it unlocked; the daemon ends with the bus.
eval "$(printf 'tavrix-test' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
"$@"
