# Shared by the program scripts; the caller defines fail. Names start with
# ready_ so no caller's variable is overwritten.
# Waits for the running program $1 until the command $2 succeeds (at most
# $3 seconds), then ends it with SIGTERM, on which it must exit 0. $4 names
# the start in the messages.
until_ready() {
    ready_pid=$1
    ready_deadline=$(($(date +%s) + $3))
    until $2; do
        [ "$(date +%s)" -lt $ready_deadline ] || { kill -KILL $ready_pid; fail "$4: not ready within $3 s"; }
        kill -0 $ready_pid 2>/dev/null || fail "$4: the program ended early"
        sleep 0.05
    done
    kill -TERM $ready_pid
    wait $ready_pid
    ready_rc=$?
    [ $ready_rc -eq 0 ] || fail "$4: exit code $ready_rc"
}
