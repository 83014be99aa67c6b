# Sourced by the window benchmarks: a scratch folder, the processes started (ended, and the
# folder removed, on exit), waiting for a condition, and a private Xvfb for SDL's X11
# driver. The script sets $name (the messages' prefix) first.

bench_fail() { echo "$name: $*" >&2; exit 1; }

require_programs() {
  for program in "$@"; do [[ -x $program ]] || bench_fail "$program not built"; done
}
require_tools() {
  for tool in "$@"; do command -v "$tool" >/dev/null || bench_fail "$tool is missing"; done
}

work=$(mktemp -d)
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {  # seconds, command...
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || bench_fail "timed out: $*"
    sleep 0.05
  done
}

# A private X server of size $1 (WIDTHxHEIGHT); sets $xvfb_pid.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  children+=($xvfb_pid)
  wait_for 30 grep -q '^[0-9]' "$work/display"
  export DISPLAY=":$(head -n1 "$work/display")" SDL_VIDEODRIVER=x11
}
