#!/usr/bin/env bash
# Key -> frame of zukei's window beside the cheapest frame an SDL program can show (one that
# only fills its window surface and presents it), both in the same Xvfb, full screen at
# 1920 x 1080 and at 3840 x 2160. An outside X client times each key from XTest to the
# server's damage event of the window's next drawing, and counts the frames each key drew.
# The programs take turns in rounds, so that the machine's load falls on both alike. Prints
# median, 95th percentile and worst for each, the ratio of the medians, the keys that drew
# more than one frame, and the peak memory (VmHWM) of each.
#
# What is measured, in this order: → ← (the figure turned), a s (an overlay shown or
# hidden; a multiple of four keys a round, so each round ends as it began), ↑ ↓ (the copy
# turned) and → ← again, both with the two overlays on, 3 and 9 (the hint, and the
# restart that takes it away again); then, with the key bar brought up (F2), presses on
# its ▶ and ◀ buttons.
#
# Goals: zukei within 1.1 x the cheapest frame at both sizes, worst under 8.3 ms at 1080p
# and under 16.7 ms at 4K, one frame a key; peak memory at 4K under 60 MB.
#
# Usage: bench/window/side_by_side.sh [BUILD_DIR] [KEYS_PER_ROUND] [ROUNDS]
set -uo pipefail

build=${1:-build}
keys=${2:-48}
keys=$(((keys + 3) / 4 * 4))
rounds=${3:-4}
zukei=${ZUKEI:-$build/app/zukei}  # ZUKEI=path measures another build
cheapest=$build/bench/zukei_cheapest_frame
timer=$build/bench/zukei_frame_timer
places=$build/tests/zukei-key-bar-places
name=side_by_side
source "$(dirname "$0")/xvfb_session.sh"
require_programs "$zukei" "$cheapest" "$timer" "$places"
require_tools Xvfb xdotool

# Starts a program and sets $pid and $window, its window filling the screen.
start() {  # window title, program...
  local title=$1
  shift
  "$@" >"$work/$title.out" 2>&1 &
  pid=$!
  children+=($pid)
  wait_for 30 xdotool search --onlyvisible --pid "$pid" --name "$title"
  window=$(xdotool search --onlyvisible --pid "$pid" --name "$title" | head -n1)
  xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "$width" "$height"
}

# Brings a window to the front with the keyboard, and times keys in it.
measure() {  # window, samples file, keys
  xdotool windowraise "$1"
  wait_for 10 xdotool windowfocus --sync "$1"
  "$timer" "$1" 6 60 >/dev/null  # settle: the raise's redraw, first-touch of the frame
  "$timer" "$1" "$keys" 40 "$3" >>"$2" || bench_fail "frames went missing"
}

# Keys for the state a set is measured in, untimed; each is given time to draw.
prepare() {  # window, key...
  local window=$1
  shift
  xdotool windowraise "$window"
  wait_for 10 xdotool windowfocus --sync "$window"
  for key in "$@"; do xdotool key "$key"; sleep 0.2; done
}

stats() {  # samples file: "median p95 worst"
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    printf "%.2f %.2f %.2f", v[int((NR + 1) / 2)], v[int(NR * 0.95 + 0.5)], v[NR] }'
}
more_frames() { awk '$2 > 1 { n++ } END { printf "%d/%d", n, NR }' "$1"; }

peak() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

printf '%-11s %-15s %-16s %28s %8s %10s %8s\n' size program keys "key->frame ms: median/p95/worst" ratio "2+ frames" "peak MB"
for size in 1920x1080 3840x2160; do
  width=${size%x*} height=${size#*x}
  start_xvfb "$size"

  start zukei "$zukei"
  zukei_pid=$pid zukei_window=$window
  start "cheapest frame" "$cheapest"
  cheapest_pid=$pid cheapest_window=$window
  # Each set: its name, the keys before it (untimed), the keys timed.
  sets=("Right,Left||Right,Left" "a,s||a,s" "Up,Down|a s|Up,Down"
        "Right,Left (a s on)||Right,Left" "3,9||3,9" "bar ▶ ◀|F2|bar")
  for set in "${sets[@]}"; do
    IFS='|' read -r label before key_set <<<"$set"
    [[ -n $before ]] && prepare "$zukei_window" $before
    if [[ $key_set == bar ]]; then  # the bar's buttons at this size, from its own layout
      right=$("$places" "$width" "$height" | awk '$1 == "button" && $3 == "▶" { print $5 ":" $6 }')
      left=$("$places" "$width" "$height" | awk '$1 == "button" && $3 == "◀" { print $5 ":" $6 }')
      key_set="click:$right,click:$left"
    fi
    : >"$work/zukei.ms"
    : >"$work/cheapest.ms"
    for ((round = 0; round < rounds; ++round)); do
      measure "$cheapest_window" "$work/cheapest.ms" "$key_set"
      measure "$zukei_window" "$work/zukei.ms" "$key_set"
    done
    read -r zm zp zw <<<"$(stats "$work/zukei.ms")"
    read -r cm cp cw <<<"$(stats "$work/cheapest.ms")"
    ratio=$(awk -v a="$zm" -v b="$cm" 'BEGIN { printf "%.2f", a / b }')
    printf '%-11s %-15s %-16s %28s %8s %10s %8s\n' "$size" "cheapest frame" "$label" "$cm / $cp / $cw" "" "$(more_frames "$work/cheapest.ms")" "$(peak "$cheapest_pid")"
    printf '%-11s %-15s %-16s %28s %8s %10s %8s\n' "$size" zukei "$label" "$zm / $zp / $zw" "${ratio}x" "$(more_frames "$work/zukei.ms")" "$(peak "$zukei_pid")"
  done

  kill "$zukei_pid" "$cheapest_pid" "$xvfb_pid" 2>/dev/null
  wait "$zukei_pid" "$cheapest_pid" "$xvfb_pid" 2>/dev/null
done
