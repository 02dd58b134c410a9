#!/bin/sh
# The program started on damaged files: a missing, empty or corrupt data
# folder stops it with one clear line and exit code 1, a garbage language
# file is named in one line and the program runs on; an empty, cut-off or
# garbage save file is repaired and the program runs on and saves a whole one.
# Never a crash. Usage: damaged_files.sh <program> <data folder>
set -u
program=$1
data=$(cd "$2" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; tail -20 "$root/log" 2>/dev/null; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$root/home"
save="$root/home/Velmira/velmira_gd"
. "$(dirname "$0")/until_ready.sh"

# Stops cleanly: exit code 1 and exactly one line on standard error.
stops() {
    what=$1
    shift
    env "$@" "$program" >"$root/out" 2>"$root/log" </dev/null
    rc=$?
    [ $rc -eq 1 ] || fail "$what: exit code $rc"
    [ "$(wc -l <"$root/log")" -eq 1 ] || fail "$what: not one line"
    echo "$what: $(cat "$root/log")"
}
# Runs until the save file has `size` bytes (any, when empty), then SIGTERM,
# which ends the program with exit code 0.
runs() {
    what=$1
    size=$2
    shift 2
    env "$@" "$program" >"$root/log" 2>&1 </dev/null &
    until_ready $! saved 60 "$what"
}
# Whether the save file has `size` bytes (any, when empty).
saved() {
    have=0
    [ -f "$save" ] && have=$(wc -c <"$save")
    if [ -n "$size" ]; then [ "$have" -eq "$size" ]; else [ "$have" -gt 0 ]; fi
}

stops "missing data folder" VELMIRA_DATA="$root/none"
mkdir "$root/empty"
stops "empty data folder" VELMIRA_DATA="$root/empty"
# A copy of the data folder (links) whose language file is garbage: the
# program runs on without texts.
mkdir "$root/bundle"
cp -rs "$data/." "$root/bundle/"
rm "$root/bundle/gb.lang"
head -c 3000 /dev/urandom >"$root/bundle/gb.lang"
runs "corrupt language file" "" VELMIRA_DATA="$root/bundle" LANGUAGE=en
[ "$(grep -c 'language file' "$root/log")" -eq 1 ] || fail "corrupt language file: not one line"
echo "corrupt language file: $(grep 'language file' "$root/log")"

rm -f "$save"
runs "first start" "" VELMIRA_DATA="$data"
[ -s "$save" ] || fail "no save file"
whole=$(wc -c <"$save")
for damage in empty cut garbage; do
    case $damage in
        empty) : >"$save" ;;
        cut) head -c 37 "$save" >"$root/cut" && mv "$root/cut" "$save" ;;
        garbage) head -c 5000 /dev/urandom >"$save" ;;
    esac
    runs "$damage save file" "$whole" VELMIRA_DATA="$data"
done
echo "ok"
