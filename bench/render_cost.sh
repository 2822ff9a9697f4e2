#!/usr/bin/env bash
# What drawing costs: the game in a virtual X server (Xvfb) on level 1, idle and firing a shot
# every 2 s, with SDL's software renderer, with the renderer the game picks by itself and with
# OpenGL forced, and the same for Debian's frozen-bubble (640x480, its level 1) when it is there,
# measured side by side in one run so that a busy machine weighs on both alike. Prints, per
# case, the CPU time per second of play, the frames per second and the draw calls per frame (the
# game's own figures), and the peak resident memory; then the game's CPU against the peer's.
#
#   bench/render_cost.sh [--game BUILD/marrowquintel] [--seconds N] [--rounds R] [--no-peer]
#                        [--install] [--shots DIR]
#
# --install adds what the script needs and the machine lacks (xvfb, xdotool, xauth and
# frozen-bubble) with apt-get. --rounds R measures every case R times, interleaved. --shots DIR
# keeps a picture of each window as the measurement ends (needs xwd, from x11-apps, and python3).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
game="$here/build/release/marrowquintel"
seconds=10
warmup=4
rounds=1
peer=1
install=0
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --no-peer) peer=0; shift ;;
    --install) install=1; shift ;;
    --shots) shots="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2 ;;
    *) echo "render_cost: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ "$install" = 1 ]; then
  need=()
  for p in xvfb xdotool xauth x11-apps bc frozen-bubble; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${need[@]}" >/dev/null
  fi
fi

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "render_cost: needs $tool (--install)" >&2; exit 1; }
done
[ -x "$game" ] || { echo "render_cost: no game at $game (cmake --build --preset release)" >&2; exit 1; }
fb=""
if [ "$peer" = 1 ]; then
  fb="$(command -v frozen-bubble || true)"
  [ -z "$fb" ] && [ -x /usr/games/frozen-bubble ] && fb=/usr/games/frozen-bubble
  [ -z "$fb" ] && echo "render_cost: frozen-bubble is not installed (--install); the game alone" >&2
fi

# Everything below runs inside one virtual screen, big enough for the 540x960 window unscaled.
if [ -z "${MQ_RENDER_COST_IN_XVFB:-}" ]; then
  export MQ_RENDER_COST_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" --game "$game" --seconds "$seconds" \
    --rounds "$rounds" $([ "$peer" = 1 ] || echo --no-peer) ${shots:+--shots "$shots"}
fi

tick="$(getconf CLK_TCK)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# CPU ticks (user + system) of a process and its children so far.
cpu_ticks() {
  local total=0 pid
  for pid in $1 $(pgrep -P "$1" || true); do
    [ -r "/proc/$pid/stat" ] || continue
    # Fields after the command (which may hold spaces): utime is the 14th field overall.
    set -- $(sed 's/^.*) //' "/proc/$pid/stat")
    total=$((total + ${12} + ${13}))
  done
  echo "$total"
}

peak_rss_kb() {
  awk '/^VmHWM/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0
}

# Runs one case and prints "cpu_ms_per_s peak_rss_mb log_file".
#   measure NAME MODE WINDOW_NAME CLICK_X CLICK_Y KEY -- COMMAND...
# MODE idle: nothing is pressed; active: every 2 s a click at (CLICK_X, CLICK_Y) in the window
# or, with no click point, the key KEY.
measure() {
  local name="$1" mode="$2" title="$3" cx="$4" cy="$5" key="$6"
  shift 7
  local log="$work/$name-$mode.log"
  "$@" >"$log" 2>&1 &
  local pid=$!
  local win=""
  for _ in $(seq 100); do
    win="$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1 || true)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  sleep "$warmup"
  local t0 c0 t1 c1
  t0="$(date +%s.%N)"
  c0="$(cpu_ticks "$pid")"
  local end
  end="$(echo "$t0 + $seconds" | bc)"
  while [ "$(echo "$(date +%s.%N) < $end" | bc)" = 1 ]; do
    if [ "$mode" = active ] && [ -n "$win" ]; then
      if [ -n "$cx" ]; then
        xdotool mousemove --window "$win" "$cx" "$cy" mousedown 1 sleep 0.05 mouseup 1 \
          2>/dev/null || true
      else
        xdotool key --window "$win" "$key" 2>/dev/null || true
      fi
    fi
    sleep 2
  done
  c1="$(cpu_ticks "$pid")"
  t1="$(date +%s.%N)"
  local rss
  rss="$(peak_rss_kb "$pid")"
  if [ -n "$shots" ] && [ -n "$win" ]; then
    xwd -silent -id "$win" -out "$work/shot.xwd" 2>/dev/null &&
      python3 "$here/bench/xwd_to_png.py" "$work/shot.xwd" "$shots/$name-$mode.png" || true
  fi
  # The game prints its own figures when it closes.
  if [ -n "$win" ]; then xdotool key --window "$win" ctrl+q 2>/dev/null || true; fi
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(echo "($c1 - $c0) * 1000 / $tick / ($t1 - $t0)" | bc -l) $((rss / 1024)) $log"
}

game_case() {
  local driver="$1" mode="$2"
  local data="$work/data-$driver-$mode"
  mkdir -p "$data"
  # The cannon is at the bottom middle of the 540x960 window: a touch above it aims up and fires.
  local -a env_cmd=(env)
  [ "$driver" != default ] && env_cmd+=("SDL_RENDER_DRIVER=$driver")
  measure "game-$driver" "$mode" Marrowquintel 250 420 "" -- \
    "${env_cmd[@]}" "$game" --level 1 --data-dir "$data" --window 540x960
}

peer_case() {
  local mode="$1"
  measure frozen-bubble "$mode" "Frozen-Bubble" "" "" Up -- \
    "$fb" --level 1 --no-time-limit --no-sound
}

# From the game's closing line: frames per second and draw calls per frame.
game_figures() {
  local fps calls renderer
  fps="$(sed -n 's/.* \([0-9.]*\) frames per second.*/\1/p' "$1" | tail -n1)"
  calls="$(sed -n 's/.* \([0-9.]*\) draw calls per frame.*/\1/p' "$1" | tail -n1)"
  renderer="$(sed -n "s/.*renderer '\([^']*\)'.*/\1/p" "$1" | tail -n1)"
  echo "${fps:-?} ${calls:-?} ${renderer:-?}"
}

printf '%-22s %-6s %10s %7s %7s %8s %s\n' case mode "CPU ms/s" fps calls "RSS MB" renderer
declare -A sum
for round in $(seq "$rounds"); do
  for mode in idle active; do
    for who in software fb default opengl; do
      if [ "$who" = fb ]; then
        [ -n "$fb" ] || continue
        read -r cpu rss log < <(peer_case "$mode")
        printf '%-22s %-6s %10.1f %7s %7s %8s %s\n' frozen-bubble "$mode" "$cpu" - - "$rss" -
        sum["fb-$mode-$round"]="$cpu"
      else
        read -r cpu rss log < <(game_case "$who" "$mode")
        read -r fps calls renderer < <(game_figures "$log")
        printf '%-22s %-6s %10.1f %7s %7s %8s %s\n' "marrowquintel/$who" "$mode" "$cpu" "$fps" \
          "$calls" "$rss" "$renderer"
        sum["$who-$mode-$round"]="$cpu"
      fi
    done
  done
done

if [ -n "$fb" ]; then
  echo
  echo "CPU against frozen-bubble's in the same round (the goal: at most 0.50 for 'default')"
  for round in $(seq "$rounds"); do
    for mode in idle active; do
      line="round $round $mode:"
      for who in software default opengl; do
        line+="$(printf '  %s %.2f' "$who" "$(echo "${sum[$who-$mode-$round]} / ${sum[fb-$mode-$round]}" | bc -l)")"
      done
      echo "$line"
    done
  done
fi
