#!/usr/bin/env bash
# Start-up timing on the benchmark shop: the program and a bare Qt Widgets
# window (bench/bare_window), each timed from launch to its first mapped
# top-level window under a private Xvfb with openbox as the window manager,
# runs interleaved. Prints the medians
# and their ratio for the first start of a day (the start-up backup is made)
# and for a later start of the same day (today's backup exists).
#
#   bench/startup_timing.sh [runs]      (default 7 runs of each, per start)
#
# Needs a build (./tolvane.sh build) and Xvfb, openbox, xev and stdbuf (xvfb,
# openbox, x11-utils, coreutils). The shop is build/bench/bench_ledger_shop.db, made by
# the benchmarks' generator when missing; the program runs on a copy in a
# temporary data folder and settings store, never the user's.
set -euo pipefail
export LC_ALL=C.UTF-8  # "." in $EPOCHREALTIME

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TOLVANE_BUILD_DIR:-$ROOT/build}"
RUNS="${1:-7}"
PROGRAM="$BUILD_DIR/src/tolvane"
BARE="$BUILD_DIR/bench/bare_window"
SHOP="$BUILD_DIR/bench/bench_ledger_shop.db"
TARGET_RATIO=1.5
SETTLE_S=0.3  # after each quit, so one run's exit does not overlap the next start

for tool in Xvfb openbox xev stdbuf; do
  command -v "$tool" >/dev/null || { echo "startup_timing: $tool is missing" >&2; exit 2; }
done
for binary in "$PROGRAM" "$BARE" "$BUILD_DIR/bench/bench_ledger"; do
  [ -x "$binary" ] || { echo "startup_timing: $binary is missing; run ./tolvane.sh build" >&2; exit 2; }
done
if [ ! -f "$SHOP" ]; then
  echo "Generating the benchmark shop..."
  QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/bench_ledger" --benchmark_filter='^$' >/dev/null
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/tolvane-startup.XXXXXX")"
XVFB_PID=""
WM_PID=""
WATCH_PID=""
cleanup() {
  [ -n "$WATCH_PID" ] && kill "$WATCH_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Everything the program reads or writes lives under WORK.
export HOME="$WORK/home"
export LOCALAPPDATA="$WORK/local"
export XDG_CONFIG_HOME="$WORK/config"
export XDG_CACHE_HOME="$WORK/cache"
export XDG_DATA_HOME="$WORK/data"
export XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$LOCALAPPDATA/Tolvane" "$XDG_CONFIG_HOME/Tolvane" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
DATA="$LOCALAPPDATA/Tolvane"
cp "$SHOP" "$DATA/inventory.db"
# A later start: the dashboard is the first screen.
printf '[app]\nhas_launched=true\n' >"$XDG_CONFIG_HOME/Tolvane/Tolvane.conf"

# A private X server on a free display.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  kill -0 "$XVFB_PID" 2>/dev/null || { echo "startup_timing: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$WORK/display" ] || { echo "startup_timing: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"
# A desktop has a window manager: it maps each window inside a frame of its own.
openbox --sm-disable >/dev/null 2>&1 &
WM_PID=$!
sleep 0.5

# One line with the wall clock per top-level window mapped (the manager's
# frames are the root's children; popups are override-redirect).
MAPS="$WORK/maps"
: >"$MAPS"
(
  stdbuf -oL xev -root -event substructure 2>/dev/null | {
    mapped=0
    while IFS= read -r line; do
      case "$line" in
        MapNotify*) mapped=1 ;;
        *"override NO"*) [ "$mapped" = 1 ] && echo "$EPOCHREALTIME" >>"$MAPS"; mapped=0 ;;
        *) mapped=0 ;;
      esac
    done
  }
) &
WATCH_PID=$!
sleep "$SETTLE_S"

# Milliseconds from launch to the first mapped window of one run of "$@".
time_one() {
  local before t0 pid mapped=""
  before=$(wc -l <"$MAPS")
  t0=$EPOCHREALTIME
  "$@" >>"$WORK/output.log" 2>&1 &
  pid=$!
  for _ in $(seq 6000); do  # at most a minute
    mapped=$(sed -n "$((before + 1))p" "$MAPS")
    [ -n "$mapped" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$DATA/tolvane.lock"
  sleep "$SETTLE_S"
  if [ -z "$mapped" ]; then
    echo "startup_timing: $1 mapped no window; its output:" >&2
    tail -n 20 "$WORK/output.log" >&2
    exit 1
  fi
  awk -v a="$t0" -v b="$mapped" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
}

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m }'; }

# first: no backup of today yet, so the start makes one; later: it is there.
measure() {
  local start=$1 bare=() prog=()
  for _ in $(seq "$RUNS"); do
    bare+=("$(time_one "$BARE")")
    [ "$start" = first ] && rm -rf "$DATA/backups"
    prog+=("$(time_one "$PROGRAM")")
  done
  local bare_median prog_median
  bare_median=$(echo "${bare[*]}" | median)
  prog_median=$(echo "${prog[*]}" | median)
  printf '%-13s bare window %7s ms   Tolvane %7s ms   ratio %s (target <= %s)\n' "$start start:" \
    "$bare_median" "$prog_median" "$(awk -v a="$prog_median" -v b="$bare_median" 'BEGIN { printf "%.2f", a / b }')" \
    "$TARGET_RATIO"
  printf '%-13s   bare runs: %s\n%-13s   Tolvane runs: %s\n' "" "${bare[*]}" "" "${prog[*]}"
}

# Untimed: the first start brings a shop made by an older schema up to date,
# once, and warms the file cache for both programs. It runs until it has
# stored its settings (the schema mark among them), as a start the user quits
# does, so the timed starts find what an ordinary start finds.
time_one "$BARE" >/dev/null
"$PROGRAM" >>"$WORK/output.log" 2>&1 &
warm=$!
for _ in $(seq 600); do
  grep -q '^schema_mark=' "$XDG_CONFIG_HOME/Tolvane/Tolvane.conf" 2>/dev/null && break
  sleep 0.1
done
kill "$warm" 2>/dev/null || true
wait "$warm" 2>/dev/null || true
rm -f "$DATA/tolvane.lock"
grep -q '^schema_mark=' "$XDG_CONFIG_HOME/Tolvane/Tolvane.conf" || { echo "startup_timing: the program stored no settings" >&2; exit 1; }
sleep "$SETTLE_S"

echo "Start-up to the first mapped window, $RUNS runs each, shop $(du -h "$DATA/inventory.db" | cut -f1):"
measure first
# The later start needs today's backup in place: one untimed start makes it.
rm -rf "$DATA/backups"
"$PROGRAM" >>"$WORK/output.log" 2>&1 &
warm=$!
for _ in $(seq 600); do
  # Written under a working name and renamed: the final name means complete.
  [ -n "$(find "$DATA/backups" -name "*$(date +%Y%m%d)*" ! -name '*.part' 2>/dev/null)" ] && break
  sleep 0.1
done
kill "$warm" 2>/dev/null || true
wait "$warm" 2>/dev/null || true
rm -f "$DATA/tolvane.lock"
measure later
