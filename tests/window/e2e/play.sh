#!/usr/bin/env bash
# A prepared lesson played in the window (`zukei --play FILE`): after each Page Down (次へ)
# and Page Up (前へ) the window shows exactly what a headless run of the actions the board
# then holds shows: marked and unmarked steps, turns and a stroke played over time, a key of
# the teacher's own between steps, and a 次へ pressed while a step still plays.
#
# Usage: play.sh ZUKEI IMGDIFF WORK_DIR
set -uo pipefail

zukei=$1 imgdiff=$2 work=$3
scale=2
channel_tolerance=8
max_differing_fraction=0.0002
timeout_s=60

fail() { echo "window play: FAIL: $*" >&2; exit 1; }
note() { echo "window play: $*"; }

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwd convert
[[ -x $zukei && -x $imgdiff ]] || fail "programs not built"
rm -rf "$work" && mkdir -p "$work/home" || fail "cannot make $work"
start_xvfb 1600x1200

headless() {  # name, script text: the headless picture of the script
  printf '%s\n' "$2" >"$work/$1.keys"
  "$zukei" --headless --keys "$work/$1.keys" --scale "$scale" --png "$work/$1.expected.png" \
    >"$work/$1.out" 2>&1 || fail "$1: headless run failed: $(cat "$work/$1.out")"
}

expect_picture() {  # name
  local fraction= deadline=$((SECONDS + timeout_s))
  while :; do
    fraction=
    xwd -silent -id "$window" | convert xwd:- -alpha off "png:$work/$1.window.png" &&
      fraction=$("$imgdiff" "$work/$1.expected.png" "$work/$1.window.png" "$channel_tolerance" 2>/dev/null)
    [[ -n $fraction ]] && awk -v f="$fraction" -v m="$max_differing_fraction" 'BEGIN { exit !(f <= m) }' && break
    ((SECONDS < deadline)) || fail "$1: the window differs from the headless picture (fraction ${fraction:-?}; see $work)"
    sleep 0.1
  done
  note "$1: the window shows the headless picture ($SECONDS s)"
}

# The prepared lesson: "d a" marked as one step, then unmarked steps: the three turns (one
# step), a stroke, s.
stroke='move 200 300 press none move 260 320 none move 320 360 none move 380 330 none release none'
turns='right right right right right right'
printf '%s\n' "d a step" "$turns" "$stroke" "s" >"$work/prepared.keys"

HOME="$work/home" XDG_CONFIG_HOME="$work/home" "$zukei" --scale "$scale" --play "$work/prepared.keys" \
  >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
children+=($app_pid)
wait_for "$timeout_s" "the window" xdotool search --onlyvisible --pid "$app_pid" --name zukei
window=$(xdotool search --onlyvisible --pid "$app_pid" --name zukei | head -n1)
wait_for 10 "keyboard focus" xdotool windowfocus --sync "$window"

headless start "none"
expect_picture start
headless step1 "d a"
xdotool key Next
expect_picture step1
headless step2 "d a $turns"
xdotool key Next
expect_picture step2
# The teacher's own key between steps: the next step is played on the board as it stands.
# (The window's own events give the lesson a pass with nothing new after the hint, as a
# "none" does.)
headless live "d a $turns 3 none"
xdotool key 3
expect_picture live
headless step3 "d a $turns 3 $stroke"
xdotool key Next
expect_picture step3
headless back3 "d a $turns 3 none"
xdotool key Prior
expect_picture back3
# A second 次へ while the stroke still plays: the stroke is drawn whole at once, then s.
headless step4 "d a $turns 3 $stroke s"
xdotool key Next Next
expect_picture step4
headless end "d a $turns 3 $stroke s"
xdotool key Next  # nothing left to play: the board stays
expect_picture end
headless back4 "d a $turns 3 $stroke none"
xdotool key Prior
expect_picture back4
headless back1 "d a"
xdotool key Prior Prior
expect_picture back1

kill -TERM "$app_pid"
wait_exit "$app_pid" "zukei after SIGTERM"
((exit_status == 0)) || fail "SIGTERM gave status $exit_status"
echo "window play: all checks passed"
