#!/usr/bin/env bash
# The window shows exactly the headless picture after every step of a short script, whole
# picture compared, no tolerance: the window draws only what changed since its last frame,
# so a changed region missed shows as stale pixels here. The script draws a long pen trail
# over the problem text and the figure (more marks than the display list keeps live), has
# the window resized between the trail's two halves, redraws the figure, prints the hint
# and enters the transition.
#
# Usage: frames.sh ZUKEI IMGDIFF WORK_DIR
set -uo pipefail

zukei=$1 imgdiff=$2 work=$3
timeout_s=60

fail() { echo "window frames: FAIL: $*" >&2; exit 1; }
note() { echo "window frames: $*"; }

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwd convert
rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"

start_xvfb 1600x1200

"$zukei" --scale 2 >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
children+=($app_pid)
wait_for "$timeout_s" "the window" xdotool search --onlyvisible --pid "$app_pid" --name zukei
window=$(xdotool search --onlyvisible --pid "$app_pid" --name zukei | head -n1)
xdotool mousemove --window "$window" 0 0
wait_for 10 "keyboard focus" xdotool windowfocus --sync "$window"

# Where the picture lies in the window, and its scale: at first the window is the picture
# at scale 2; resized to 1600 x 1200 it holds scale 2.5 with bars above and below.
scale=2 left=0 top=0 crop=
keys_file="$work/keys"
# The pointer's move above gave the lesson a pass, which prints the help lines.
echo none >"$keys_file"

# The window pixel nearest the centre of pointer unit u, well inside the unit at any scale
# from 1 up.
pixel() { awk -v u="$1" -v s="$scale" -v o="$2" 'BEGIN { printf "%d", o + int((u + 0.5) * s + 0.5) }'; }

step=0
check() {  # name: the window must show the headless picture of the keys so far
  step=$((step + 1))
  local label="$step-$1" expected="$work/$step-$1.expected.png" actual="$work/$step-$1.window.png"
  "$zukei" --headless --keys "$keys_file" --png "$expected" --scale "$scale" \
    >"$work/headless.out" 2>&1 || fail "$label: headless run failed: $(cat "$work/headless.out")"
  local deadline=$((SECONDS + timeout_s)) fraction=
  while :; do
    fraction=
    xwd -silent -id "$window" | convert xwd:- -alpha off ${crop:+-crop "$crop" +repage} "png:$actual" &&
      fraction=$("$imgdiff" "$expected" "$actual" 0 2>/dev/null)
    [[ $fraction == 0 || $fraction == 0.000000 ]] && break
    ((SECONDS < deadline)) || fail "$label: the window differs from the headless picture (fraction ${fraction:-?}; see $work)"
    sleep 0.1
  done
  note "$label: the window shows the headless picture exactly"
}

# A key, and the pass its release gives the lesson (the help lines printed again: after the
# hint, in its colour).
keys() {  # key-script token, xdotool arguments
  printf '%s\nnone\n' "$1" >>"$keys_file"
  xdotool $2 || fail "xdotool $2"
}

# A pen stroke through the points (x y ...), in pointer units, as one xdotool command; each
# reported position is one pass of the lesson's loop, hence "none" after each in the script.
stroke() {
  local x=$1 y=$2 moves=
  shift 2
  moves="mousemove --window $window $(pixel "$x" "$left") $(pixel "$y" "$top") mousedown 1"
  echo "move $x $y none" >>"$keys_file"
  echo "press none" >>"$keys_file"
  while (($#)); do
    moves+=" mousemove --window $window $(pixel "$1" "$left") $(pixel "$2" "$top")"
    echo "move $1 $2 none" >>"$keys_file"
    shift 2
  done
  moves+=" mouseup 1"
  echo "release none" >>"$keys_file"
  xdotool $moves || fail "xdotool stroke"
}

# A zigzag of n points two units apart, from (x, y) rightward, over a band h units high.
zigzag() {  # x y n h
  awk -v x="$1" -v y="$2" -v n="$3" -v h="$4" 'BEGIN {
    for (i = 0; i < n; ++i) {
      row = int(i / (h / 2)); along = i % int(h / 2)
      printf "%d %d ", x + 2 * row, (row % 2 ? y + h - 2 * along : y + 2 * along)
    }
  }'
}

check start
keys d "type d"
check segments
# Over the problem text (display units up to 70) and on into the figure area.
stroke $(zigzag 20 8 320 60)
stroke $(zigzag 330 120 300 100)
check "first half of the trail"
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1600 1200 ||
  fail "could not resize the window"
scale=2.5 top=$(((1200 - $(awk 'BEGIN { printf "%d", 400 * 2.5 / 0.899 + 0.5 }')) / 2))
crop="1600x$((1200 - 2 * top))+0+$top"
check "resized in the middle of the trail"
stroke $(zigzag 100 20 300 40)
stroke $(zigzag 60 200 300 120)
check "second half of the trail"
keys right "key Right"
check "figure redrawn over the trail"
keys 3 "type 3"
check hint
keys + "type +"
check "transition"
keys + "type +"
keys up "key Up"
check "transition turned"

kill -TERM "$app_pid"
wait_exit "$app_pid" "zukei after SIGTERM"
((exit_status == 0)) || fail "SIGTERM gave status $exit_status"
[[ ! -s $work/app.err ]] || fail "stray output: $(cat "$work/app.err")"
echo "window frames: all checks passed"
