# Sourced by the xscreensaver tests.
# write_xscreensaver_resources FILE PROGRAMS: a ~/.xscreensaver that runs the
# one entry PROGRAMS (the value of the programs: resource) and nothing else,
# with no timeout, cycling, lock, fade or splash to get in the test's way.
write_xscreensaver_resources() {
    cat >"$1" <<RESOURCES
mode:		one
selected:	0
timeout:	0:30:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
grabDesktopImages: False
programs:	$2
RESOURCES
}

# start_xscreensaver WORK SECONDS ENVIRONMENT...: the daemon as $user, run
# with ENVIRONMENT (an "env -i ..." command line) from WORK/home, its log in
# WORK/xscreensaver.log and its first words in WORK/daemon.err; sets
# daemon_pid. True once xscreensaver-command reaches it; false when it never
# does within SECONDS (a bound for a machine under load, counted in polls).
# On a busy machine the daemon sometimes ends at once with status 1 and no
# word in its log (seen while another test starts marco on a server of its
# own): that is the host's start-up, not what the tests look at, so a daemon
# that has ended is started again, twice at most, and this says so.
start_xscreensaver() {
    local work=$1 seconds=$2 attempt poll status
    shift 2
    for attempt in 1 2 3; do
        (cd "$work/home" && exec runuser -u "$user" -- "$@" xscreensaver --no-splash --verbose \
            --log "$work/xscreensaver.log") 2>"$work/daemon.err" &
        daemon_pid=$!
        for ((poll = 0; poll < seconds * 5; poll++)); do
            kill -0 "$daemon_pid" 2>/dev/null || break
            runuser -u "$user" -- "$@" xscreensaver-command -time >/dev/null 2>&1 && return 0
            sleep 0.2
        done
        kill -0 "$daemon_pid" 2>/dev/null && return 1
        status=0
        wait "$daemon_pid" 2>/dev/null || status=$?
        echo "the xscreensaver daemon ended (status $status) before it answered; attempt $attempt" >&2
        daemon_pid=
    done
    return 1
}
