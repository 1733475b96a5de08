#!/bin/bash
# Installs the Debian packages the build needs that are missing (as root, or
# through sudo):
#   setup-deps.sh        everything: the build, the tests and their tools,
#                        Clang with its sanitizer runtimes for the second
#                        test build
#   setup-deps.sh demo   what make demo and make install build with: the
#                        compilers, CMake, flex and bison, and the libraries
#                        the programs and the build's configuration look for
#   setup-deps.sh package  that, and dpkg-shlibdeps (dpkg-dev), which names
#                        the Debian package's dependencies (make package)
set -e
DEMO_PKGS="cmake g++ make libpopt-dev libgtest-dev flex bison libfltk1.3-dev"
case "${1:-all}" in
  demo) PKGS="$DEMO_PKGS" ;;
  package) PKGS="$DEMO_PKGS dpkg-dev" ;;
  all) PKGS="$DEMO_PKGS clang libclang-rt-dev pkg-config srecord xvfb xdotool mandoc" ;;
  *) echo "usage: setup-deps.sh [demo|package]" >&2; exit 2 ;;
esac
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
