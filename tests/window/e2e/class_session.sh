# Sourced by the teaching window's end-to-end tests, after xvfb_session.sh: a class broker
# of their own on loopback, the teaching window and its pictures. The caller sets
# $zukei_class, $imgdiff, $source_dir, $work, $page, $scale and $timeout_s.

source "$(dirname "${BASH_SOURCE[0]}")/free_port.sh"

# A broker in $work/broker on free ports; sets $broker_dir, $broker_pid, $port and the
# credentials files $teacher and $pupil.
start_broker() {
  broker_dir=$work/broker
  port=$(free_port) ws_port=$(free_port)
  "$source_dir/scripts/class-broker" init "$broker_dir" --host 127.0.0.1 --port "$port" \
    --ws-port "$ws_port" >"$work/init.out" 2>&1 || fail "class-broker init: $(cat "$work/init.out")"
  "$source_dir/scripts/class-broker" start "$broker_dir" >"$work/broker.log" 2>&1 &
  broker_pid=$!
  children+=($broker_pid)
  wait_for 15 "the broker" bash -c "exec 3<>/dev/tcp/127.0.0.1/$port"
  teacher=$broker_dir/teacher.credentials pupil=$broker_dir/pupil.credentials
}

# Opens a teaching window with credentials $1 (and a board to open), with the options in
# the array $window_options too; sets $app_pid, $window and $app (its files).
window_options=()
open_window() {  # credentials name [board]
  app=$work/$2
  "$zukei_class" window --credentials "$1" --page "$page" --scale "$scale" \
    "${window_options[@]}" ${3:+"$3"} >"$app.out" 2>"$app.err" &
  app_pid=$!
  children+=($app_pid)
  wait_for "$timeout_s" "the $2 window" xdotool search --onlyvisible --pid "$app_pid" --name zukei
  window=$(xdotool search --onlyvisible --pid "$app_pid" --name zukei | head -n1)
  xdotool mousemove --window "$window" 0 0
  wait_for 10 "keyboard focus" xdotool windowfocus --sync "$window"
}

# The window as a PNG; with $shot_crop (WxH+X+Y) set, that part of it only.
shot_crop=
shot() {
  xwd -silent -id "$window" | convert xwd:- -alpha off ${shot_crop:+-crop "$shot_crop" +repage} "png:$1"
}

same() {  # expected actual: no pixel differs
  local fraction
  fraction=$("$imgdiff" "$1" "$2" 0 2>/dev/null) && [[ $fraction == 0 || $fraction == 0.000000 ]]
}

# Waits until the window shows exactly the picture in $1.
expect_window() {  # expected label
  local deadline=$((SECONDS + timeout_s))
  until shot "$work/$2.window.png" && same "$1" "$work/$2.window.png"; do
    ((SECONDS < deadline)) || fail "$2: the window differs from $1 (see $work)"
    sleep 0.1
  done
}

# Waits for the room the window opened (its line on standard output), then until the QR
# code over the picture reads as the room's join address; sets room.
expect_join_code() {  # what showed the code, for the failure
  wait_for "$timeout_s" "the room" grep -q '^room ' "$app.out"
  room=$(sed -n 's/^room //p' "$app.out" | head -n1)
  "$zukei_class" join-address --credentials "$teacher" --room "$room" --page "$page" \
    >"$work/join.expected" || fail "zukei-class join-address"
  local deadline=$((SECONDS + timeout_s))
  until shot "$work/code.png" && zbarimg -q --raw "$work/code.png" >"$work/join.read" 2>/dev/null &&
    cmp -s "$work/join.read" "$work/join.expected"; do
    ((SECONDS < deadline)) || fail "the QR code shown by $1 does not read as the join address (see $work)"
    sleep 0.2
  done
}
