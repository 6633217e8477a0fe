#!/bin/bash
# Runs the program under a headless Wayland compositor of its own and plays
# one case against it.
#
#   wayland_test.sh --program P --picture WL_PICTURE --pointer WL_POINTER
#                   [--weston-module SO] --out DIR CASE [OPTIONS]
#
#   sway-session [--answer click|key|no-then-yes] [--scale N]
#       under sway: clicks and sizes the window, comparing the client area
#       with the headless backend's picture after each step, then closes the
#       window and answers the Exit box; the program must exit 0
#   weston-session
#       under weston's kiosk-shell, which draws no frames: the start picture,
#       a click, and the Exit box with the frame the program draws itself
#   compositor-lost [--dialog]
#       kills sway under the running program; it must exit 1 at once
#   no-compositor
#       WAYLAND_DISPLAY names no compositor and DISPLAY is unset: exit 1, saying why
set -u

program= picture= pointer= weston_module= out= with_x11=
while [[ $# -gt 0 ]]; do
    case $1 in
    --program) program=$2; shift 2 ;;
    --picture) picture=$2; shift 2 ;;
    --pointer) pointer=$2; shift 2 ;;
    --weston-module) weston_module=$2; shift 2 ;;
    --with-x11) with_x11=1; shift ;;
    --out) out=$2; shift 2 ;;
    *) break ;;
    esac
done
test_case=${1:?which case}
shift
rm -rf "$out" && mkdir -p "$out" || exit 2

readonly OUTPUT_W=1024 OUTPUT_H=768
comp_pid= prog_pid= pointer_pid= keyboard_pid= runtime=

cleanup() {
    [[ -n $prog_pid ]] && kill -KILL "$prog_pid" 2>/dev/null
    for pid in $keyboard_pid $pointer_pid $comp_pid; do kill -TERM "$pid" 2>/dev/null; done
    wait 2>/dev/null
    [[ -n $runtime ]] && rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    if [[ -s $out/program.log ]]; then sed 's/^/  program: /' "$out/program.log" >&2; fi
    exit 1
}

skip_without() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: no $tool here"; exit 77; }
    done
}

# shellcheck source=sway.sh
source "$(dirname "$0")/sway.sh"

# ---- sway ----

# sway's view of the program's windows, one line each: "NAME|X Y W H" of
# the content, in logical output coordinates.
sway_windows() {
    swaymsg -t get_tree -r 2>/dev/null | jq -r --argjson pid "$prog_pid" '
        .. | objects | select(.pid? == $pid and (.type == "con" or .type == "floating_con"))
        | "\(.name)|\(.app_id)|\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)"'
}

start_sway() {
    local scale=$1
    skip_without sway swaymsg grim wtype jq setpriv
    # sway draws its cursor into the shot; it hides it a moment after the
    # pointer last moved, and shots are taken until they agree.
    start_sway_compositor "$scale" "${OUTPUT_W}x$OUTPUT_H" 1
    # The layout's extent, in logical pixels.
    LW=$(( OUTPUT_W / scale )) LH=$(( OUTPUT_H / scale ))
    mkfifo "$out/pointer.in" "$out/pointer.out"
    "$pointer" <"$out/pointer.in" >"$out/pointer.out" 2>"$out/pointer.log" &
    pointer_pid=$!
    exec 4>"$out/pointer.in" 5<"$out/pointer.out"
    # A keyboard for the whole test: one that comes with each key can lose it.
    wtype -s 600000 >/dev/null 2>&1 &
    keyboard_pid=$!
}

# A pointer command at output coordinates; waits for the compositor's answer.
sway_pointer() {
    echo "$* $LW $LH" >&4
    local answer
    read -r -t 5 answer <&5 && [[ $answer == ok ]] || fail "the virtual pointer did not answer '$*': $(cat "$out/pointer.log")"
}


shot_sway() { grim -t ppm "$1" 2>>"$out/grim.log"; }

# ---- weston ----

start_weston() {
    skip_without weston weston-screenshooter
    [[ -n $weston_module ]] || { echo "skipped: the input module was not built (libweston-10-dev)"; exit 77; }
    make_runtime_dir privileged
    mkfifo "$runtime/input"
    WL_TEST_FIFO=$runtime/input weston --backend=headless-backend.so --use-pixman --width=$OUTPUT_W \
        --height=$OUTPUT_H --shell=kiosk-shell.so --socket=busolka-test --no-config --debug \
        --modules="$weston_module" --log="$out/weston.log" >"$out/weston.out" 2>&1 &
    comp_pid=$!
    wait_for 10 grep -q 'weston_input: ready' "$out/weston.log" || fail "weston did not start: $(tail -5 "$out/weston.log")"
    wait_for 10 test -e "$runtime/busolka-test.lock" || fail "weston gives no socket"
    export WAYLAND_DISPLAY=busolka-test
    exec 4>"$runtime/input"
    LW=$OUTPUT_W LH=$OUTPUT_H
    played=0
}

# An input line for the module; waits until weston has played it.
weston_input() {
    echo "$*" >&4
    played=$(( played + 1 ))
    wait_for 5 grep -q "weston_input: done $played\$" "$out/weston.log" || fail "weston did not play '$*'"
}

shot_weston() {
    local dir=$out/screenshooter
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && weston-screenshooter >>"$out/screenshooter.log" 2>&1) && mv "$dir"/*.png "$1"
}

# ---- both ----

start_program() {
    env -u BUSOLKA_BACKEND -u BUSOLKA_SCRIPT -u DISPLAY "$program" >"$out/program.log" 2>&1 &
    prog_pid=$!
}

wait_exit() {
    local state= tries=$(( $1 * 100 + 1 ))
    for _ in $(seq "$tries"); do
        read -r _ _ state _ 2>/dev/null <"/proc/$prog_pid/stat" || state=gone
        [[ $state == Z || $state == gone ]] && break
        sleep 0.01
    done
    if [[ $state != Z && $state != gone ]]; then
        kill -KILL "$prog_pid"
        wait "$prog_pid" 2>/dev/null
        prog_pid=
        fail "the program was still running $1 s later"
    fi
    wait "$prog_pid"
    rc=$?
    prog_pid=
}

# Compares the screen area at $2,$3 with the picture $4, taking shots until
# they agree or 5 s have passed; prints the state's line.
state=0
compare_screen() {
    local name=$1 x=$2 y=$3 reference=$4 scale=${5:-1} result= status=2
    local base=$out/${state}_$name
    for _ in $(seq 100); do
        $shot "$out/shot.$shot_type" || fail "cannot take a screenshot"
        result=$("$picture" compare "$out/shot.$shot_type" "$x" "$y" "$reference" "$base.actual.png" "$base.diff.png" "$scale")
        status=$?
        [[ $status == 1 ]] || break
        sleep 0.05
    done
    [[ $status == 2 ]] && fail "cannot compare the screen with $reference"
    echo "wayland: $compositor $name ${result#* } differing pixels ${result%% *}"
    [[ $status == 0 ]] || fail "after '$name' the screen differs from $reference: see $base.actual.png and $base.diff.png"
    rm -f "$base.actual.png" "$base.diff.png"
    state=$(( state + 1 ))
}

# The headless backend plays the steps so far from the same client size and
# takes its picture; the client area on the screen must come to show it.
steps=
expect_same_picture() {
    local name=$1
    steps+="$2"
    local expected=$out/${state}_$name.expected.png
    printf 'resize %s %s\n%sshot %s\nquit 0\n' "$W0" "$H0" "$steps" "$expected" >"$out/headless_$state.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/headless_$state.script timeout 20 "$program" \
        >"$out/headless.log" 2>&1 || fail "the headless run failed: $(cat "$out/headless.log")"
    compare_screen "$name" "$CX" "$CY" "$expected" "$SCALE"
}

# A point on the top wire, among the beads, in a client area of W x H:
# the rows of the layout are (H - 51) / 11 high, the top wire the second line.
top_wire() { echo "$(( W * 8 / 10 )) $(( (H - 51) / 11 * 2 + 40 ))"; }

# Centre of the Yes (0) or No (1) button of a message box's client area of
# W x H: the classic metrics, two 75 x 23 buttons 6 apart, centred, 12 above
# the bottom edge.
box_button() { echo "$(( ($1 - 156) / 2 + $3 * 81 + 37 )) $(( $2 - 24 ))"; }

# ---- the cases ----

find_sway_window() {
    local name=$1
    wait_for 5 eval 'sway_windows | grep -q "^$name"' || fail "no window '$name' of the program appeared"
    sway_windows | grep "^$name" | head -n 1
}

sway_box() {
    swaymsg kill >/dev/null || fail "swaymsg kill failed"
    local line
    line=$(find_sway_window Exit)
    read -r BX BY BW BH <<<"${line##*|}"
    # A dialog of fixed size floats above its owner.
    swaymsg -t get_tree -r | jq -e '.. | objects | select(.name? == "Exit") | .type == "floating_con"' >/dev/null ||
        fail "the Exit box does not float"
}

sway_click_box() {
    local x y
    read -r x y < <(box_button "$BW" "$BH" "$1")
    sway_pointer click $(( BX + x )) $(( BY + y ))
}

case_sway_session() {
    local answer=click scale=1
    while [[ $# -gt 0 ]]; do
        case $1 in
        --answer) answer=$2; shift 2 ;;
        --scale) scale=$2; shift 2 ;;
        *) fail "unknown option $1" ;;
        esac
    done
    start_sway "$scale"
    shot=shot_sway shot_type=ppm SCALE=$scale CX=0 CY=0 compositor=sway
    (( scale > 1 )) && compositor+="@${scale}x"

    # Named, x11 is used even where a compositor runs (in a build that has it).
    if [[ -n $with_x11 ]]; then
        env -u DISPLAY BUSOLKA_BACKEND=x11 timeout 10 "$program" >"$out/forced.log" 2>&1
        [[ $? == 1 ]] && grep -q 'DISPLAY is not set' "$out/forced.log" || fail "BUSOLKA_BACKEND=x11 did not choose x11: $(cat "$out/forced.log")"
    fi

    start_program
    local line
    line=$(find_sway_window "Бусолька")
    [[ $line == *"|example.busolka.Busolka|"* ]] || fail "the window's app id is not the desktop entry's: $line"
    read -r _ _ W0 H0 <<<"${line##*|}"
    (( W0 == LW && H0 == LH )) || fail "the window is ${W0}x$H0, not the ${LW}x$LH of the output"
    W=$W0 H=$H0

    expect_same_picture start ""
    # A bead on the top wire moves a group.
    sway_pointer click $(top_wire)
    expect_same_picture click "click $(top_wire)"$'\n'
    cmp -s "$out/0_start.expected.png" "$out/1_click.expected.png" && fail "the click changes nothing in the headless picture"
    # The compositor sizes the window: the output becomes smaller.
    swaymsg output HEADLESS-1 resolution 800x600 >/dev/null || fail "cannot size the output"
    LW=$(( 800 / scale )) LH=$(( 600 / scale ))
    wait_for 5 eval 'sway_windows | grep -q "|0 0 $LW $LH\$"' || fail "the window did not follow the output: $(sway_windows)"
    W=$LW H=$LH
    expect_same_picture resize "resize $W $H"$'\n'
    # "0" is the first third of the button bar; it puts the beads back.
    sway_pointer click $(( (W - 1) / 6 )) 15
    expect_same_picture zero "click $(( (W - 1) / 6 )) 15"$'\n'

    sway_box
    if [[ $answer == no-then-yes ]]; then
        sway_click_box 1
        wait_for 5 eval '! sway_windows | grep -q "^Exit"' || fail "No did not close the Exit box"
        kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after No"
        sway_box
    fi
    if [[ $answer == key ]]; then
        wtype y || fail "wtype cannot type"
    else
        sway_click_box 0
    fi
    wait_exit 5
    [[ $rc == 0 ]] || fail "the program exited with $rc after Yes, expected 0"
}

case_weston_session() {
    start_weston
    shot=shot_weston shot_type=png SCALE=1 CX=0 CY=0 compositor=weston
    start_program
    # kiosk-shell shows the main window full screen.
    W0=$OUTPUT_W H0=$OUTPUT_H
    W=$W0 H=$H0
    expect_same_picture start ""
    weston_input click $(top_wire)
    expect_same_picture click "click $(top_wire)"$'\n'

    # The Exit box, with the frame the program draws: kiosk-shell centres it
    # over its owner, and it must be the box of the headless screen.
    printf 'screen %s %s\nclose\nshot-screen %s\nquit 0\n' "$OUTPUT_W" "$OUTPUT_H" "$out/screen_box.png" \
        >"$out/headless_box.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/headless_box.script timeout 20 "$program" \
        >"$out/headless.log" 2>&1 || fail "the headless run failed: $(cat "$out/headless.log")"
    shot_weston "$out/before_box.png" || fail "cannot take a screenshot"
    # Alt+F4 closes the window, as on Windows.
    weston_input keys 56 62
    local bx= by= bw= bh= found=
    for _ in $(seq 100); do
        shot_weston "$out/box.actual.png" || fail "cannot take a screenshot"
        if read -r bx by bw bh < <("$picture" changed "$out/before_box.png" "$out/box.actual.png"); then
            "$picture" crop "$out/box.actual.png" "$bx" "$by" "$bw" "$bh" "$out/box.png" &&
                found=$("$picture" find "$out/screen_box.png" "$out/box.png") && break
        fi
        sleep 0.05
    done
    [[ -n $found ]] || fail "no box of the headless screen appeared: see $out/box.actual.png and $out/screen_box.png"
    echo "wayland: weston box ${bw}x$bh differing pixels 0"
    (( bx == (OUTPUT_W - bw) / 2 && by == (OUTPUT_H - bh) / 2 )) ||
        fail "the ${bw}x$bh box is at $bx,$by, not centred over its owner"
    # Yes, in the box's client area inside our frame (3 pixels, 23 of caption).
    local x y
    read -r x y < <(box_button $(( bw - 6 )) $(( bh - 29 )) 0)
    weston_input click $(( bx + 3 + x )) $(( by + 26 + y ))
    wait_exit 5
    [[ $rc == 0 ]] || fail "the program exited with $rc after Yes, expected 0"
}

case_compositor_lost() {
    start_sway 1
    start_program
    find_sway_window "Бусолька" >/dev/null
    if [[ ${1-} == --dialog ]]; then sway_box; fi
    local started=$EPOCHREALTIME
    kill -KILL "$comp_pid"
    wait "$comp_pid" 2>/dev/null
    comp_pid=
    wait_exit 1
    local ms=$(( (${EPOCHREALTIME//[.,]/} - ${started//[.,]/}) / 1000 ))
    [[ $rc == 1 ]] || fail "the program exited with $rc when the compositor went, expected 1"
    (( ms <= 1000 )) || fail "the program took $ms ms to notice that the compositor went"
    grep -q 'lost the connection to the Wayland compositor' "$out/program.log" || fail "the program did not say that the compositor went"
    echo "the program ended $ms ms after the compositor"
}

case_no_compositor() {
    make_runtime_dir privileged
    WAYLAND_DISPLAY=busolka-none timeout 10 "$program" >"$out/program.log" 2>&1
    rc=$?
    [[ $rc == 1 ]] || fail "the program exited with $rc, expected 1"
    grep -q 'WAYLAND_DISPLAY=busolka-none' "$out/program.log" || fail "the message does not name WAYLAND_DISPLAY=busolka-none"
    grep -q 'set WAYLAND_DISPLAY' "$out/program.log" || fail "the message does not say to set WAYLAND_DISPLAY"
    grep -q 'backends: wayland, ' "$out/program.log" || fail "the message does not list the backends"
}

case $test_case in
sway-session) case_sway_session "$@" ;;
weston-session) case_weston_session "$@" ;;
compositor-lost) case_compositor_lost "$@" ;;
no-compositor) case_no_compositor "$@" ;;
*) fail "unknown case $test_case" ;;
esac
echo "passed: $test_case $*"
