#!/usr/bin/env bash
# The teaching window on the class link, under a private Xvfb with a broker of its own on
# loopback: a teacher's arrow key to a native follower's picture (the follower's line for
# the action, its record replayed), beside the same window's key -> frame (XTest and
# XDamage, zukei_frame_timer) in the same run. Prints medians, the 90th percentile, the
# worst and the ratio of the medians.
# Usage: bench/window/class_latency.sh [BUILD_DIR] [KEYS]   (default build, 60 keys)
set -uo pipefail

build=${1:-build}
keys=${2:-60}
zukei_class=$build/classroom/zukei-class
timer=$build/bench/zukei_frame_timer
name=class_latency
source "$(dirname "$0")/xvfb_session.sh"
require_programs "$zukei_class" "$timer"
require_tools Xvfb xdotool nats-server htpasswd
broker_script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/class-broker

source "$(dirname "$0")/../../tests/window/e2e/free_port.sh"
port=$(free_port)
"$broker_script" init "$work/broker" --host 127.0.0.1 --port "$port" --ws-port "$(free_port)" \
  >/dev/null || bench_fail "class-broker init"
"$broker_script" start "$work/broker" >"$work/broker.log" 2>&1 &
children+=($!)
wait_for 15 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port"
start_xvfb 1600x1200

"$zukei_class" window --credentials "$work/broker/teacher.credentials" --page http://127.0.0.1/ \
  --scale 2 >"$work/app.out" 2>"$work/app.err" &
pid=$!
children+=($pid)
wait_for 30 xdotool search --onlyvisible --pid "$pid" --name zukei
window=$(xdotool search --onlyvisible --pid "$pid" --name zukei | head -n1)
xdotool mousemove --window "$window" 0 0
wait_for 10 xdotool windowfocus --sync "$window"
xdotool key F5
wait_for 30 grep -q '^room ' "$work/app.out"
room=$(sed -n 's/^room //p' "$work/app.out")
xdotool key Escape

# Each line of the follower with the clock's nanoseconds as it came.
stamp() { while read -r line; do echo "$(date +%s%N) $line"; done; }
"$zukei_class" follow --credentials "$work/broker/pupil.credentials" --room "$room" --scale 2 \
  > >(stamp >"$work/follow.log") 2>"$work/follow.err" &
children+=($!)
sleep 2

summary() {  # file of milliseconds: median p90 worst
  sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", v[int((NR + 1) / 2)], v[int(NR * 0.9)], v[NR] }'
}

# The local key -> frame of the teaching window, its board going to the room meanwhile.
"$timer" "$window" 6 60 >/dev/null
"$timer" "$window" "$keys" 40 >"$work/frames.ms" || bench_fail "frames went missing"
sleep 1

# Key -> follower: each key is an action, and the passes after it one more once the board
# rests; the key's own action is the first line after the key.
for i in $(seq "$keys"); do
  before=$(wc -l <"$work/follow.log")
  sent=$(date +%s%N)
  xdotool key "$( ((i % 2)) && echo Right || echo Left)"
  wait_for 10 bash -c "(( \$(wc -l <'$work/follow.log') > $before ))"
  got=$(sed -n "$((before + 1))p" "$work/follow.log" | cut -d' ' -f1)
  echo $(((got - sent) / 1000)) | awk '{ print $1 / 1000 }' >>"$work/follow.ms"
  sleep 0.3
done

read -r frame_median frame_p90 frame_worst <<<"$(summary "$work/frames.ms")"
read -r follow_median follow_p90 follow_worst <<<"$(summary "$work/follow.ms")"
echo "teacher key -> follower picture: median $follow_median ms, 90th percentile $follow_p90 ms, worst $follow_worst ms ($keys keys)"
echo "teacher key -> own frame:        median $frame_median ms, 90th percentile $frame_p90 ms, worst $frame_worst ms"
awk -v f="$follow_median" -v k="$frame_median" 'BEGIN { printf "follower / own frame:           %.1f (medians)\n", f / k }'
