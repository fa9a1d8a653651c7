#!/usr/bin/env bash
# Installs the Debian 12 packages that Movendo's build, tests and program need.
# Idempotent: installs only what is missing, runs "apt-get update" at most once.
#   scripts/install-deps.sh              build, tests, program
#   scripts/install-deps.sh --data-tools also the tools that regenerate data/
#   scripts/install-deps.sh --package    also the tools that make and check the Debian package
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  # a compiler cache for rebuilds in several checkouts (CMakeLists.txt uses it when present)
  ccache
  # Qt 6.4; the history file's SQLite (its header; the library is loaded while the file is open)
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-translations-l10n libgl-dev libsqlite3-dev
  # the windows' forms are Designer files: the form loader checks them in a test
  qt6-tools-dev
  # sound, encryption, idle time; the desktop's secret store for the proxy password
  libsdl2-dev libmpg123-dev libssl-dev libx11-dev libxss-dev libxtst-dev qtkeychain-qt6-dev libsecret-1-0
  # MP3 files made by the sound tests
  libmp3lame-dev
  # tests and benchmarks; the history's export read back by Python's CSV reader, in
  # German time with its summer time, and its read-only case run as another user
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth dbus-daemon python3 tzdata util-linux
  # a real Secret Service for the proxy password's test
  gnome-keyring
  # the sound server's client headers (its library is loaded at run time to see
  # calls), and a real server with its tools for that test and bench/tray-rest.sh
  libpulse-dev pulseaudio pulseaudio-utils
  # the notification-area host and window lister of the start-up test and bench/tray-rest.sh
  trayer x11-utils
  # the player tests on a virtual display: clicks and keys, screenshots, and a
  # small window manager (the player takes the keyboard under a real one)
  xdotool imagemagick openbox
  # a real full-screen window for the busy check, GNOME's settings schemas
  # compiled for its test
  xterm libglib2.0-bin
  # the German locale the suite also runs under
  locales
  # the autostart entry and the packaging files against their validators; the resident
  # program under a real Wayland compositor (weston with XWayland)
  desktop-file-utils appstream weston xwayland
  # ... and natively on Wayland without XWayland
  qt6-wayland
  # the sanitizer build (make test-asan) and the fuzz targets (make fuzz)
  clang-14 libclang-rt-14-dev
)
DATA_TOOLS=(python3 fonts-dejavu-core espeak-ng sox libsox-fmt-mp3 lame imagemagick librsvg2-bin)
# dpkg-shlibdeps and file for CPack; the validators; dex starts the
# installed program from its desktop entry, strace watches what it reads
PACKAGE_TOOLS=(dpkg-dev file desktop-file-utils appstream lintian dex strace)

for arg in "$@"; do
  case "$arg" in
    --data-tools) PACKAGES+=("${DATA_TOOLS[@]}") ;;
    --package) PACKAGES+=("${PACKAGE_TOOLS[@]}") ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Movendo's users run a German locale; the suite runs under it as well.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "install-deps: generating the locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
