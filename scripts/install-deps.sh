#!/usr/bin/env bash
# Installs the Debian packages that building Marrowquintel needs and that this machine lacks.
# Quiet, idempotent: packages already present are not touched.
#   scripts/install-deps.sh           what building and playing the game needs
#   scripts/install-deps.sh --tests   that, and what the test suite needs besides: lintian for the
#                                     package check, and for the browser test scripts/web-deps.sh
#                                     (Emscripten, binaryen and Chromium, some 300 MB, a deb-src
#                                     apt source, and the web libraries built once into
#                                     ~/.cache/marrowquintel/web-deps). No test installs anything.
set -euo pipefail

tests=0
case "${1:-}" in
  "") ;;
  --tests) tests=1 ;;
  *) echo "usage: install-deps.sh [--tests]" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)

packages=(
  cmake g++ make pkg-config
  libchipmunk-dev libpugixml-dev libstb-dev rapidjson-dev
  fonts-dejavu-core libcairo2-dev libjpeg62-turbo-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libcurl4-openssl-dev ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev python3
  libmp3lame-dev libmpg123-dev libvorbis-dev
  dpkg-dev file desktop-file-utils appstream man-db
  # The fuzz preset (CI runs its targets): clang with libFuzzer and the sanitizer runtimes.
  clang libclang-rt-14-dev
  clang-format clang-tidy
)

# The package check (scripts/check-package.sh, in CI after the tests).
[ "$tests" = 1 ] && packages+=(lintian)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The browser test's toolchain, browser and libraries; web-deps.sh says 3 where this machine
# cannot install them (no root or sudo, no package archive), and the browser test is then skipped.
web_deps() {
  [ "$tests" = 1 ] || return 0
  local status=0
  "$here/web-deps.sh" >/dev/null || status=$?
  if [ "$status" = 3 ]; then
    echo "install-deps: the browser test's tools cannot be installed here; it will be skipped" >&2
  elif [ "$status" != 0 ]; then
    echo "install-deps: scripts/web-deps.sh failed ($status)" >&2
    return "$status"
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  web_deps
  exit
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
web_deps
