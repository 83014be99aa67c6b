#!/usr/bin/env bash
# The teaching window's round by touch alone, on a broker of its own on loopback: clicks on
# the key bar only (xdotool). 配信 opens the room and its QR code reads back as the join
# address; 配信 again hides it and the picture is the teacher's board, which a follower
# shows exactly; 提出 lists the board a pupil handed in, a click on its row is 注目 (the
# pupil's own headless picture, exactly) and 提出 again gives the teacher's board back; the
# list alone closes the same way. Buttons show the room's state (配信中, the boards handed
# in) on the bar, never on the picture.
#
# Usage: class_bar.sh ZUKEI_CLASS ZUKEI IMGDIFF PLACES SOURCE_DIR WORK_DIR
set -uo pipefail

zukei_class=$1 zukei=$2 imgdiff=$3 places_tool=$4 source_dir=$5 work=$6
scale=2
timeout_s=60
page=http://127.0.0.1/zukei/index.html

fail() { echo "window class bar: FAIL: $*" >&2; exit 1; }
note() { echo "window class bar: $*"; }

source "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool xwd convert zbarimg nats-server htpasswd
[[ -x $zukei_class && -x $zukei && -x $imgdiff && -x $places_tool ]] || fail "programs not built"
rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"

source "$(dirname "$0")/class_session.sh"
start_broker
start_xvfb 1920x1200

window_options=(--key-bar)
open_window "$teacher" teacher
geometry=$(xdotool getwindowgeometry "$window") || fail "no geometry"
size=$(sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p' <<<"$geometry")
"$places_tool" --teaching ${size/x/ } >"$work/places" || fail "places"
read -r px py pw ph pscale < <(awk '$1 == "picture" { print $2, $3, $4, $5, $6 }' "$work/places")
[[ $pscale == 2 ]] || fail "the window's picture is at scale $pscale, not $scale ($size)"
# From here on a shot is the picture alone: the bar beside it is the teacher's, not the class's.
shot_crop=${pw}x${ph}+${px}+${py}

centre_of() { awk -v label="$1" '$1 == "button" && $3 == label { print $5, $6; exit }' "$work/places"; }
click() {  # label
  local at
  at=$(centre_of "$1")
  [[ -n $at ]] || fail "no button $1 on the bar"
  xdotool mousemove --window "$window" $at click 1 || fail "click $1"
}
# The bar's button as it looks now.
button_shot() {  # label file
  local x y
  read -r x y <<<"$(centre_of "$1")"
  xwd -silent -id "$window" | convert xwd:- -alpha off -crop "80x40+$((x - 40))+$((y - 20))" +repage "png:$2"
}
# Waits until button $1 looks otherwise than in $2.
expect_button_change() {  # label before what
  local deadline=$((SECONDS + timeout_s))
  until button_shot "$1" "$work/$3.png" && ! same "$2" "$work/$3.png"; do
    ((SECONDS < deadline)) || fail "$1 does not show $3 (see $work)"
    sleep 0.1
  done
}

# The teacher's own board: 線分 pressed on the bar.
printf 'd\n' >"$work/own.keys"
"$zukei" --headless --keys "$work/own.keys" --scale "$scale" --png "$work/own.png" \
  >"$work/own.out" 2>&1 || fail "headless run of the teacher's keys"
click 線分
expect_window "$work/own.png" "own board"
button_shot 配信 "$work/broadcast.alone.png"
button_shot 提出 "$work/hand-ins.alone.png"

# 配信: the room, its join address as a QR code over the picture.
click 配信
expect_join_code 配信
note "配信 on the bar: the QR code reads as the room's join address"
expect_button_change 配信 "$work/broadcast.alone.png" "配信中"
# 配信 again hides the code: the teacher's board, which a follower shows exactly.
click 配信
expect_window "$work/own.png" "code hidden"
deadline=$((SECONDS + timeout_s))
until sent=$(grep -c '^action ' "$app.out") && ((sent > 0)) &&
  "$zukei_class" follow --credentials "$pupil" --room "$room" --actions "$sent" \
    --scale "$scale" --png "$work/follower.png" >"$work/follow.out" 2>&1 &&
  same "$work/own.png" "$work/follower.png"; do
  ((SECONDS < deadline)) || fail "the follower differs from the teacher's picture (see $work)"
  sleep 0.2
done
note "配信 again hides the code; a follower shows the teacher's picture exactly"

# 提出 and 注目 by clicks: the pupil's board full size, exactly as the pupil's own picture.
printf 'd\nnone\nright\nnone\nright\nnone\n' >"$work/pupil.keys"
"$zukei" --headless --keys "$work/pupil.keys" --scale "$scale" --png "$work/pupil.png" \
  >"$work/pupil.out" 2>&1 || fail "headless run of the pupil's keys"
button_shot 提出 "$work/hand-ins.none.png"
"$zukei_class" hand-in --credentials "$pupil" --room "$room" --name hanako --keys "$work/pupil.keys" \
  >"$work/hand-in.out" 2>&1 || fail "hand-in: $(cat "$work/hand-in.out")"
wait_for "$timeout_s" "the hand-in" grep -q '^hand-in 1' "$app.out"
expect_button_change 提出 "$work/hand-ins.none.png" "one board handed in"
for round in spotlight list; do
  click 提出
  deadline=$((SECONDS + timeout_s))
  until shot "$work/$round.list.png" && ! same "$work/own.png" "$work/$round.list.png"; do
    ((SECONDS < deadline)) || fail "$round: 提出 shows no list"
    sleep 0.1
  done
  if [[ $round == spotlight ]]; then
    xwd -silent -id "$window" | convert xwd:- -alpha off "png:$work/list.whole.png"
    # The list's first row, on the picture.
    xdotool mousemove --window "$window" $((px + 60)) $((py + 120)) click 1
    expect_window "$work/pupil.png" "注目"
    note "a click on the list's row: 注目 shows the pupil's board exactly"
  fi
  click 提出
  expect_window "$work/own.png" "$round: back"
  note "$round: 提出 again gives the teacher's own board back"
done
kill "$app_pid" && wait "$app_pid" 2>/dev/null
note "PASS"
