#!/usr/bin/env bash
# The saver on real Wayland compositors, headless: weston (pixman, its
# screenshooter) and sway (pixman, grim for pictures, wtype for keys,
# swaymsg for outputs made and changed at run time).
#   wayland_e2e.sh ORINTHAL PICTURE_DIR CASE
set -uo pipefail

saver=$1
pictures=$2
case_name=$3

fail() {
    echo "FAIL ($case_name): $*" >&2
    for log in stderr compositor.log home/trace; do
        [[ -f $work/$log ]] && { echo "--- $log (tail):" >&2; grep -v '^tick' "$work/$log" | tail -n 20 >&2; }
    done
    exit 1
}

here=$(dirname "$0")
source "$here/compositor.sh"
# photograph_check (with $work and $pictures), as the X11 monitor tests judge theirs
# shellcheck source=tests/shell/screen_checks.sh
source "$here/../shell/screen_checks.sh"
wayland_setup

# same_pixels A B: the two pictures' colours are the same, pixel for pixel.
# The compositor keeps the frame's alpha (one half where only the clear is)
# and the screenshot tools hand its pixels out un-premultiplied: laid over
# black they are what the output shows.
same_pixels() {
    local differing
    convert "$1" -background black -alpha remove "$work/a.ppm" && convert "$2" -alpha off "$work/b.ppm" ||
        fail "cannot read the pictures"
    differing=$(compare -metric AE "$work/a.ppm" "$work/b.ppm" null: 2>&1)
    [[ $differing == 0 ]] || fail "$(basename "$1") and $(basename "$2") differ in $differing pixels"
}

# scene_screenshot OUTPUT FILE: the output once it shows the scene. sway
# can send a surface's first frame callback before the view is on the
# screen (while its map is pending); until then the output is its plain
# background, one colour throughout.
scene_screenshot() {
    for _ in $(seq 200); do
        screenshot "$1" "$2"
        [[ $(convert "$2" -format '%[fx:standard_deviation > 0]' info:) == 1 ]] && return 0
        sleep 0.05
    done
    fail "$1 never showed the scene"
}

# snapshot FILE ARGS...: the headless renderer's picture for the same options.
snapshot() {
    local file=$1
    shift
    env -i PATH="$PATH" XDG_CONFIG_HOME="$work/home/config" LD_PRELOAD="$preload" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        "$saver" --snapshot "$file" "$@" || fail "the snapshot failed"
}

case $case_name in
weston_first_frame_is_the_snapshots)
    # An output of weston's shows the very frame the headless renderer
    # draws, and the saver ends cleanly by its signal.
    start_weston 800 600
    start_saver --fullscreen --seed 5 --delay 10000000
    wait_trace '^shown [^ ]+ 800x600$'
    screenshot - "$work/shown.png"
    snapshot "$work/expected.png" --size 800x600 --frames 1 --seed 5
    same_pixels "$work/shown.png" "$work/expected.png"
    end_saver TERM
    status=$?
    ((status == 128 + 15)) || fail "ended with status $status, not by SIGTERM"
    grep -q '^backend wayland$' "$trace" || fail "the trace does not say the Wayland path"
    grep -q '^close signal$' "$trace" || fail "not closed by the signal"
    ;;
weston_window)
    # --window: a plain window of the asked size. With no delay between
    # frames the compositor paces them: each tick waits for the last frame
    # to be shown, and the saver goes on reading the compositor meanwhile.
    start_weston 1024 768
    start_saver --window --size 640x480 --seed 5 --delay 0
    wait_trace '^shown window 640x480$'
    ticks_after 10
    end_saver TERM
    grep -q '^destroy-gl-context$' "$trace" || fail "not shut down in order"
    ;;
needs_an_x_window)
    # Under Wayland the modes that draw into an X window say so in one line
    # and end at once, before any connection or frame; the variable forces
    # the X server, and a variable naming nothing is refused. A compositor
    # that is not there: the X server draws, unless Wayland was asked for
    # by name or there is no X display either.
    start_weston 640 480
    while IFS='|' read -r variables arguments status words; do
        rm -f "$trace"
        # shellcheck disable=SC2086
        as_user env $variables LD_PRELOAD="$preload" "$saver" $arguments >"$work/out" 2>"$work/stderr"
        got=$?
        [[ $got == "$status" ]] || fail "$variables $arguments: status $got, not $status"
        [[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "$variables $arguments: not one line: $(cat "$work/stderr")"
        grep -q -- "$words" "$work/stderr" || fail "$variables $arguments: no \"$words\" in: $(cat "$work/stderr")"
        ! grep -Eq '^(connect|tick)' "$trace" 2>/dev/null || fail "$variables $arguments: connected or drew"
    done <<'EOF'
|--root|1|--root cannot show anything under Wayland
|--saved-root|1|--saved-root cannot show anything under Wayland
|--window-id 0x200001|1|--window-id cannot show anything under Wayland
|--root --window-id 0x200001|1|--window-id cannot show anything under Wayland
ORINTHAL_BACKEND=wayland XSCREENSAVER_WINDOW=0x200001|--root|1|--root cannot show anything under Wayland
ORINTHAL_BACKEND=x11 DISPLAY=|--fullscreen|1|cannot open the X display
ORINTHAL_BACKEND=quartz|--fullscreen|2|ORINTHAL_BACKEND="quartz" names no display system
ORINTHAL_BACKEND=wayland WAYLAND_DISPLAY=wl-nowhere DISPLAY=:1|--fullscreen|1|cannot connect to the Wayland compositor "wl-nowhere"
WAYLAND_DISPLAY=wl-nowhere DISPLAY=|--fullscreen|1|cannot connect to the Wayland compositor "wl-nowhere"
WAYLAND_DISPLAY=wl-nowhere DISPLAY=:nowhere|--fullscreen|1|cannot open the X display ":nowhere"
EOF
    ;;
sway_outputs_each_a_scene)
    # Two outputs of different shapes: each shows a whole scene with the
    # photograph cropped to fill its own shape.
    start_sway 2 "output HEADLESS-1 mode 900x900" "output HEADLESS-2 mode 1280x720"
    start_saver --fullscreen --seed 11 --number 1000
    wait_trace '^shown HEADLESS-1 900x900$'
    wait_trace '^shown HEADLESS-2 1280x720$'
    ticks_after 3
    scene_screenshot HEADLESS-1 "$work/one.png"
    scene_screenshot HEADLESS-2 "$work/two.png"
    photograph_check one 900 900
    photograph_check two 1280 720
    end_saver TERM
    ;;
sway_key_ends)
    # A key pressed on the saver's surface ends it with status 0. wtype's
    # keyboard is the seat's only one, and a key typed before the saver has
    # bound it reaches no one: wtype keeps its keyboard and presses Escape
    # every half second until the saver has ended.
    start_sway 1
    start_saver --fullscreen --seed 3
    wait_trace '^shown HEADLESS-1 '
    presses=()
    for _ in $(seq 600); do presses+=(-s 500 -k Escape); done
    (cd "$work/home" && as_user_exec wtype "${presses[@]}") >/dev/null 2>&1 &
    typist=$!
    for _ in $(seq 2400); do
        kill -0 "$saver_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$typist" 2>/dev/null
    wait "$typist" 2>/dev/null
    kill -0 "$saver_pid" 2>/dev/null && fail "the saver did not end on the keys"
    wait "$saver_pid"
    status=$?
    saver_pid=
    ((status == 0)) || fail "ended with status $status"
    grep -q '^close key$' "$trace" || fail "not closed by the key"
    ;;
sway_new_output_gets_a_scene)
    # An output made while the saver runs gets a scene of its own shape,
    # again when its mode changes. (sway 1.7's headless outputs cannot be
    # disabled or unplugged, so one taken away is not seen here.)
    start_sway 1 "output HEADLESS-1 mode 1024x768"
    start_saver --fullscreen --seed 7
    wait_trace '^shown HEADLESS-1 1024x768$'
    as_user swaymsg create_output >/dev/null || fail "swaymsg create_output"
    wait_trace '^shown HEADLESS-2 '
    as_user swaymsg output HEADLESS-2 mode 800x800 >/dev/null || fail "swaymsg output HEADLESS-2 mode"
    wait_trace '^shown HEADLESS-2 800x800$'
    ticks_after 2
    scene_screenshot HEADLESS-2 "$work/new.png"
    photograph_check new 800 800
    end_saver TERM
    ;;
sway_scaled_output)
    # An output at scale 2 is drawn at its real pixels: the buffer has the
    # mode's size, and what the output shows is the headless renderer's
    # frame at that size, pixel for pixel.
    start_sway 1 "output HEADLESS-1 mode 1600x1200 scale 2"
    start_saver --fullscreen --seed 5 --delay 10000000
    wait_trace '^output HEADLESS-1 1600x1200 scale 240/120$'
    wait_trace '^shown HEADLESS-1 1600x1200$'
    scene_screenshot HEADLESS-1 "$work/shown.png"
    snapshot "$work/expected.png" --size 1600x1200 --frames 1 --seed 5
    same_pixels "$work/shown.png" "$work/expected.png"
    end_saver TERM
    ;;
kwin_fps_overlay_at_fractional_scale)
    # KWin at scale 1.5 offers the fractional scale: each buffer holds the
    # real pixels, and the --fps overlay is drawn for 1.5 times the base
    # dots per inch, so that it keeps its size on the screen.
    start_session_bus
    start_kwin 1.5
    start_saver --fullscreen --fps --seed 5
    wait_trace '^output Virtual-0 1536x1152 scale 180/120$'
    wait_trace '^fps Virtual-0 dpi 144$'
    wait_trace '^shown Virtual-0 1536x1152$'
    end_saver TERM
    ;;
mute_socket_at_start|weston_stopped_at_start|weston_stopped_mid_run)
    # A closing signal while libwayland waits on a compositor that does not
    # answer: a socket that accepts and stays mute, or weston stopped with
    # SIGSTOP, before the first round trip's reply or under a frame. The
    # signal goes once the main thread is blocked in the library's poll(2)
    # (the saver's own loop waits in ppoll), read from /proc/PID/syscall
    # (x86-64's number). The end's 20 s bound is a hang guard only.
    mute_pid=
    silent_cleanup() {
        [[ -n $compositor_pid ]] && kill -CONT "$compositor_pid" 2>/dev/null
        [[ -n $mute_pid ]] && kill -KILL "$mute_pid" 2>/dev/null
        wayland_cleanup
    }
    on_exit silent_cleanup
    case $case_name in
    mute_socket_at_start)
        python3 "$here/../support/mute_socket.py" "$work/run/wl-mute" &
        mute_pid=$!
        for _ in $(seq 200); do [[ -S $work/run/wl-mute ]] && break; sleep 0.05; done
        environment+=(WAYLAND_DISPLAY=wl-mute)
        start_saver --window
        ;;
    weston_stopped_at_start)
        start_weston 640 480
        kill -STOP "$compositor_pid"
        start_saver --window
        ;;
    *)
        start_weston 640 480
        start_saver --window --delay 0
        wait_trace '^shown window'
        ticks_after 3
        kill -STOP "$compositor_pid"
        ;;
    esac
    # Mid-run the saver's own loop waits for the frame's callback (ppoll,
    # 271) and never enters the library's wait: either is the wait meant.
    waits='^(7)$'
    [[ $case_name == weston_stopped_mid_run ]] && waits='^(7|271)$'
    for _ in $(seq 1200); do
        [[ $(cut -d' ' -f1 "/proc/$saver_pid/syscall" 2>/dev/null) =~ $waits ]] && break
        sleep 0.05
    done
    [[ $(cut -d' ' -f1 "/proc/$saver_pid/syscall" 2>/dev/null) =~ $waits ]] || fail "the saver never waited on the compositor"
    kill -TERM "$saver_pid"
    for _ in $(seq 400); do kill -0 "$saver_pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$saver_pid" 2>/dev/null && fail "still running after SIGTERM"
    wait "$saver_pid"
    status=$?
    saver_pid=
    ((status == 143)) || fail "exit status $status, not 143"
    [[ $(tail -n 1 "$trace") == "exit signal 15" ]] || fail "the trace does not end with the signal"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
