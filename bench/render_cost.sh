#!/usr/bin/env bash
# What drawing costs: the game in a virtual X server (Xvfb), idle and firing a shot every 2 s,
# on level 1 in its 540x960 window, on the rotating level 3 while firing, and on level 1 in a
# 1080x1920 window while firing; the browser build idle on level 1 in headless Chromium (its
# renderer process, where the game runs, and its GPU process apart) when build/web is there,
# beside the browser's own floor (bench/web_floor.html: an empty animation-frame loop, and one
# that changes a small square a frame); and
# Debian's frozen-bubble (640x480, its level 1) idle and firing, all measured side by side in one
# run, each program pinned to the same cores, so that a busy machine weighs on both alike. Prints,
# per case, the CPU time per second of play, the frames per second and the draw calls per frame
# (the game's own figures), and the peak resident memory; then each case's CPU against the
# peer's of the same round and mode (the goal: at most 0.5).
#
#   bench/render_cost.sh [--game BUILD/marrowquintel] [--web BUILD_WEB] [--seconds N]
#                        [--rounds R] [--cores LIST] [--drivers "default software opengl"]
#                        [--no-peer] [--no-window] [--install] [--shots DIR]
#
# --install adds what the script needs and the machine lacks (xvfb, xdotool, xauth and
# frozen-bubble) with apt-get. --rounds R measures every case R times, interleaved. --cores LIST
# (taskset's, default 2,3) is where every program measured runs. --drivers chooses the SDL render
# drivers of the window cases (default: the one the game picks). --shots DIR keeps a picture of
# each window as the measurement ends (needs xwd, from x11-apps, and python3). --no-window leaves
# out the game's window cases (the peer and the browser cases remain).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
game="$here/build/release/marrowquintel"
web="$here/build/web"
cores="2,3"
drivers="default"
seconds=30
warmup=4
rounds=1
peer=1
window=1
install=0
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="$2"; shift 2 ;;
    --web) web="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --drivers) drivers="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --no-peer) peer=0; shift ;;
    --no-window) window=0; shift ;;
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
  # Tall enough for the 1080x1920 window unscaled (the game fits its window into 95 % of it).
  exec xvfb-run -a -s "-screen 0 1920x2100x24" "$0" --game "$game" --web "$web" \
    --seconds "$seconds" --rounds "$rounds" --cores "$cores" --drivers "$drivers" \
    $([ "$peer" = 1 ] || echo --no-peer) $([ "$window" = 1 ] || echo --no-window) \
    ${shots:+--shots "$shots"}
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
# or, with no click point, the key KEY held for 100 ms (a bare key press is often missed).
measure() {
  local name="$1" mode="$2" title="$3" cx="$4" cy="$5" key="$6"
  shift 7
  local log="$work/$name-$mode.log"
  taskset -c "$cores" "$@" >"$log" 2>&1 &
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
        xdotool keydown --window "$win" "$key" sleep 0.1 keyup --window "$win" "$key" \
          2>/dev/null || true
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

# game_case DRIVER MODE LEVEL WxH
game_case() {
  local driver="$1" mode="$2" level="$3" size="$4"
  local data="$work/data-$driver-$mode-$level-$size"
  mkdir -p "$data"
  # The cannon is at the bottom middle of the window: a touch above it aims up and fires.
  local w="${size%x*}" h="${size#*x}"
  local -a env_cmd=(env)
  [ "$driver" != default ] && env_cmd+=("SDL_RENDER_DRIVER=$driver")
  # Seeded, so that every round deals the same board and bubbles: rounds differ only in when
  # the clicks land.
  measure "game-$driver-$level-$size" "$mode" Marrowquintel "$((w * 250 / 540))" \
    "$((h * 420 / 960))" "" -- "${env_cmd[@]}" "$game" --level "$level" --data-dir "$data" \
    --window "$size" --seed 7
}

# A page in headless Chromium (bench/web_cost.py: served here, driven over the DevTools protocol,
# pinned to the same cores): prints "renderer_ms_per_s gpu_ms_per_s frames_per_s", the page's
# renderer process (where the game runs) and the GPU process apart.
#   web_case DIR PAGE
web_case() {
  taskset -c "$cores" python3 "$here/bench/web_cost.py" "$1" "$2" --seconds "$seconds" \
    --warmup "$((warmup + 4))" || echo "? ? ?"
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

printf '%-34s %-6s %10s %7s %7s %8s %s\n' case mode "CPU ms/s" fps calls "RSS MB" renderer
declare -A sum
# Each case: "driver mode level size" for the game.
cases=()
for driver in $drivers; do
  [ "$window" = 1 ] || break
  cases+=("$driver idle 1 540x960" "$driver active 1 540x960" "$driver active 3 540x960"
          "$driver active 1 1080x1920")
done
have_web=0
[ -f "$web/index.html" ] && command -v chromium >/dev/null && have_web=1
[ "$have_web" = 1 ] || echo "render_cost: no browser build at $web (or no chromium); not measured" >&2
for round in $(seq "$rounds"); do
  if [ -n "$fb" ]; then
    for mode in idle active; do
      read -r cpu rss log < <(peer_case "$mode")
      printf '%-34s %-6s %10.1f %7s %7s %8s %s\n' frozen-bubble "$mode" "$cpu" - - "$rss" -
      sum["fb-$mode-$round"]="$cpu"
    done
  fi
  for c in "${cases[@]}"; do
    read -r driver mode level size <<<"$c"
    read -r cpu rss log < <(game_case "$driver" "$mode" "$level" "$size")
    read -r fps calls renderer < <(game_figures "$log")
    name="marrowquintel/$driver level $level $size"
    printf '%-34s %-6s %10.1f %7s %7s %8s %s\n' "$name" "$mode" "$cpu" "$fps" "$calls" "$rss" \
      "$renderer"
    sum["$c-$round"]="$cpu"
  done
  if [ "$have_web" = 1 ]; then
    # The game's page idle on level 1 (with no click the page starts no sound, as the peer runs
    # with --no-sound); then the browser's own floor: the same kind of page with an empty
    # animation-frame loop, and with one that changes a 40x40 square a frame.
    for page in "game index.html?level=1" "floor web_floor.html" "floor web_floor.html?draw"; do
      read -r kind path <<<"$page"
      dir="$web"
      [ "$kind" = floor ] && dir="$here/bench"
      read -r renderer_cpu gpu_cpu fps < <(web_case "$dir" "$path")
      case "$path" in
        index.html*) name="browser level 1 (renderer)" ;;
        *draw) name="browser floor, 40x40 a frame" ;;
        *) name="browser floor, empty loop" ;;
      esac
      printf '%-34s %-6s %10s %7s %7s %8s %s\n' "$name" idle "$renderer_cpu" "$fps" - - \
        "GPU process $gpu_cpu ms/s"
      sum["web-$path-$round"]="$renderer_cpu"
    done
  fi
done

if [ -n "$fb" ]; then
  echo
  echo "CPU against frozen-bubble's in the same round and mode (the goal: at most 0.50)"
  for round in $(seq "$rounds"); do
    line="round $round:"
    for c in "${cases[@]}"; do
      read -r driver mode level size <<<"$c"
      line+="$(printf '  %s/%s/L%s/%s %.2f' "$driver" "$mode" "$level" "$size" \
        "$(echo "${sum[$c-$round]} / ${sum[fb-$mode-$round]}" | bc -l)")"
    done
    if [ "$have_web" = 1 ]; then
      for path in "index.html?level=1" web_floor.html "web_floor.html?draw"; do
        label="browser/L1"
        [ "$path" = web_floor.html ] && label="floor/empty"
        [ "$path" = "web_floor.html?draw" ] && label="floor/40x40"
        line+="$(printf '  %s/idle %.2f' "$label" \
          "$(echo "${sum[web-$path-$round]} / ${sum[fb-idle-$round]}" | bc -l 2>/dev/null || echo 0)")"
      done
    fi
    echo "$line"
  done
fi
