#!/usr/bin/env bash
# The teacher's window on the class link, on a broker of its own on loopback: F5 (配信)
# opens a room and shows its join address as a QR code, which reads back as the address
# zukei-class join-address writes; after each action (the board opened, keys, a pen stroke,
# 戻す and 進む) a native follower of the room shows exactly the window's picture; a board handed in shows full size under
# 注目 (F6, Enter) exactly as the pupil's own headless picture, and Esc gives the teacher's
# own board back unchanged. With no broker, or the wrong password, F5 gives its line on the
# picture and the window goes on alone: its keys still work.
#
# Usage: class.sh ZUKEI_CLASS ZUKEI IMGDIFF SOURCE_DIR WORK_DIR
set -uo pipefail

zukei_class=$1 zukei=$2 imgdiff=$3 source_dir=$4 work=$5
scale=2
timeout_s=60
page=http://127.0.0.1/zukei/index.html

fail() { echo "window class: FAIL: $*" >&2; exit 1; }
note() { echo "window class: $*"; }

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwd convert zbarimg nats-server htpasswd
[[ -x $zukei_class && -x $zukei && -x $imgdiff ]] || fail "programs not built"
rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"

source "$(dirname "$0")/class_session.sh"
start_broker
start_xvfb 1600x1200

# Waits until a follower that joins now shows, after the actions the window has sent, exactly
# the window's picture.
expect_follower() {  # label
  local deadline=$((SECONDS + timeout_s)) sent
  while :; do
    sent=$(grep -c '^action ' "$app.out")
    if ((sent > 0)) && shot "$work/$1.window.png" &&
      "$zukei_class" follow --credentials "$pupil" --room "$room" --actions "$sent" \
        --scale "$scale" --png "$work/$1.follower.png" >"$work/$1.follow.out" 2>&1 &&
      shot "$work/$1.again.png" && same "$work/$1.window.png" "$work/$1.again.png" &&
      same "$work/$1.window.png" "$work/$1.follower.png"; then
      break
    fi
    ((SECONDS < deadline)) || fail "$1: the follower differs from the window (see $work)"
    sleep 0.2
  done
  note "$1: a follower shows the window's picture exactly ($sent actions)"
}

# A pen stroke through window pixels (x y ...).
stroke() {
  local moves="mousemove --window $window $1 $2 mousedown 1"
  shift 2
  while (($#)); do
    moves+=" mousemove --window $window $1 $2"
    shift 2
  done
  xdotool $moves mouseup 1 || fail "xdotool stroke"
}

# The teacher opens a board prepared before, and goes on from it.
printf 'right\nnone\nright\nnone\n' >"$work/prepared.keys"
open_window "$teacher" teacher "$work/prepared.keys"
xdotool key d
# 配信: the room's join address as a QR code over the picture.
xdotool key F5
expect_join_code F5
note "the QR code reads as the room's join address"
grep -qF "$(sed -n 's/.*password=//p' "$teacher" | head -n1)" "$app.out" "$app.err" &&
  fail "the teacher's password was printed"
# Closed, the picture is the board again, which the follower shows.
xdotool key Escape
expect_follower "the record so far"
xdotool key Right
expect_follower "key Right"
stroke 300 400 340 420 380 400 420 430
expect_follower "pen stroke"
# 戻す and 進む go to the class as what they did to the record.
xdotool key ctrl+z
expect_follower "undo"
same "$work/undo.window.png" "$work/pen stroke.window.png" && fail "Ctrl+Z took nothing back"
xdotool key ctrl+y
expect_follower "redo"
xdotool key F5
wait_for "$timeout_s" "the code again" bash -c "xwd -silent -id $window | convert xwd:- -alpha off png:- | zbarimg -q --raw - | grep -q room="
# A click on the code closes it, and draws nothing on the board.
xdotool mousemove --window "$window" 640 440 click 1
expect_follower "code shown and closed by a click"
expect_window "$work/pen stroke.window.png" "no mark from the click"
cp "$work/code shown and closed by a click.window.png" "$work/own.png"

# 提出 and 注目: the pupil's board full size, exactly as the pupil's own picture.
printf 'd\nnone\nright\nnone\nright\nnone\n' >"$work/own.keys"
"$zukei" --headless --keys "$work/own.keys" --scale "$scale" --png "$work/own.expected.png" \
  >"$work/own.out" 2>&1 || fail "headless run of the pupil's keys"
"$zukei_class" hand-in --credentials "$pupil" --room "$room" --name hanako --keys "$work/own.keys" \
  >"$work/hand-in.out" 2>&1 || fail "hand-in: $(cat "$work/hand-in.out")"
wait_for "$timeout_s" "the hand-in" grep -q '^hand-in 1' "$app.out"
xdotool key F6
xdotool key Return
expect_window "$work/own.expected.png" spotlight
note "注目 shows the pupil's board exactly"
# Keys under 注目 are not the teacher's board's.
xdotool key Right type d
xdotool key Escape
expect_window "$work/own.png" "own board back"
note "Esc gives the teacher's own board back unchanged"
# A click on the list's row is 注目 too.
xdotool key F6
deadline=$((SECONDS + timeout_s))
until shot "$work/list.png" && ! same "$work/own.png" "$work/list.png"; do
  ((SECONDS < deadline)) || fail "F6 shows no list"
  sleep 0.1
done
xdotool mousemove --window "$window" 60 120 click 1
expect_window "$work/own.expected.png" "spotlight by a click"
xdotool key Escape
expect_window "$work/own.png" "own board back after the click"
kill "$app_pid" && wait "$app_pid" 2>/dev/null

# Trouble: the window goes on alone, its line on the picture, its keys working.
printf 'none\nd\nnone\n' >"$work/alone.keys"
"$zukei" --headless --keys "$work/alone.keys" --scale "$scale" --png "$work/alone.expected.png" \
  >"$work/alone.out" 2>&1 || fail "headless run of the keys alone"
sed 's/^password=.*/password=not-the-password/' "$teacher" >"$work/wrong.credentials"
chmod 600 "$work/wrong.credentials"
kill "$broker_pid" && wait "$broker_pid" 2>/dev/null
"$source_dir/scripts/class-broker" start "$broker_dir" >>"$work/broker.log" 2>&1 &
broker_pid=$!
children+=($broker_pid)
wait_for 15 "the broker again" bash -c "exec 3<>/dev/tcp/127.0.0.1/$port"
for case in "wrong|$work/wrong.credentials|the class broker refused the credentials" \
  "down|$teacher|the class broker cannot be reached"; do
  IFS='|' read -r name credentials line <<<"$case"
  if [[ $name == down ]]; then kill "$broker_pid" && wait "$broker_pid" 2>/dev/null; fi
  open_window "$credentials" "$name"
  shot "$work/$name.before.png"
  xdotool key F5
  wait_for "$timeout_s" "the line ($name)" grep -qF "$line" "$app.err"
  # The line's box lies low on the picture, below where the panel said it was opening.
  deadline=$((SECONDS + timeout_s))
  until shot "$work/$name.line.png" &&
    convert "$work/$name.before.png" -crop 1280x150+0+640 +repage "$work/$name.before-low.png" &&
    convert "$work/$name.line.png" -crop 1280x150+0+640 +repage "$work/$name.line-low.png" &&
    ! same "$work/$name.before-low.png" "$work/$name.line-low.png"; do
    ((SECONDS < deadline)) || fail "$name: no line on the picture"
    sleep 0.1
  done
  xdotool key d
  expect_window "$work/alone.expected.png" "$name: keys alone"
  note "$name: the line on the picture, and the window goes on alone"
  kill "$app_pid" && wait "$app_pid" 2>/dev/null
done
note "PASS"
