#!/bin/bash
# Runs the program on a display of its own under a private session bus and
# reads it as a screen reader does, through AT-SPI (atspi_probe.py).
#
#   a11y_test.sh --program P --probe PROBE.py --source DIR --grab G --wm W
#                --picture WL_PICTURE [--weston-module SO] --out DIR CASE [OPTIONS]
#
#   session x11|wayland en|ru [SCALE]
#       with an accessibility bus: the application, its window and buttons
#       (where the client area lies: on the X screen, or on the surface);
#       a bead clicked, then "0" pressed through its action, the window
#       showing the headless picture of a click on it; the Exit box opened
#       twice and answered through its buttons' actions, No, then Yes, which
#       must end the program with 0. Where the program draws its frame, the
#       title bars too, the window maximized and restored through its title
#       bar, and the second box opened by the title bar's Close.
#       SCALE (X11) is the program's BUSOLKA_SCALE.
#   quiet x11|wayland no-a11y-bus|no-at-bridge|no-session-bus
#       a session bus without org.a11y.Bus, AT-SPI switched off while the
#       bus is there (NO_AT_BRIDGE=1), or no session bus at all: the program
#       runs as always, prints nothing, loads no ATK, and is not on the
#       registry
#
# The wayland cases run under weston's desktop shell, where the program
# draws its own frame. Output: "a11y: ..." lines of what was seen.
set -u

program= probe= source= grab= wm= picture= weston_module= out=
while [[ $# -gt 0 ]]; do
    case $1 in
    --program) program=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    --source) source=$2; shift 2 ;;
    --grab) grab=$2; shift 2 ;;
    --wm) wm=$2; shift 2 ;;
    --picture) picture=$2; shift 2 ;;
    --weston-module) weston_module=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) break ;;
    esac
done
test_case=${1:?which case}
display=${2:?x11 or wayland}
shift 2
rm -rf "$out" && mkdir -p "$out" || exit 2

readonly OUTPUT_W=1024 OUTPUT_H=768
# Our frame's metrics (theme/frame_metrics.h): a sizing frame of 8, a
# caption of 23.
readonly FRAME=8 CAPTION=23
prog_pid= probe_pid= launcher_pid= bus_pid= comp_pid= xvfb_pid= runtime=
SCALE=1

# The accessibility bus goes with its launcher, and the registry with it.
cleanup() {
    [[ -n $prog_pid ]] && kill -KILL "$prog_pid" 2>/dev/null
    for pid in $probe_pid $launcher_pid $bus_pid $comp_pid $xvfb_pid; do kill -TERM "$pid" 2>/dev/null; done
    wait 2>/dev/null
    [[ -n $runtime ]] && rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# shellcheck source=../support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
# shellcheck source=../wayland/sway.sh
source "$(dirname "$0")/../wayland/sway.sh"
# shellcheck source=../wayland/weston.sh
source "$(dirname "$0")/../wayland/weston.sh"
# shellcheck source=buses.sh
source "$(dirname "$0")/buses.sh"

skip_without() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: no $tool here"; exit 77; }
    done
}

skip_without dbus-daemon dbus-send
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: no pyatspi here (python3-pyatspi)"; exit 77; }
[[ -x $A11Y_LAUNCHER ]] || { echo "skipped: no $A11Y_LAUNCHER here (at-spi2-core)"; exit 77; }

# ---- the probe, a screen reader's view ----

start_probe() {
    local options=(--source "$source")
    [[ $1 == ru ]] && options+=(--lang ru)
    [[ $display == wayland ]] && options+=(--own-frame)
    mkfifo "$out/probe.in" "$out/probe.out"
    /usr/bin/python3 "$probe" "${options[@]}" <"$out/probe.in" >"$out/probe.out" 2>"$out/probe.log" &
    probe_pid=$!
    exec 6>"$out/probe.in" 7<"$out/probe.out"
    local line
    read -r -t 20 line <&7 && [[ $line == ready ]] || fail "the probe did not start: $(cat "$out/probe.log")"
}

# A command for the probe; its lines of what it saw are printed. False
# where the probe answers "no".
probe() {
    echo "$*" >&6
    local line
    while read -r -t 30 line <&7; do
        case $line in
        ok) return 0 ;;
        no) return 1 ;;
        fail:*) fail "${line#fail: }" ;;
        *) echo "$line" ;;
        esac
    done
    fail "the probe did not answer '$*': $(cat "$out/probe.log")"
}

# ---- the program on its display ----

start_program() {
    env -u BUSOLKA_BACKEND -u BUSOLKA_SCRIPT "$@" "$program" >"$out/program.log" 2>&1 &
    prog_pid=$!
}

# shellcheck source=../support/program_exit.sh
source "$(dirname "$0")/../support/program_exit.sh"

# Whether ATK, its bridge, GLib and libdbus are in the program, which keeps
# them only for a session that has the bus: expect_atk loaded|absent.
expect_atk() {
    local found
    found=$(grep -o -E 'lib(atk-1\.0|atk-bridge-2\.0|glib-2\.0|gobject-2\.0|dbus-1)\.so[^ ]*' "/proc/$prog_pid/maps" |
        sort -u | tr '\n' ' ')
    if [[ $1 == loaded ]]; then
        [[ $found == *atk-bridge* ]] || fail "the program has not loaded atk-bridge"
    else
        [[ -z $found ]] || fail "without an accessibility bus the program loaded $found"
    fi
}

# Nothing on stdout or stderr, with or without a bus.
expect_silent() {
    [[ -s $out/program.log ]] && fail "the program printed something"
}

# X11, no window manager: the program's window is its client area, SCALE
# times the program's size.
open_x11() {
    start_program -u WAYLAND_DISPLAY "$@"
    main=$("$wm" find --pid "$prog_pid" --wait 5) || fail "no window of the program appeared"
    main=${main%%$'\n'*}
    read -r _ CX CY W H < <("$wm" describe "$main" | grep '^geometry ')
    W0=$(( W / SCALE )) H0=$(( H / SCALE ))
}

# Wayland: weston's desktop shell, which leaves the frame to the program.
open_wayland() {
    wait_for 10 eval 'shot_weston "$out/desk.png" && [[ $("$picture" pixel "$out/desk.png" 0 0) == 204060 ]]' ||
        fail "the desktop shell drew no background"
    start_program -u DISPLAY "$@"
    local box=
    for _ in $(seq 100); do
        shot_weston "$out/shot.png" || fail "cannot take a screenshot"
        # The window opens at 440 x 600, frame and all.
        box=$("$picture" changed "$out/desk.png" "$out/shot.png") && [[ $box == *" 440 600" ]] && break
        box=
        sleep 0.05
    done
    [[ -n $box ]] || fail "no window of the program's size appeared: see $out/shot.png"
    local ww wh
    read -r WX WY ww wh <<<"$box"
    W0=$(( ww - 2 * FRAME )) H0=$(( wh - 2 * FRAME - CAPTION ))
    W=$W0 H=$H0 CX=$(( WX + FRAME )) CY=$(( WY + FRAME + CAPTION ))
}

# The client area where the accessible tree places it: on the X screen, or
# on the surface, frame and all (Wayland tells no client where it is).
client_area() {
    if [[ $display == x11 ]]; then echo "$CX $CY $W $H"; else echo "$FRAME $(( FRAME + CAPTION )) $W $H"; fi
}

# A click at a client point of the main window, in the program's pixels.
click() {
    if [[ $display == x11 ]]; then
        xdotool mousemove --window "$main" $(( $1 * SCALE )) $(( $2 * SCALE )) click 1 || fail "xdotool cannot click"
    else
        weston_input click $(( CX + $1 )) $(( CY + $2 ))
    fi
}

# What the window system does to close the main window: WM_DELETE_WINDOW,
# or Alt+F4, which our frame takes as Windows does.
close_main() {
    if [[ $display == x11 ]]; then
        "$wm" close "$main" || fail "the window does not take WM_DELETE_WINDOW"
    else
        weston_input keys 56 62
    fi
}

# The headless backend plays the steps so far from the same client size;
# the client area on the display must come to show its picture. $2 says
# what was done on the display, where that is not the steps.
steps=
state=0
expect_same_picture() {
    steps+="$1"
    local expected=$out/${state}_expected.png actual=$out/${state}_actual.png diff=$out/${state}_diff.png
    printf 'resize %s %s\n%sshot %s\nquit 0\n' "$W0" "$H0" "$steps" "$expected" >"$out/headless_$state.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/headless_$state.script timeout 20 "$program" \
        >"$out/headless.log" 2>&1 || fail "the headless run failed: $(cat "$out/headless.log")"
    local done=${steps%$'\n'}
    local what=${2:-"'${done//$'\n'/; }'"}
    if [[ $display == x11 ]]; then
        "$grab" "$main" "$actual" --expect "$expected" --diff "$diff" --wait 5 --scale "$SCALE" ||
            fail "after $what the window does not show the headless picture $expected"
        echo "a11y: $display after $what differing pixels 0"
    else
        local result= status=2
        for _ in $(seq 100); do
            shot_weston "$out/shot.png" || fail "cannot take a screenshot"
            result=$("$picture" compare "$out/shot.png" "$CX" "$CY" "$expected" "$actual" "$diff")
            status=$?
            [[ $status == 1 ]] || break
            sleep 0.05
        done
        [[ $status == 0 ]] || fail "after $what the window does not show the headless picture $expected: see $actual"
        echo "a11y: $display after $what differing pixels ${result%% *}"
    fi
    state=$(( state + 1 ))
}

open_display() {
    make_runtime_dir privileged
    # The display first, as in a desktop session: on X11 the accessibility
    # bus's launcher also names the bus on the root window.
    if [[ $display == wayland ]]; then
        start_weston desktop
    else
        skip_without Xvfb xdotool
        start_xvfb
    fi
}

# ---- the cases ----

case_session() {
    local lang=${1:?en or ru} locale=C.UTF-8
    SCALE=${2:-1}
    [[ $lang == ru ]] && locale=ru_RU.UTF-8
    # Room for the window at its scale.
    (( SCALE > 1 )) && SCREEN=1600x1400
    open_display
    start_session_bus "$runtime"
    start_a11y_bus
    start_probe "$lang"
    if [[ $display == x11 ]]; then open_x11 LC_ALL=$locale BUSOLKA_SCALE=$SCALE; else open_wayland LC_ALL=$locale; fi
    probe app
    expect_atk loaded
    probe tree $(client_area)

    expect_same_picture ""
    # A bead on the top wire moves a group, which "0" puts back.
    click 300 132
    expect_same_picture "click 300 132"$'\n'
    cmp -s "$out/0_expected.png" "$out/1_expected.png" && fail "the click changes nothing in the headless picture"
    probe press 0
    # "0" is the first third of the button bar.
    expect_same_picture "click $(( (W0 - 1) / 6 )) 15"$'\n'
    cmp -s "$out/1_expected.png" "$out/2_expected.png" && fail "a click on \"0\" changes nothing in the headless picture"

    probe listen
    close_main
    probe box no
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after No"
    # The about page's button, pressed while the box was open, did nothing.
    expect_same_picture "" "the box (with \"О программе\" pressed under it, which must do nothing)"
    # Where the program draws the frame, its title bar's Maximize fills the
    # output below our caption, as the headless screen's maximized window
    # has it, and Restore brings the window back.
    if probe maximize; then
        W0=$OUTPUT_W H0=$(( OUTPUT_H - CAPTION )) W=$OUTPUT_W H=$(( OUTPUT_H - CAPTION )) CX=0 CY=$CAPTION steps=
        expect_same_picture "" "the title bar's Maximize through its action"
        probe restore
    fi
    probe listen
    # Where the program draws the frame, its title bar's Close, as a screen
    # reader presses it.
    probe close || close_main
    probe box yes
    wait_exit 5
    [[ $rc == 0 ]] || fail "the program exited with $rc after Yes, expected 0"
    expect_silent
}

case_quiet() {
    local bus=${1:?which bus} wrap=()
    open_display
    case $bus in
    no-a11y-bus) start_session_bus "$runtime" ;;
    no-at-bridge)
        start_session_bus "$runtime"
        start_a11y_bus
        start_probe en
        wrap=(NO_AT_BRIDGE=1)
        ;;
    # Nowhere to find one: no address, and a runtime directory without a bus.
    no-session-bus) wrap=(-u DBUS_SESSION_BUS_ADDRESS) ;;
    *) fail "unknown bus $bus" ;;
    esac
    if [[ $display == x11 ]]; then open_x11 "${wrap[@]}"; else open_wayland "${wrap[@]}"; fi
    expect_same_picture ""
    click 300 132
    # Once the click is shown the program has served whatever it would have.
    expect_same_picture "click 300 132"$'\n'
    [[ -n $probe_pid ]] && probe absent
    expect_atk absent
    close_main
    [[ $display == x11 ]] && { "$wm" find --pid "$prog_pid" --name Exit --wait 5 >/dev/null ||
        fail "no Exit box after WM_DELETE_WINDOW"; }
    # Y answers the box once it has the keyboard; the main window takes no
    # keys, so Y is pressed until the program ends.
    for _ in $(seq 10); do
        if [[ $display == x11 ]]; then xdotool key y || fail "xdotool cannot type"; else weston_input keys 21; fi
        wait_for 1 program_ended && break
    done
    wait_exit 1
    [[ $rc == 0 ]] || fail "the program exited with $rc after Yes, expected 0"
    expect_silent
    if [[ $bus == no-session-bus ]]; then
        local left
        left=$(ls -A "$runtime" | grep -v -x -e input -e 'busolka-test.*' -e icons -e weston.ini)
        [[ -z $left ]] || fail "the program left in its runtime directory: $left"
    fi
}

case $test_case in
session) case_session "$@" ;;
quiet) case_quiet "$@" ;;
*) fail "unknown case $test_case" ;;
esac
echo "passed: $test_case $display $*"
