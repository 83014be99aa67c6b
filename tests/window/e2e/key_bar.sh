#!/usr/bin/env bash
# End-to-end test of the key bar in the window under a private Xvfb: clicks on its buttons
# (xdotool) give the same picture as a headless run of the same touches, pixel for pixel, on
# a 16:9 and a 4:3 window; a held ▶ turns the figure and stops when let go; 保存 writes the
# board into the pictures folder, equal to the headless picture; 終了 asks once and ends on
# the second press.
#
# Usage: key_bar.sh ZUKEI PLACES POINTER_PATH WORK_DIR
set -uo pipefail

zukei=$1 places_tool=$2 pointer_path=$3 work=$4
timeout_s=60

fail() { echo "key bar e2e: FAIL: $*" >&2; exit 1; }
note() { echo "key bar e2e: $*"; }

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwd convert compare
[[ -x $zukei && -x $places_tool && -x $pointer_path ]] || fail "programs not built"

rm -rf "$work" && mkdir -p "$work/bin" "$work/home" "$work/pictures" || fail "cannot make $work"
start_xvfb 1920x1200
# The pictures folder is the test's own: a stand-in xdg-user-dir names it, HOME is a
# scratch folder.
printf '#!/bin/sh\n[ "$1" = PICTURES ] && echo "%s"\n' "$work/pictures" >"$work/bin/xdg-user-dir"
chmod +x "$work/bin/xdg-user-dir"
export PATH="$work/bin:$PATH" HOME="$work/home"

"$zukei" --key-bar >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
children+=($app_pid)
wait_for "$timeout_s" "the window" xdotool search --onlyvisible --pid "$app_pid" --name zukei
window=$(xdotool search --onlyvisible --pid "$app_pid" --name zukei | head -n1)

size_is() {  # width height
  local geometry
  geometry=$(xdotool getwindowgeometry "$window") || return 1
  [[ $geometry == *"Geometry: $1x$2"* ]]
}
resize() {  # width height: the window, and where the bar puts things at that size
  xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "$1" "$2" \
    || fail "could not resize the window to $1x$2"
  wait_for 10 "the window to be $1x$2" size_is "$1" "$2"
  width=$1 height=$2
  "$places_tool" "$width" "$height" >"$work/places" || fail "places"
}
# The centre of a button, by label and, for the two 合同, by key code.
centre_of() {  # label [key]
  awk -v label="$1" -v key="${2:-}" '$1 == "button" && $3 == label && (key == "" || $4 == key) { print $5, $6; exit }' "$work/places"
}
picture_field() { awk -v n="$1" '$1 == "picture" { print $n }' "$work/places"; }

# The run so far, as steps that hold at any window size: "button LABEL [KEY]" or a token of
# the key script. script_for writes the headless key script of the steps for the present
# size: a button is a touch on its centre there, the pen's tokens are in the picture's units.
steps="$work/steps"
keys_file="$work/keys"
: >"$steps"
script_for() {
  : >"$keys_file"
  local kind rest
  while read -r kind rest; do
    if [[ $kind == button ]]; then
      echo "touch $(centre_of $rest) lift" >>"$keys_file"
    else
      echo "$rest" >>"$keys_file"
    fi
  done <"$steps"
}

click() {  # label [key]
  local at
  at=$(centre_of "$@")
  [[ -n $at ]] || fail "no button $*"
  xdotool mousemove --window "$window" $at click 1 || fail "click $*"
  echo "button $*" >>"$steps"
}
# The pen drawn through points of the picture (its units), one pass of the loop each. The
# window also hands the lesson the positions on the way between two with the button held,
# for a pen of the radius given; the script names them (zukei-pointer-path).
pixel_of() {  # x y in the picture's units: the window pixel at the middle of that unit
  awk -v x="$1" -v y="$2" -v px="$(picture_field 2)" -v py="$(picture_field 3)" \
    -v s="$(picture_field 6)" 'BEGIN { printf "%d %d", px + x * s + s / 2, py + y * s + s / 2 }'
}
drag() {  # pen_radius x1 y1 x2 y2 ...
  local radius=$1 x=$2 y=$3
  xdotool mousemove --window "$window" $(pixel_of "$x" "$y") mousedown 1 || fail "mousedown"
  echo "token move $x $y none" >>"$steps"
  echo "token press none" >>"$steps"
  shift 3
  while (($#)); do
    xdotool mousemove --window "$window" $(pixel_of "$1" "$2") || fail "mousemove"
    "$pointer_path" "$radius" "$x" "$y" "$1" "$2" | sed 's/.*/token move & none/' >>"$steps" ||
      fail "$pointer_path failed"
    echo "token move $1 $2 none" >>"$steps"
    x=$1 y=$2
    shift 2
  done
  xdotool mouseup 1 || fail "mouseup"
  echo "token release none" >>"$steps"
}

# How many pixels of two pictures differ at all (ImageMagick's absolute error count).
differing() {  # a b
  compare -metric AE "$1" "$2" null: 2>&1
}

screenshot() {  # file
  xwd -silent -id "$window" | convert xwd:- -alpha off "png:$1"
}

# Polls screenshots until the window shows the headless picture of the script so far at
# its size, with not one pixel different.
#
# Any event gives the lesson's loop a pass, and a pass prints the help lines again (in the
# hint's colour once the hint was shown): so that the window and the script have both made
# one after the last step, the pointer moves onto the picture first, in both.
expect_picture() {  # name
  local expected="$work/$1.expected.png" actual="$work/$1.window.png" count=
  xdotool mousemove --window "$window" $(pixel_of 5 5) || fail "mousemove"
  echo "token move 5 5 none" >>"$steps"
  script_for
  "$zukei" --headless --key-bar --size "${width}x${height}" --keys "$keys_file" \
    --png "$expected" >"$work/$1.headless.out" 2>&1 || fail "$1: headless run: $(cat "$work/$1.headless.out")"
  local deadline=$((SECONDS + timeout_s))
  while :; do
    count=
    screenshot "$actual" && count=$(differing "$expected" "$actual")
    [[ $count == 0 ]] && break
    ((SECONDS < deadline)) || fail "$1: the window differs from the headless picture (${count:-?} pixels; see $work)"
    sleep 0.1
  done
  note "$1: the window matches the headless picture, 0 pixels differ"
}

# --- 16:9: the bar in a column at the right.
resize 1600 900
click ▶
click ▶
click 線分
click 合同 61
click ▲
drag 3 100 300 140 320 180 330 220 325  # the first pen
click 大
click 色
drag 4 400 250 420 260 440 280          # one size larger
click ヒント
expect_picture wide

# --- 4:3: the same run, the window made 1024 x 768; the bar moves to a row below.
resize 1024 768
expect_picture tall
click ◀
click 合同 73
expect_picture tall-pressed

# --- 保存: the board as it stands, pen marks and all, at the scale the window shows it: the
# picture of the headless screen of the same steps.
click 保存
wait_for 10 "the saved picture" bash -c "ls '$work/pictures'/zukei-*.png"
saved=$(ls "$work/pictures"/zukei-*.png | head -n1)
[[ $(basename "$saved") =~ ^zukei-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "the saved picture's name: $saved"
# The title says where, once the picture is in place.
title_is() { [[ $(xdotool getwindowname "$window") == "$1" ]]; }
wait_for 10 "the title to say where the board went ($(xdotool getwindowname "$window"))" \
  title_is "保存しました: $saved"
# The headless screen of the same size, cut to its picture.
script_for
"$zukei" --headless --key-bar --size "${width}x${height}" --keys "$keys_file" \
  --png "$work/board.screen.png" >"$work/board.out" 2>&1 || fail "board: headless run: $(cat "$work/board.out")"
convert "$work/board.screen.png" -crop "$(picture_field 4)x$(picture_field 5)+$(picture_field 2)+$(picture_field 3)" \
  +repage "$work/board.expected.png" || fail "board: crop"
board_count=$(differing "$work/board.expected.png" "$saved")
[[ $board_count == 0 ]] || fail "the saved board differs from the headless picture ($board_count pixels)"
note "保存: $(basename "$saved") equals the headless picture; the title said where"
wait_for 10 "the title to come back" title_is "図形の証明 — zukei"

# --- A held ▶ turns the figure while held and stops when let go: the picture settles on
# the headless picture of some number of → presses, 1 + 1 + about 9 in a second.
resize 1600 900
right=$(centre_of ▶)
xdotool mousemove --window "$window" $right mousedown 1
sleep 1
xdotool mouseup 1
settled() {  # the same picture twice, 0.5 s apart
  screenshot "$work/held.a.png" && sleep 0.5 && screenshot "$work/held.b.png" &&
    [[ $(differing "$work/held.a.png" "$work/held.b.png") == 0 ]]
}
wait_for 10 "the picture to settle after the release" settled
cp "$steps" "$work/steps.before-hold"
turns=
for n in $(seq 4 20); do
  cp "$work/steps.before-hold" "$steps"
  for _ in $(seq "$n"); do echo "token right" >>"$steps"; done
  script_for
  "$zukei" --headless --key-bar --size 1600x900 --keys "$keys_file" --png "$work/held.expected.png" \
    >/dev/null 2>&1 || fail "held: headless run"
  if [[ $(differing "$work/held.expected.png" "$work/held.b.png") == 0 ]]; then
    turns=$n
    break
  fi
done
[[ -n $turns ]] || fail "a held ▶ gave no number of turns from 4 to 20 (see $work/held.b.png)"
((turns >= 8 && turns <= 14)) || fail "a held ▶ for 1 s gave $turns turns (expected about 11)"
note "held ▶ for 1 s: $turns turns, then it stopped"

# --- 終了: once asks and does not end, and the question lapses after 3 s; twice ends the
# lesson with status 0.
cp "$steps" "$work/steps.before-quit"
asked=$SECONDS
click 終了
expect_picture asking
((SECONDS - asked < 3)) || fail "the question could not be checked within its 3 s"
sleep 3.2
kill -0 "$app_pid" 2>/dev/null || fail "one press of 終了 ended the lesson"
cp "$work/steps.before-quit" "$steps"
expect_picture lapsed
quit=$(centre_of 終了)
xdotool mousemove --window "$window" $quit click 1
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "one press of 終了 ended the lesson"
xdotool mousemove --window "$window" $quit click 1
wait_for "$timeout_s" "zukei to end after the second 終了" bash -c "! kill -0 $app_pid"
wait "$app_pid"
status=$?
((status == 0)) || fail "終了 twice gave status $status"
[[ ! -s $work/app.err && ! -s $work/app.out ]] || fail "stray output: $(cat "$work/app.out" "$work/app.err")"
note "終了: one press asked and lapsed after 3 s, two ended the lesson with status 0"

echo "key bar e2e: all checks passed"
