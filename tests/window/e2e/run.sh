#!/usr/bin/env bash
# End-to-end test of the window console under a private Xvfb. Drives zukei's window with
# xdotool (keys from the main block and the keypad, full-width characters, mouse drags),
# screenshots it and compares the picture with the headless PNG of the same key script at
# the same scale. Then checks how a run ends: the close button and SIGTERM give status 0, a
# fault shows the fatal-error box and gives 1, no display gives 1 and one line of text. A
# resized window must show the headless picture of the new scale.
#
# Usage: run.sh ZUKEI FAULT_PROBE X11_HELPER IMGDIFF POINTER_PATH WORK_DIR
set -uo pipefail

zukei=$1 probe=$2 x11_helper=$3 imgdiff=$4 pointer_path=$5 work=$6
scale=2
# Window and headless picture must agree: at most 0.02 % of the pixels (about 200 at scale
# 2) may differ by more than 8 of 255 in a channel. They come from the same composition and
# should be equal; the margin only keeps a stray pixel from failing the run.
channel_tolerance=8
max_differing_fraction=0.0002
timeout_s=60

fail() { echo "window e2e: FAIL: $*" >&2; exit 1; }
note() { echo "window e2e: $*"; }

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwd convert
[[ -x $zukei && -x $probe && -x $x11_helper && -x $imgdiff && -x $pointer_path ]] || fail "programs not built"

rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"

# --- A private X server.
start_xvfb 1600x1200
"$x11_helper" bind UFF0B || fail "could not put ＋ on the keyboard"

# Starts $@ in the background and waits for its visible window; sets $app_pid, $window.
start_window() {
  "$@" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  children+=($app_pid)
  wait_for "$timeout_s" "the window of $1" xdotool search --onlyvisible --pid "$app_pid" --name zukei
  window=$(xdotool search --onlyvisible --pid "$app_pid" --name zukei | head -n1)
  xdotool mousemove --window "$window" 0 0
  wait_for 10 "keyboard focus" xdotool windowfocus --sync "$window"
}

screenshot() {  # window, file, [crop geometry]
  xwd -silent -id "$1" | convert xwd:- -alpha off ${3:+-crop "$3" +repage} "png:$2"
}

# The fraction of pixels that differ; nothing when the pictures cannot be compared.
differing_fraction() {  # expected, actual
  "$imgdiff" "$1" "$2" "$channel_tolerance" 2>/dev/null
}

# Polls screenshots until the window shows the expected picture.
expect_picture() {  # name, [crop geometry of the picture in the window]
  local expected="$work/$1.expected.png" actual="$work/$1.window.png" fraction=
  local deadline=$((SECONDS + timeout_s))
  while :; do
    fraction=
    screenshot "$window" "$actual" "${2:-}" && fraction=$(differing_fraction "$expected" "$actual")
    [[ -n $fraction ]] && awk -v f="$fraction" -v m="$max_differing_fraction" 'BEGIN { exit !(f <= m) }' && break
    ((SECONDS < deadline)) || fail "$1: the window differs from the headless picture (fraction ${fraction:-?}; see $work)"
    sleep 0.1
  done
  note "$1: window matches the headless picture (fraction of pixels differing: $fraction)"
}

# --- The script: each step is a key-script token and what xdotool does for it. A pointer
# step gives the lesson one pass, so the key script follows it with "none"; a move with the
# button held gives one more pass for each position the window inserts on the way, which
# the key script names. Coordinates are in the units PfMOUSE1 reports; at scale s the pixel
# is s*unit + s/2 in the window.
steps=()
keys_file="$work/keys"
: >"$keys_file"
step() { steps+=("$1|$2"); }
check() { steps+=("check|$1"); }
pixel() { echo $(($1 * scale + scale / 2)); }
drag() {  # pen_radius x1 y1 x2 y2 ... : press at the first point, move through the rest, release
  local radius=$1 x=$2 y=$3 tokens newline=$'\n'
  shift 3
  step "move $x $y none" "mousemove --window \$W $(pixel "$x") $(pixel "$y")"
  step "press none" "mousedown 1"
  while (($#)); do
    tokens=$("$pointer_path" "$radius" "$x" "$y" "$1" "$2" | sed 's/.*/move & none/') ||
      fail "$pointer_path failed"
    x=$1 y=$2
    shift 2
    step "${tokens:+$tokens$newline}move $x $y none" "mousemove --window \$W $(pixel "$x") $(pixel "$y")"
  done
  step "release none" "mouseup 1"
}

step right "key Right"
step right "key Right"
step d "type d"
step a "type a"
step up "key Up"
drag 3 100 300 140 320 180 330 220 325 260 310  # the first pen
step 5 "type 5"
step 5 "key KP_5"            # the keypad's digits (xdotool puts Num Lock on for them)
step left "key Left"
step 4 "type 4"
step 3 "key KP_3"
drag 5 400 250 420 260 440 280                  # two sizes larger
step "" "key F1 shift"       # keys without a character
check problem1
step + "key KP_Add"          # into the transition
step + "key plus"
# The full-width "＋" goes to a window that has drawn the last key: a sanitizer build still
# busy with it has been seen to miss that key press (on the spare keycode it is bound to),
# while no key of the keyboard's own layout was ever missed.
check transition-step1
step + "key UFF0B"           # "＋" full-width, as an input method commits it
step 8 "key KP_8"            # "8", not the up arrow
step up "key Up"
check transition

# --- Run it: the headless reference up to each check, then the window.
run_headless() {  # name, scale
  "$zukei" --headless --keys "$keys_file" --png "$work/$1.expected.png" --scale "$2" \
    >"$work/$1.headless.out" 2>&1 || fail "$1: the headless run failed: $(cat "$work/$1.headless.out")"
}

start_window "$zukei" --scale "$scale"
W=$window
for entry in "${steps[@]}"; do
  token=${entry%%|*} action=${entry#*|}
  if [[ $token == check ]]; then
    run_headless "$action" "$scale"
    expect_picture "$action"
    continue
  fi
  [[ -n $token ]] && echo "$token" >>"$keys_file"
  eval "xdotool $action" || fail "xdotool $action"
done

# --- A resized window draws the picture anew at its new scale, letterboxed: 1600 x 1200
# holds the picture at scale 2.5 with bars above and below.
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1600 1200 || fail "could not resize the window"
run_headless resized 2.5
height=$(convert "$work/resized.expected.png" -format '%h' info:)
expect_picture resized "1600x$height+0+$(((1200 - height) / 2))"

# --- The close button ends the run with status 0.
"$x11_helper" close "$window" || fail "could not send the close request"
wait_exit "$app_pid" "zukei after the close button"
((exit_status == 0)) || fail "closing the window gave status $exit_status"
[[ ! -s $work/app.err && ! -s $work/app.out ]] || fail "stray output: $(cat "$work/app.out" "$work/app.err")"
note "close button: status 0, no output"

# --- SIGTERM ends it cleanly too.
start_window "$zukei"
kill -TERM "$app_pid"
wait_exit "$app_pid" "zukei after SIGTERM"
((exit_status == 0)) || fail "SIGTERM gave status $exit_status"
note "SIGTERM: status 0"

# --- A fault shows the fatal-error box over the window, then the run ends with status 1.
start_window "$probe"
main_window=$window
xdotool type f
wait_for "$timeout_s" "the fatal-error box" bash -c "'$x11_helper' transient-for $main_window | grep -q ."
box=$("$x11_helper" transient-for "$main_window" | head -n1)
box_drawn() {  # more than a background colour: the text and the button are there
  screenshot "$box" "$work/fatal_box.png" &&
    (($(convert "$work/fatal_box.png" -format '%k' info:) > 2))
}
wait_for 10 "the box to be drawn" box_drawn
[[ $(xdotool getwindowname "$box") == "図形の証明 — zukei" ]] || fail "the box's title is $(xdotool getwindowname "$box")"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended before the box was dismissed"
xdotool key --window "$box" Return
wait_exit "$app_pid" "the fault probe after the box"
((exit_status == 1)) || fail "a fault gave status $exit_status"
grep -qx 'zukei: 続行不可能なエラーが発生しました ZUKEI \[341行\]: fault on purpose' "$work/app.err" \
  || fail "unexpected report: $(cat "$work/app.err")"
note "fatal error: box shown, status 1"

# --- No display at all: one line on standard error, status 1.
for env in "env -u DISPLAY -u SDL_VIDEODRIVER" "env SDL_VIDEODRIVER=x11 DISPLAY=:4242" \
           "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:4242"; do
  $env "$zukei" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
  status=$?
  ((status == 1)) || fail "$env: status $status"
  [[ $(wc -l <"$work/nodisplay.err") == 1 && ! -s $work/nodisplay.out ]] \
    || fail "$env: output was: $(cat "$work/nodisplay.out" "$work/nodisplay.err")"
done
# A display that does not answer is named as the reason.
grep -q 'cannot connect to DISPLAY=:4242' "$work/nodisplay.err" \
  || fail "DISPLAY=:4242: $(cat "$work/nodisplay.err")"
note "no display: $(cat "$work/nodisplay.err")"

echo "window e2e: all checks passed"
