#!/bin/sh
# The program with something other than its own file at the names it keeps
# in the writable root (a pipe, a folder or a socket), or with a save longer
# than any it writes: each start runs on and exits 0 on SIGTERM, names the
# files the table says once each in lines a plain start doesn't print, leaves
# them as they are, and no session id is handed out twice.
# Usage: foreign_files.sh <program> <data folder>
set -u
program=$1
data=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELMIRA_DATA="$data"
unset VELMIRA_STATS_URL VELMIRA_STATS_SALT
. "$(dirname "$0")/until_ready.sh"

# Starts the program on the writable root in folder $1 and ends it with
# SIGTERM once it has rewritten its save or its session counter (whichever is
# a file): it is running then. Standard output and error go to $1/out and
# $1/err, so no line of one is cut by the other.
start() {
    home=$1/Velmira
    before=$(stat -c '%i %y' "$home/velmira_gd" "$home/Stat/sessioncount" 2>/dev/null)
    XDG_DATA_HOME=$1 "$program" >"$1/out" 2>"$1/err" </dev/null &
    until_ready $! rewritten 120 "start"
}
rewritten() { [ "$(stat -c '%i %y' "$home/velmira_gd" "$home/Stat/sessioncount" 2>/dev/null)" != "$before" ]; }

counter() { od -An -td4 "$1" | tr -d ' '; }

make() {
    case $1 in
        pipe) mkfifo "$2" ;;
        folder) mkdir "$2" ;;
        socket) perl -MSocket -e 'socket(S, PF_UNIX, SOCK_STREAM, 0) && bind(S, pack_sockaddr_un($ARGV[0])) or exit 1' "$2" ;;
        oversize) cp "$tmp/oversize" "$2" ;;
    esac
}
still() {
    case $1 in
        pipe) [ -p "$2" ] ;;
        folder) [ -d "$2" ] ;;
        socket) [ -S "$2" ] ;;
        oversize) cmp -s "$tmp/oversize" "$2" ;;
    esac
}

# A plain first start: the store and save each row starts from, and the lines
# a start prints anyway.
fail() { echo "FAIL: plain start: $*"; tail -5 "$tmp/plain/err"; exit 1; }
mkdir "$tmp/plain"
start "$tmp/plain"
plain=$tmp/plain/Velmira
sort -u "$tmp/plain/out" "$tmp/plain/err" >"$tmp/plain.lines"
[ "$(counter "$plain/Stat/sessioncount")" -eq 2 ] || fail "the counter does not hold 2"
# Well past the reader's bound (3.6 MB): a real save with a long tail.
{ cat "$plain/velmira_gd"; head -c 4000000 /dev/zero; } >"$tmp/oversize"

# One row of the table in folder $1, in a process of its own.
row() {
    dir=$1 kind=$2 starts=$3 made=$4 named=$5
    what="$kind at $made"
    fail() { echo "FAIL: $what${n:+, start $n}: $*"; cat "$dir/new" 2>/dev/null; tail -5 "$dir/err"; exit 1; }
    mkdir "$dir"
    cp -a "$plain" "$dir/"
    home=$dir/Velmira
    for name in $made; do
        rm -f "$home/$name"
        make "$kind" "$home/$name" || fail "could not be made"
    done
    expected=$(for name in $named; do echo "$home/$name"; done | sort)
    n=1
    while [ $n -le "$starts" ]; do
        start "$dir"
        grep -hvxF -f "$tmp/plain.lines" "$dir/out" "$dir/err" >"$dir/new"
        # Each new line names one file, and the files named are the row's, once each.
        [ "$(grep -o "$home/[^ ;]*" "$dir/new" | sort)" = "$expected" ] || fail "not the files named"
        [ "$(grep -c . "$dir/new")" -eq "$(echo "$expected" | grep -c .)" ] || fail "a line names no file"
        n=$((n + 1))
    done
    n=
    for name in $made; do
        still "$kind" "$home/$name" || fail "$name was not left as it was"
    done
    # Ids come from the counter alone: one more taken in each start, or none
    # and no session stored.
    if [ -f "$home/Stat/sessioncount" ]; then
        [ "$(counter "$home/Stat/sessioncount")" -eq $((2 + starts)) ] || fail "the counter is not $((2 + starts))"
    else
        cmp -s "$plain/Stat/stat.out" "$home/Stat/stat.out" || fail "sessions were stored"
    fi
    echo "$what: ok, named $(echo $named)"
}

# kind, starts, the names made that kind, the names each start mentions.
# A save that can't be read is refused before its lock is taken, and the
# counter turns statistics off before the store is read: each goes in a row
# apart from those. Every row leaves the save or the counter to be rewritten,
# which tells that the program runs. A pipe serves as a lock as well as any.
# Three rows at a time: a start waits on more than the processor.
failed=0
running=
finish() {
    set -- $running
    wait "${1%%:*}" || failed=1
    cat "$tmp/row${1#*:}.log"
    shift
    running=$*
}
i=0
while IFS=: read -r kind starts made named; do
    i=$((i + 1))
    [ $(echo $running | wc -w) -lt 3 ] || finish
    row "$tmp/row$i" "$kind" "$starts" "$made" "$named" >"$tmp/row$i.log" 2>&1 &
    running="$running $!:$i"
done <<EOF
pipe:4:velmira_gd Stat/stat.lock Stat/stat.out Stat/deviceid:velmira_gd Stat/stat.out Stat/deviceid
folder:4:velmira_gd Stat/stat.lock Stat/stat.out Stat/deviceid:velmira_gd Stat/stat.lock Stat/stat.out Stat/deviceid
socket:4:velmira_gd Stat/stat.lock Stat/stat.out Stat/deviceid:velmira_gd Stat/stat.lock Stat/stat.out Stat/deviceid
pipe:4:Stat/sessioncount velmira_gd.lock:Stat/sessioncount
folder:4:Stat/sessioncount velmira_gd.lock:Stat/sessioncount velmira_gd.lock
socket:4:Stat/sessioncount velmira_gd.lock:Stat/sessioncount velmira_gd.lock
oversize:2:velmira_gd:velmira_gd
EOF
while [ -n "$running" ]; do finish; done
[ $failed -eq 0 ] || exit 1
echo "ok"
