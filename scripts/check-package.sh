#!/usr/bin/env bash
# Makes the Debian package in a build directory and checks it the way a player's machine meets it:
# lintian finds no error or warning, its dependencies resolve with apt, `dpkg -i` puts every file of the package in place, the
# installed game runs (version, a level check, a screenshot of the title from the installed art),
# and `dpkg -r` takes every file away again.
#
#   scripts/check-package.sh BUILD_DIR            install into this system (root or sudo; CI)
#   scripts/check-package.sh BUILD_DIR --root DIR into a throwaway dpkg root under DIR instead
set -euo pipefail

build=${1:?usage: check-package.sh BUILD_DIR [--root DIR]}
root=""
if [ "${2:-}" = "--root" ]; then root=${3:?--root needs a directory}; fi

build=$(cd "$build" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && rm -f marrowquintel_*.deb && cpack -G DEB >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$(ls "$build"/marrowquintel_*.deb)
echo "check-package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
echo "check-package: $(dpkg-deb -f "$deb" Depends)"

# Debian's own checks: no error and no warning. The tags that stand are overridden in the package
# (packaging/lintian-overrides), each with why; the informational ones are shown, not fatal.
command -v lintian >/dev/null ||
  { echo "check-package: needs lintian (scripts/install-deps.sh installs it)" >&2; exit 1; }
lintian --fail-on error,warning --display-info "$deb" 2>&1 | grep -v 'running with root privileges' ||
  true
lintian --fail-on error,warning -q "$deb" >/dev/null 2>&1 ||
  { echo "check-package: lintian finds errors or warnings (above)" >&2; exit 1; }

# A machine that has the game installed keeps it: the check goes into a throwaway root instead
# of upgrading and then removing the player's copy.
if [ -z "$root" ] && dpkg-query -W -f='${Status}' marrowquintel 2>/dev/null | grep -q 'ok installed'; then
  root="$scratch/root"
  echo "check-package: marrowquintel is installed here; checking in a throwaway root instead"
fi

sudo=""
if [ "$(id -u)" -ne 0 ] && [ -z "$root" ]; then sudo="sudo"; fi

# The dependencies resolve against this machine's package lists (a simulation changes nothing).
apt-get install --simulate -qq "$deb" >/dev/null

dpkg_args=()
prefix=""
if [ -n "$root" ]; then
  rm -rf "$root"
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  : >"$root/var/lib/dpkg/available"
  # An empty root holds none of the libraries the package depends on; the simulation above has
  # checked that apt can bring them.
  dpkg_args=(--root="$root" --log=/dev/null --force-depends --force-script-chrootless)
  [ "$(id -u)" -ne 0 ] && dpkg_args+=(--force-not-root)
  prefix=$root
fi

# Every file the package carries (directories aside), as installed paths.
mapfile -t files < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|')

# In a throwaway root dpkg says, at length, that the libraries are missing there.
$sudo dpkg "${dpkg_args[@]}" -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; exit 1; }
for f in "${files[@]}"; do
  [ -e "$prefix$f" ] || { echo "check-package: $f did not land" >&2; exit 1; }
done

exe=$prefix/usr/games/marrowquintel
(
  cd "$scratch"
  "$exe" --version | grep -q '^marrowquintel '
  "$exe" check-level "$prefix/usr/share/marrowquintel/assets/levelData/levelData1.json" >/dev/null
  "$exe" --screenshot title.png --frames 200 --data-dir data 2>log.txt
  test -s title.png
  if grep -E '\[(warning|error)\]' log.txt; then exit 1; fi
)

$sudo dpkg "${dpkg_args[@]}" -r marrowquintel >/dev/null
for f in "${files[@]}"; do
  [ ! -e "$prefix$f" ] || { echo "check-package: $f was left behind" >&2; exit 1; }
done
[ ! -e "$prefix/usr/share/marrowquintel" ] || { echo "check-package: the asset tree was left behind" >&2; exit 1; }
echo "check-package: ${#files[@]} files installed, the game ran, every file removed"
