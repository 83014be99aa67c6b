#!/bin/sh
# The memory a long key script costs: zukei's peak resident size on a script of N tokens
# that ends the lesson at its first key (so the run is the reading and checking alone),
# beside the same zukei on a one-token script, the baseline. Prints the bytes each token
# costs at the peak (the script's text is held while it is checked), and that figure over
# the text's own bytes a token.
# Usage: bench/script_memory.sh ZUKEI
set -eu
zukei=$1
command -v /usr/bin/time >/dev/null || { echo "script_memory: /usr/bin/time is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peak_kb() {
  /usr/bin/time -f %M -o "$work/peak" "$zukei" --headless --keys "$1" >/dev/null
  cat "$work/peak"
}

printf '1\n' >"$work/one.keys"
baseline=$(peak_kb "$work/one.keys")
for tokens in 1000000 10000000; do
  # "1" ends the lesson; the rest is checked and held but never played.
  awk -v n="$tokens" 'BEGIN { print "1"; for (i = 1; i < n; ++i) print "none" }' >"$work/long.keys"
  text=$(wc -c <"$work/long.keys")
  peak=$(peak_kb "$work/long.keys")
  awk -v t="$tokens" -v p="$peak" -v b="$baseline" -v s="$text" 'BEGIN {
    per = (p - b) * 1024 / t
    printf "script of %d tokens (%.1f MB of text): peak %.1f MB, baseline %.1f MB: " \
           "%.1f bytes a token, %.2f x the text\n", t, s / 1e6, p / 1024, b / 1024, per, per / (s / t)
  }'
done
