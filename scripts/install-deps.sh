#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the app need. Safe to run again: the
# names are real packages (not virtual ones, which dpkg never reports as installed), so once all
# are in, a run calls no apt-get at all.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  # The tsan and fuzz presets build with clang; its sanitizer runtimes and libFuzzer.
  clang libclang-rt-14-dev
  # The locales, for the tests that run the app under a decimal-comma one.
  locales
  libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev libssl-dev libstb-dev libpng-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  # The linker the build uses when it is there (much faster on the test programs).
  mold
  libsecret-1-dev
  qt6-base-dev qt6-webengine-dev qt6-multimedia-dev qt6-svg-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-noto-cjk xvfb xdotool desktop-file-utils
)
# The packages of the list that dpkg does not report as installed.
not_installed() {
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || echo "$p"
  done
}
mapfile -t missing < <(not_installed "${packages[@]}")
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  # A name apt accepts but dpkg never lists (a virtual package) would send every run back here.
  mapfile -t still < <(not_installed "${missing[@]}")
  if [ ${#still[@]} -gt 0 ]; then
    echo "install-deps: not installed after apt-get: ${still[*]} (a virtual name? list the package that provides it)" >&2
    exit 1
  fi
fi

# The tests run the app under a locale whose numbers take a decimal comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "install-deps: making the locale de_DE.UTF-8"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
