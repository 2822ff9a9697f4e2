#!/usr/bin/env bash
# Installs the Debian packages that building and testing Marrowquintel needs and that this machine
# lacks. Quiet, idempotent: packages already present are not touched.
set -euo pipefail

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

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
