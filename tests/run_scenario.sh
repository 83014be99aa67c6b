#!/bin/sh
# Runs one scenario headless and compares its call log with the expected one.
# Usage: run_scenario.sh ZUKEI SCRIPT.keys EXPECTED.log OUT.log
set -u
zukei=$1 keys=$2 expected=$3 out=$4

mkdir -p "$(dirname "$out")" || exit 1
"$zukei" --headless --keys "$keys" --log-calls "$out"
status=$?
if [ "$status" -ne 0 ]; then
  echo "zukei exited with status $status" >&2
  exit 1
fi
if ! cmp -s "$expected" "$out"; then
  echo "call log differs from $expected (first differences; whole log in $out):" >&2
  diff -u "$expected" "$out" | head -n 40 >&2
  exit 1
fi
