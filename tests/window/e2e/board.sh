#!/usr/bin/env bash
# The board in the window: a PNG saved headless opens in the window (`zukei FILE.png`) as
# the same picture; Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z take actions back and put them back as
# headless runs of the record with undo and redo show; Ctrl+S saves a PNG that carries the
# record, and that PNG opened headless is the same board with the same record.
#
# Usage: board.sh ZUKEI IMGDIFF WORK_DIR
set -uo pipefail

zukei=$1 imgdiff=$2 work=$3
scale=2
channel_tolerance=8
max_differing_fraction=0.0002
timeout_s=60

fail() { echo "window board: FAIL: $*" >&2; exit 1; }
note() { echo "window board: $*"; }

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwd convert pngcheck
[[ -x $zukei && -x $imgdiff ]] || fail "programs not built"
rm -rf "$work" && mkdir -p "$work/home" || fail "cannot make $work"
start_xvfb 1600x1200

headless() {  # name, script text: the headless picture and record of the script
  printf '%s\n' "$2" >"$work/$1.keys"
  "$zukei" --headless --keys "$work/$1.keys" --scale "$scale" --png "$work/$1.expected.png" \
    --save-record "$work/$1.record" >"$work/$1.out" 2>&1 || fail "$1: headless run failed: $(cat "$work/$1.out")"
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
  note "$1: the window shows the headless picture"
}

lesson='right right d a
move 200 300 press none move 205 303 none move 210 306 none release none
s 3'
headless board "$lesson"

# --- Opened from the command line: the saved board, exactly.
HOME="$work/home" XDG_CONFIG_HOME="$work/home" "$zukei" --scale "$scale" "$work/board.expected.png" \
  >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
children+=($app_pid)
wait_for "$timeout_s" "the window" xdotool search --onlyvisible --pid "$app_pid" --name zukei
window=$(xdotool search --onlyvisible --pid "$app_pid" --name zukei | head -n1)
wait_for 10 "keyboard focus" xdotool windowfocus --sync "$window"
# The window's own events (focus, the pointer) give the lesson a pass or more with nothing new,
# as a "none" does: after the hint, the loop's lines come out in the hint's colour then.
headless opened "$lesson
none"
expect_picture opened

# --- Undo and redo by their keys, against headless runs of the same words.
headless undo2 "$lesson
undo undo"
xdotool key ctrl+z ctrl+z
expect_picture undo2
headless redo1 "$lesson
undo undo redo"
xdotool key ctrl+y
expect_picture redo1
headless redo2 "$lesson
undo undo redo redo none"
xdotool key ctrl+shift+z
expect_picture redo2
headless newaction "$lesson
undo undo redo left redo none"
xdotool key ctrl+z Left ctrl+y  # a new action drops what could be redone
expect_picture newaction

# --- Ctrl+S: the saved PNG carries the record; opened headless it is the same board.
xdotool key ctrl+s
# The name is taken before the picture is written: wait until the file is a whole PNG.
wait_for 10 "a saved picture that passes pngcheck" \
  bash -c "pngcheck -q '$work'/home/zukei-*.png >/dev/null 2>&1"
saved=$(ls "$work"/home/zukei-*.png | head -n1)
"$zukei" --headless --keys "$saved" --save-record "$work/saved.record" >"$work/saved.out" 2>&1 ||
  fail "the saved PNG does not open headless: $(cat "$work/saved.out")"
# The same actions; the window's passes with nothing new may be more or fewer.
actions() { grep -v '^#' "$1" | sed -E 's/ ?none(\*[0-9]+)?//g; /^$/d'; }
[[ $(actions "$work/saved.record") == $(actions "$work/newaction.record") ]] ||
  fail "the saved record holds other actions than the headless one"
"$zukei" --headless --keys "$saved" --scale "$scale" --png "$work/saved.expected.png" >/dev/null 2>&1 ||
  fail "the saved board cannot be drawn headless"
fraction=$("$imgdiff" "$work/saved.expected.png" "$work/newaction.window.png" "$channel_tolerance")
awk -v f="$fraction" -v m="$max_differing_fraction" 'BEGIN { exit !(f <= m) }' ||
  fail "the saved board opened headless differs from the window (fraction $fraction)"
note "Ctrl+S: the saved PNG holds the board's record"

kill -TERM "$app_pid"
wait_exit "$app_pid" "zukei after SIGTERM"
((exit_status == 0)) || fail "SIGTERM gave status $exit_status"

# --- What is no zukei record opens no window: one line, status 2.
convert -size 8x8 xc:black "$work/plain.png"
"$zukei" "$work/plain.png" >"$work/plain.out" 2>"$work/plain.err"
status=$?
((status == 2)) || fail "a PNG without a record gave status $status"
[[ $(cat "$work/plain.err") == "zukei: cannot open $work/plain.png: the PNG holds no zukei record" ]] ||
  fail "unexpected message: $(cat "$work/plain.err")"
note "a PNG without a record: $(cat "$work/plain.err")"

echo "window board: all checks passed"
