#!/bin/bash
# Installs the build dependencies that are missing (Debian, as root).
set -e
PKGS="cmake g++ make pkg-config libpopt-dev libgtest-dev flex bison srecord libfltk1.3-dev xvfb xdotool"
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq $missing
fi
