#!/usr/bin/env bash
# Measures the window console under a private 1920x1080 Xvfb, with the picture filling the
# screen's height (the window resized to 1920x1080, as full screen on a projector):
#   - CPU of an idle lesson over 10 s, in % of one core (goal: under 1 %), and the times
#     its main thread was woken meanwhile (goal: none)
#   - key event to frame presented, median and worst over 200 arrow keys
#     (goal: median under 6 ms, worst under one frame, 16.7 ms)
#   - start to first frame (goal: under 150 ms), median of 5 starts
#   - peak memory, VmHWM of zukei after the keys (goal: under 40 MB)
#   - a press on the key bar's ▶ / ◀ to the frame presented, beside the typed keys' figure
#     (goal: the budget of a key, median under 6 ms)
# Usage: bench/window/measure.sh [BUILD_DIR]   (default build)
set -uo pipefail

build=${1:-build}
zukei=$build/app/zukei
latency=$build/bench/zukei_window_latency
helper=$build/tests/zukei_x11_helper
places=$build/tests/zukei-key-bar-places
name=measure
source "$(dirname "$0")/xvfb_session.sh"
require_programs "$zukei" "$latency" "$helper" "$places"
require_tools Xvfb xdotool
start_xvfb 1920x1080

start() {  # program args...: sets $pid and $window, the window filling the screen
  "$@" >"$work/out" 2>&1 &
  pid=$!
  children+=($pid)
  wait_for 30 xdotool search --onlyvisible --pid "$pid" --name zukei
  window=$(xdotool search --onlyvisible --pid "$pid" --name zukei | head -n1)
  xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1920 1080
  xdotool mousemove --window "$window" 960 540
  wait_for 10 xdotool windowfocus --sync "$window"
}

stop() {
  "$helper" close "$window"
  wait_for 30 bash -c "! kill -0 $pid"
  wait "$pid"
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

keys() {  # 200 arrow keys, 40 ms apart: each one turns the triangle and redraws
  for _ in $(seq 100); do xdotool key Right; sleep 0.04; xdotool key Left; sleep 0.04; done
}

# Idle CPU and peak memory: the real program.
start "$zukei"
sleep 1  # let the first frames settle before counting
before=$(cpu_ticks "$pid")
# Each time the sleeping main thread is woken, it has switched out once of its own accord.
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
switches_before=$(switches "$pid")
sleep 10
switches_after=$(switches "$pid")
after=$(cpu_ticks "$pid")
hz=$(getconf CLK_TCK)
idle=$(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }')
keys
peak=$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
stop

# Key to frame: the same lesson with timing hooks.
start "$latency"
sleep 0.5
keys
stop
key_line=$(grep '^key_to_frame_ms' "$work/out")

# Button press to frame: the same lesson with the key bar, ▶ and ◀ clicked in turn.
start "$latency" --key-bar
sleep 0.5
right=$("$places" 1920 1080 | awk '$1 == "button" && $3 == "▶" { print $5, $6 }')
left=$("$places" 1920 1080 | awk '$1 == "button" && $3 == "◀" { print $5, $6 }')
for _ in $(seq 100); do
  xdotool mousemove --window "$window" $right click 1; sleep 0.04
  xdotool mousemove --window "$window" $left click 1; sleep 0.04
done
stop
press_line=$(grep '^key_to_frame_ms' "$work/out")

# Start to first frame.
firsts=()
for _ in 1 2 3 4 5; do
  start "$latency"
  stop
  firsts+=($(awk '/^first_frame_ms/ { print $2 }' "$work/out"))
done
first=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n 3p)

echo "idle CPU over 10 s:        $idle % of one core"
echo "idle wake-ups over 10 s:   $((switches_after - switches_before))"
echo "key to frame (ms):         ${key_line#key_to_frame_ms }"
echo "bar press to frame (ms):   ${press_line#key_to_frame_ms }"
key_median=$(awk '{ print $3 }' <<<"$key_line")
press_median=$(awk '{ print $3 }' <<<"$press_line")
awk -v p="$press_median" -v k="$key_median" 'BEGIN { printf "bar press / typed key:     %.2f (medians)\n", p / k }'
echo "start to first frame:      $first ms (median of 5: ${firsts[*]})"
echo "peak memory (VmHWM):       $peak MB"
