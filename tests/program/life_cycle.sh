#!/bin/sh
# The program headless: once running it writes its save file when sent
# SIGTERM and exits 0; without a GL-capable display it exits 1.
# Usage: life_cycle.sh <program>
set -u
program=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; cat "$root/log" 2>/dev/null | tail -20; exit 1; }

SDL_VIDEODRIVER=offscreen XDG_DATA_HOME="$root" "$program" >"$root/log" 2>&1 &
pid=$!
# The statistics store appears at the first activation, after launch.
i=0
while [ ! -e "$root/Velmira/Stat/sessioncount" ]; do
    i=$((i + 1))
    [ $i -le 600 ] || { kill -KILL $pid; fail "no activation within 60 s"; }
    kill -0 $pid 2>/dev/null || fail "the program ended early"
    sleep 0.1
done
sleep 1
kill -TERM $pid
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "SIGTERM: exit code $rc"
[ -s "$root/Velmira/velmira_gd" ] || fail "no save file written"
[ -s "$root/Velmira/Stat/stat.out" ] || fail "the usage session was not stored"

SDL_VIDEODRIVER=dummy XDG_DATA_HOME="$root" "$program" >"$root/log" 2>&1
rc=$?
[ $rc -eq 1 ] || fail "without GL: exit code $rc"
echo "ok"
