# Sourced by the window end-to-end tests: their own Xvfb and the helpers around it. The
# caller defines fail() and note() and sets $work (an empty scratch folder) and $timeout_s.

# Every background process started here or by the caller goes when the script ends.
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

# Fails unless every tool named is on PATH.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
  done
}

# Runs a command until it succeeds, for at most $1 seconds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.05
  done
}

# Waits for process $1 to end and sets $exit_status.
wait_exit() {
  local pid=$1 what=$2
  wait_for "$timeout_s" "$what to end" bash -c "! kill -0 $pid"
  wait "$pid"
  exit_status=$?
}

# A private X server of the given screen size (WxH); -displayfd tells its number once it
# accepts clients. Sets DISPLAY and points SDL at it.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  children+=($!)
  wait_for 30 "Xvfb to start" grep -q '^[0-9]' "$work/display"
  export DISPLAY=":$(head -n1 "$work/display")"
  export SDL_VIDEODRIVER=x11
  # The window keeps settings (where the key bar goes) in the test's own folder.
  mkdir -p "$work/config"
  export XDG_CONFIG_HOME="$work/config"
  # Sanitizer builds: system libraries' own leaks are not the program's.
  export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  unset WAYLAND_DISPLAY
  note "Xvfb on $DISPLAY"
}
