#!/usr/bin/env bash
# Sets up what the web build needs on a Debian 12 machine and prints the prefix it built:
#   - Debian's Emscripten and binaryen (emcc works offline; its own library ports do not), and
#     Chromium for the browser test;
#   - SDL2, SDL2_mixer, Chipmunk2D and pugixml built for WebAssembly from Debian's own source
#     packages (apt-get source; a deb-src entry is added for the suites already in use), plus the
#     header-only RapidJSON and stb copied beside them.
# The built prefix is cached under ~/.cache/marrowquintel/web-deps/<key>, the key naming the
# Emscripten and library versions, so only the first run pays for the builds.
#   scripts/web-deps.sh            install what is missing, build the prefix if needed, print it
#   scripts/web-deps.sh --check    print the prefix if it is complete, else fail (installs nothing)
# Exit status: 0 ready, 3 what is needed cannot be installed here (no root or sudo, no package
# archive), 1 anything else (a library that does not build).
set -euo pipefail

mode=${1:-}
here=$(cd "$(dirname "$0")" && pwd)
cache_root=${MQ_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/marrowquintel/web-deps}
# Raised when the way the prefix is built changes, so that an old cached prefix is not used.
recipe=1

say() { echo "web-deps: $*" >&2; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

version_of() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }

key() {
  local k="r$recipe"
  for p in emscripten libsdl2-dev libsdl2-mixer-dev libchipmunk-dev libpugixml-dev; do
    k="$k-$(version_of "$p")"
  done
  echo "$k" | tr -c 'A-Za-z0-9.+_\n-' '_'
}

if [ "$mode" = "--check" ]; then
  prefix="$cache_root/$(key)"
  [ -f "$prefix/.complete" ] || exit 1
  echo "$prefix"
  exit 0
fi

# The packages: the toolchain, the browser, what `apt-get source` needs, the page's compressors
# (brotli, and optipng for the pictures, both lossless), and the native libraries whose versions
# name the sources (install-deps.sh installs those for the desktop).
"$here/install-deps.sh" || exit 3
packages=(emscripten binaryen chromium dpkg-dev python3 xz-utils brotli optipng)
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  if [ -n "$sudo" ] && ! command -v sudo >/dev/null 2>&1; then
    say "need root or sudo to install: ${missing[*]}"
    exit 3
  fi
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq >/dev/null || exit 3
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || exit 3
fi

prefix="$cache_root/$(key)"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Source packages need deb-src lines: the same archives and suites as the deb lines.
have_src() { apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; }
if ! have_src; then
  if [ -n "$sudo" ] && ! command -v sudo >/dev/null 2>&1; then
    say "need root or sudo to add deb-src entries"
    exit 3
  fi
  src_list=/etc/apt/sources.list.d/marrowquintel-deb-src.sources
  say "adding deb-src entries ($src_list)"
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"${tmp}.list"
    [ -s "${tmp}.list" ] && $sudo cp "${tmp}.list" /etc/apt/sources.list.d/marrowquintel-deb-src.list
    rm -f "${tmp}.list"
  fi
  [ -s "$tmp" ] && $sudo cp "$tmp" "$src_list" && $sudo chmod 644 "$src_list"
  rm -f "$tmp"
  $sudo apt-get update -qq >/dev/null || exit 3
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$prefix.partial"
rm -rf "$stage"
mkdir -p "$stage/include"
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 8 ] && jobs=8

fetch() {  # source package, binary package whose version it must have
  local v
  v=$(version_of "$2")
  say "fetching source $1 $v"
  (cd "$work" && apt-get source -qq --only-source "$1=$v" >/dev/null 2>&1) ||
    (cd "$work" && apt-get source -qq --only-source "$1" >/dev/null) || {
    say "cannot fetch the source package $1"
    exit 3
  }
}

build() {  # source directory, cmake options...
  local src=$1
  shift
  say "building $(basename "$src")"
  local started=$SECONDS
  emcmake cmake -S "$src" -B "$src/build-web" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
    "$@" >"$work/$(basename "$src").log" 2>&1 || {
    tail -30 "$work/$(basename "$src").log" >&2
    return 1
  }
  local configured=$SECONDS
  cmake --build "$src/build-web" -j "$jobs" >>"$work/$(basename "$src").log" 2>&1 &&
    cmake --install "$src/build-web" >>"$work/$(basename "$src").log" 2>&1 || {
    tail -30 "$work/$(basename "$src").log" >&2
    return 1
  }
  say "  configured in $((configured - started)) s, built in $((SECONDS - configured)) s"
}

fetch libsdl2 libsdl2-dev
fetch libsdl2-mixer libsdl2-mixer-dev
fetch chipmunk libchipmunk-dev
fetch pugixml libpugixml-dev

# SDL2: video, events, audio and timers are what the game uses; the rest is left out, and so are
# the threads the page has none of. Its configure step runs some 160 compiler checks, most of the
# time of this script: for the SDL2 and Emscripten of Debian 12 their results are known and
# loaded instead (web/sdl2-checks-emscripten.cmake; the same SDL_config.h comes out).
sdl_seed=()
if [ "$(version_of libsdl2-dev)" = "2.26.5+dfsg-1" ] && [ "$(version_of emscripten)" = "3.1.6~dfsg-5" ]; then
  sdl_seed=(-C "$here/../web/sdl2-checks-emscripten.cmake")
fi
build "$(ls -d "$work"/libsdl2-2*/)" "${sdl_seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_HAPTIC=OFF -DSDL_JOYSTICK=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
  -DSDL_POWER=OFF -DSDL_FILESYSTEM=ON -DSDL_LOCALE=OFF -DSDL_MISC=OFF
# SDL2_mixer: WAV, Ogg (its own stb_vorbis) and MP3 (its own dr_mp3), the game's three formats.
build "$(ls -d "$work"/libsdl2-mixer-2*/)" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON \
  -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON
build "$(ls -d "$work"/chipmunk-7*/)" -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DBUILD_DEMOS=OFF \
  -DINSTALL_STATIC=ON
build "$(ls -d "$work"/pugixml-1*/)" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF

cp -r /usr/include/rapidjson "$stage/include/"
cp -r /usr/include/stb "$stage/include/"
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
say "prefix ready: $prefix"
echo "$prefix"
