#!/usr/bin/env bash
# A prepared lesson played in the window (`zukei --play FILE --key-bar`): after each 次へ
# (Page Down, or the bar's button) and 前へ (Page Up) the window's picture is exactly what a
# headless run of the actions the board then holds shows, and the whole window, the bar's
# "n / 4" under 次へ included, what a headless run of the same presses shows. Marked and
# unmarked steps, turns and a stroke played over time, a key of the teacher's own between
# steps, a 次へ pressed while a step still plays. No pixel may differ.
#
# Usage: play.sh ZUKEI PLACES WORK_DIR
set -uo pipefail

zukei=$1 places_tool=$2 work=$3
width=1600 height=900
timeout_s=60

fail() { echo "window play: FAIL: $*" >&2; exit 1; }
note() { echo "window play: $*"; }

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwd convert compare
[[ -x $zukei && -x $places_tool ]] || fail "programs not built"
rm -rf "$work" && mkdir -p "$work/home" || fail "cannot make $work"
start_xvfb 1920x1200
"$places_tool" "$width" "$height" >"$work/places" || fail "places"
picture_field() { awk -v n="$1" '$1 == "picture" { print $n }' "$work/places"; }
crop="$(picture_field 4)x$(picture_field 5)+$(picture_field 2)+$(picture_field 3)"

# The prepared lesson: "d a" marked as one step, then unmarked steps: the six turns (one
# step), a stroke, s.
stroke='move 200 300 press none move 260 320 none move 320 360 none move 380 330 none release none'
turns='right right right right right right'
printf '%s\n' "d a step" "$turns" "$stroke" "s" >"$work/prepared.keys"

HOME="$work/home" "$zukei" --key-bar --play "$work/prepared.keys" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
children+=($app_pid)
wait_for "$timeout_s" "the window" xdotool search --onlyvisible --pid "$app_pid" --name zukei
window=$(xdotool search --onlyvisible --pid "$app_pid" --name zukei | head -n1)
wait_for 10 "keyboard focus" xdotool windowfocus --sync "$window"
size_is() { [[ $(xdotool getwindowgeometry "$window") == *"Geometry: ${width}x${height}"* ]]; }
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "$width" "$height" ||
  fail "could not resize the window"
wait_for 10 "the window to be ${width}x${height}" size_is

differing() { compare -metric AE "$1" "$2" null: 2>&1; }
headless() {  # output, headless arguments...: the whole screen of the window's size
  local out=$1
  shift
  "$zukei" --headless --key-bar --size "${width}x${height}" --png "$out" "$@" \
    >"$work/headless.out" 2>&1 || fail "headless run failed: $(cat "$work/headless.out")"
}
# Polls screenshots until the window matches: its picture the headless run of `board` (the
# actions the board holds), the whole window the headless run of `presses` played from the
# prepared lesson; `compare` says which: both, board or presses. Any event gives the lesson's loop a pass, so that
# both have made one after the last step the pointer moves onto the picture first, in both.
presses='move 5 5 none'
expect() {  # name board [compare]
  local name=$1 board=$2 which=${3:-both} count= wholeCount=
  local x y
  x=$(awk -v p="$(picture_field 2)" -v s="$(picture_field 6)" 'BEGIN { printf "%d", p + 5.5 * s }')
  y=$(awk -v p="$(picture_field 3)" -v s="$(picture_field 6)" 'BEGIN { printf "%d", p + 5.5 * s }')
  xdotool mousemove --window "$window" "$x" "$y" || fail "mousemove"
  presses+=' move 5 5 none'
  printf '%s move 5 5 none\n' "$board" >"$work/$name.board.keys"
  headless "$work/$name.board.png" --keys "$work/$name.board.keys"
  convert "$work/$name.board.png" -crop "$crop" +repage "$work/$name.expected.png" || fail "crop"
  printf '%s\n' "$presses" >"$work/$name.presses.keys"
  [[ $which != board ]] &&
    headless "$work/$name.whole.png" --play "$work/prepared.keys" --keys "$work/$name.presses.keys"
  local deadline=$((SECONDS + timeout_s))
  while :; do
    count=0 wholeCount=0
    xwd -silent -id "$window" | convert xwd:- -alpha off "png:$work/$name.window.png" &&
      convert "$work/$name.window.png" -crop "$crop" +repage "$work/$name.picture.png" || count=
    [[ $which != presses ]] && count=$(differing "$work/$name.expected.png" "$work/$name.picture.png")
    [[ $which != board ]] && wholeCount=$(differing "$work/$name.whole.png" "$work/$name.window.png")
    [[ $count == 0 && $wholeCount == 0 ]] && break
    ((SECONDS < deadline)) ||
      fail "$name: the window differs from the headless runs (${count:-?} and ${wholeCount:-?} pixels; see $work)"
    sleep 0.1
  done
  note "$name: the window shows the headless pictures exactly ($SECONDS s)"
}
press() {  # xdotool key names, then the same in the key script's words
  xdotool key $1 || fail "xdotool key $1"
  presses+=" $2"
}
click_next() {
  local at
  at=$(awk '$1 == "button" && $3 == "次へ" { print $5, $6; exit }' "$work/places")
  [[ -n $at ]] || fail "no button 次へ"
  xdotool mousemove --window "$window" $at click 1 || fail "click 次へ"
  presses+=' next'
}

expect start ""
press Next next
expect step1 "d a"
click_next
expect step2 "d a $turns"
# The teacher's own key between steps: the next step is played on the board as it stands.
press 3 3
expect live "d a $turns 3"
press Next next
expect step3 "d a $turns 3 $stroke"
press Prior previous
expect back3 "d a $turns 3"
# A second 次へ while the stroke still plays: the stroke is drawn whole at once, then s.
press "Next Next" "next next"
expect step4 "d a $turns 3 $stroke s"
# Nothing left to play: the board stays, and a message over the picture says where it stands
# for a while (headless, with no clock, for good: from here on the picture alone is
# compared, once the message is gone).
press Next next
expect end "" presses
expect end-board "d a $turns 3 $stroke s" board
press Prior previous
expect back4 "d a $turns 3 $stroke" board
press "Prior Prior" "previous previous"
expect back1 "d a" board

kill -TERM "$app_pid"
wait_exit "$app_pid" "zukei after SIGTERM"
((exit_status == 0)) || fail "SIGTERM gave status $exit_status"
echo "window play: all checks passed"
