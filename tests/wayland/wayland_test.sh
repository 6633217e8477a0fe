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
#   weston-desktop
#       under weston's desktop shell, which draws no frames: the window with
#       our frame as the headless screen has it, and each part of the caption
#       (maximize, restore, double clicks, close, minimize) acting where drawn
#   sway-own-frame
#       under sway told to leave decorations to the client (border csd), as
#       GNOME does: our frame, the caption's parts, and the Exit box's Yes
#   mutter-session
#       under GNOME's mutter, headless: the window opens with our frame, and
#       maximize, restore, double clicks, close and minimize act
#   kwin-session
#       under KDE's KWin, virtual: KWin's own frame, and its maximize,
#       restore, minimize and close reach the program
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
comp_pid= prog_pid= pointer_pid= keyboard_pid= bus_pid= runtime=

cleanup() {
    [[ -n $prog_pid ]] && kill -KILL "$prog_pid" 2>/dev/null
    for pid in $keyboard_pid $pointer_pid $comp_pid $bus_pid; do kill -TERM "$pid" 2>/dev/null; done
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

# start_sway SCALE [CONFIG_LINE]
start_sway() {
    local scale=$1
    skip_without sway swaymsg grim wtype jq setpriv
    # sway draws its cursor into the shot; it hides it a moment after the
    # pointer last moved, and shots are taken until they agree.
    start_sway_compositor "$scale" "${OUTPUT_W}x$OUTPUT_H" 1 "${2:-}"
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

# shellcheck source=weston.sh
source "$(dirname "$0")/weston.sh"

# ---- a session bus, for mutter and KWin ----

start_session_bus() {
    dbus-daemon --session --address="unix:path=$runtime/bus" --nofork --nopidfile >"$out/dbus.log" 2>&1 &
    bus_pid=$!
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus
    wait_for 5 test -S "$runtime/bus" || fail "the session bus did not start"
}

# ---- mutter ----

# GNOME's compositor, headless, on a session bus of its own; input through
# its RemoteDesktop API (mutter_input.py). It offers no screenshot without
# PipeWire, so the program's present log tells what it shows.
start_mutter() {
    skip_without mutter dbus-daemon
    /usr/bin/python3 -c 'import dbus' 2>/dev/null || { echo "skipped: no python3-dbus here"; exit 77; }
    make_runtime_dir privileged
    start_session_bus
    mutter --headless --wayland --no-x11 --virtual-monitor "${OUTPUT_W}x$OUTPUT_H" --wayland-display=busolka-test \
        >"$out/mutter.log" 2>&1 &
    comp_pid=$!
    wait_for 10 test -S "$runtime/busolka-test" || fail "mutter did not start: $(tail -5 "$out/mutter.log")"
    export WAYLAND_DISPLAY=busolka-test
    mkfifo "$out/input.in" "$out/input.out"
    /usr/bin/python3 "$(dirname "$0")/mutter_input.py" <"$out/input.in" >"$out/input.out" 2>"$out/input.log" &
    pointer_pid=$!
    exec 4>"$out/input.in" 5<"$out/input.out"
}

# The pointer's last place on the program's surface, from its protocol log
# (WAYLAND_DEBUG): "X Y", or nothing where it left.
mutter_pointer() {
    grep -E 'wl_pointer@[0-9]+\.(enter|motion|leave)\(' "$out/program.log" | tail -n 1 | grep -v leave |
        sed -E 's/.*, ([-0-9.]+), ([-0-9.]+)\)$/\1 \2/'
}

# Brings the pointer to the middle of the surface pixel $1,$2: mutter
# accelerates what it cannot place, so the pointer goes in slow steps and
# the program's log says where it came, until it is there.
mutter_point_at() {
    local tx=$1 ty=$2 sx sy dx dy
    # A step there and back makes the compositor tell where the pointer is on the surface now.
    mutter_input rel 1 0
    mutter_input rel -1 0
    for _ in $(seq 40); do
        read -r sx sy < <(mutter_pointer) || fail "the pointer is not over the program's window"
        read -r dx dy < <(awk -v tx="$tx" -v ty="$ty" -v sx="$sx" -v sy="$sy" 'BEGIN {
            dx = tx + 0.5 - sx; dy = ty + 0.5 - sy
            if (dx * dx < 0.04 && dy * dy < 0.04) exit 1
            m = 20; if (dx > m) dx = m; if (dx < -m) dx = -m; if (dy > m) dy = m; if (dy < -m) dy = -m
            printf "%.3f %.3f\n", dx, dy }') || return 0
        mutter_input rel "$dx" "$dy"
    done
    fail "the pointer did not come to $tx,$ty of the surface"
}

mutter_click() {
    mutter_point_at "$1" "$2"
    mutter_input down
    mutter_input up
}

# Where mutter placed the program's window (it places windows as it sees
# fit): the pointer goes across the screen until it enters the surface.
mutter_find_window() {
    local i
    mutter_input rel -2000 -2000
    for i in $(seq 40); do
        mutter_input rel 20 10
        mutter_pointer | grep -q . && return 0
    done
    fail "the pointer found no window of the program"
}

mutter_input() {
    echo "$*" >&4
    local answer
    read -r -t 5 answer <&5 && [[ $answer == ok ]] || fail "mutter did not take '$*': $(cat "$out/input.log")"
}

# ---- KWin ----

# KDE's compositor on a virtual output, with a session bus of its own and
# its settings in the runtime directory. Its binary carries file
# capabilities that a container refuses: a copy has none, and runs only
# under its own name.
start_kwin() {
    skip_without kwin_wayland dbus-daemon dbus-send
    make_runtime_dir privileged
    start_session_bus
    export XDG_CONFIG_HOME=$runtime/config XDG_DATA_HOME=$runtime/data XDG_CACHE_HOME=$runtime/cache
    mkdir -p "$runtime/kwin" && cp "$(command -v kwin_wayland)" "$runtime/kwin/kwin_wayland" || fail "cannot copy kwin_wayland"
    "$runtime/kwin/kwin_wayland" --virtual --width $OUTPUT_W --height $OUTPUT_H --socket busolka-test --no-lockscreen \
        --no-global-shortcuts >"$out/kwin.log" 2>&1 &
    comp_pid=$!
    wait_for 20 test -S "$runtime/busolka-test" || fail "KWin did not start: $(tail -5 "$out/kwin.log")"
    export WAYLAND_DISPLAY=busolka-test
    scripts=0
}

# Runs the KWin script $1, as the window manager's own controls would act;
# what it prints comes into kwin.log as "js: ...".
kwin_script() {
    scripts=$(( scripts + 1 ))
    local file=$out/script_$scripts.js
    echo "$1" >"$file"
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
        string:"$file" string:"busolka_$scripts" >/dev/null &&
        dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null ||
        fail "KWin did not run $file"
}

# A script's first lines: w is the program's window of caption $1.
kwin_window() {
    echo "var w = null; var all = workspace.clientList();
for (var i = 0; i < all.length; i++) if (all[i].caption.indexOf('$1') == 0) w = all[i];"
}

# ---- both ----

start_program() {
    env -u BUSOLKA_BACKEND -u BUSOLKA_SCRIPT -u DISPLAY "$program" >"$out/program.log" 2>&1 &
    prog_pid=$!
}

# shellcheck source=../support/program_exit.sh
source "$(dirname "$0")/../support/program_exit.sh"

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

# ---- our own frame ----

# Its metrics (theme/frame_metrics.h): a sizing frame of 8, a dialog's of 3,
# a caption of 23; the buttons' cells are 36 wide, minimize 34 left of
# maximize, each button 2 in from its cell's right and top.
readonly FRAME=8 BOX_FRAME=3 CAPTION=23

# The centre of a part of our caption (close, maximize, minimize or the bare
# caption) of a window whose surface is $2 wide, framed by $3 (0 when
# maximized: the frame lies beyond the surface); "X Y" on the surface.
frame_point() {
    local part=$1 width=$2 frame=$3 x
    case $part in
    close) x=$(( width - frame - 19 )) ;;
    maximize) x=$(( width - frame - 55 )) ;;
    minimize) x=$(( width - frame - 89 )) ;;
    caption) x=$(( width / 2 )) ;;
    esac
    echo "$x $(( frame + 11 ))"
}

# The picture $1 with the minimize button of a window $2 wide with a frame
# of $3 made to match anything, in $4: the headless screen has nowhere to
# minimize to and draws it disabled, where a compositor can minimize.
any_minimize() {
    "$picture" blank "$1" $(( $2 - $3 - 106 )) $(( $3 + 2 )) 34 18 "$4" || fail "cannot blank the minimize button of $1"
}

# The headless screen (1280 x 1024, room for any window here) with the main
# window's client area at W x H after the steps in $3; the picture is $1.
headless_screen() {
    printf 'screen 1280 1024\nresize %s %s\n%sshot-screen %s\nquit 0\n' "$2" "$3" "${4-}" "$1" >"$out/headless_screen.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/headless_screen.script timeout 20 "$program" \
        >"$out/headless.log" 2>&1 || fail "the headless run failed: $(cat "$out/headless.log")"
}

# Waits until the screen shows the picture $2 somewhere; prints "X Y".
wait_for_picture() {
    local at=
    for _ in $(seq 100); do
        $shot "$out/shot.$shot_type" || fail "cannot take a screenshot"
        at=$("$picture" find "$out/shot.$shot_type" "$2") && { echo "$at"; return 0; }
        sleep 0.05
    done
    cp "$out/shot.$shot_type" "$out/$1.actual.$shot_type"
    fail "$1: the screen does not show $2: see $out/$1.actual.$shot_type"
}

# Takes shots until the screen stays the same for a while, into $1.
wait_for_still() {
    local last=${1%.*}.last.${1##*.}
    $shot "$last" || fail "cannot take a screenshot"
    for _ in $(seq 100); do
        sleep 0.1
        $shot "$1" || fail "cannot take a screenshot"
        "$picture" changed "$last" "$1" >/dev/null || return 0
        mv "$1" "$last"
    done
    fail "the screen did not settle"
}

# The program runs and shows no Exit box: a press that should have done
# nothing did not close, maximize or minimize.
expect_nothing_done() {
    sleep 0.6  # longer than a double click, so the next press is a press of its own
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after $1"
    wait_for_still "$out/after.$shot_type"
    "$picture" changed "$2" "$out/after.$shot_type" >/dev/null &&
        fail "$1 changed the screen: see $2 and $out/after.$shot_type"
    echo "wayland: $compositor $1 did nothing"
}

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
    start_weston kiosk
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

# Under weston's desktop shell, which offers no server-side decorations:
# our frame, pixel for pixel the headless screen's, and each part of the
# caption acting where it is drawn.
case_weston_desktop() {
    start_weston desktop
    shot=shot_weston shot_type=png SCALE=1 compositor=weston-desktop
    wait_for 10 eval '$shot "$out/desk.png" && [[ $("$picture" pixel "$out/desk.png" 0 0) == 204060 ]]' ||
        fail "the desktop shell drew no background"
    start_program
    local box= x y
    for _ in $(seq 100); do
        $shot "$out/shot.png" || fail "cannot take a screenshot"
        # The window opens at 440 x 600, frame and all.
        box=$("$picture" changed "$out/desk.png" "$out/shot.png") && [[ $box == *" 440 600" ]] && break
        box=
        sleep 0.05
    done
    [[ -n $box ]] || fail "no window of the program's size appeared: see $out/shot.png"
    read -r WX WY WW WH <<<"$box"
    wait_for_still "$out/start.png"
    "$picture" crop "$out/start.png" "$WX" "$WY" "$WW" "$WH" "$out/window.png" || fail "cannot crop the window"
    headless_screen "$out/screen_start.png" $(( WW - 2 * FRAME )) $(( WH - 2 * FRAME - CAPTION ))
    any_minimize "$out/window.png" "$WW" $FRAME "$out/window_any_minimize.png"
    "$picture" find "$out/screen_start.png" "$out/window_any_minimize.png" >/dev/null ||
        fail "the window, frame and all, is not the headless screen's: see $out/window.png and $out/screen_start.png"
    echo "wayland: $compositor window ${WW}x$WH differing pixels 0"

    read -r x y < <(frame_point caption "$WW" $FRAME)
    weston_input click $(( WX + x )) $(( WY + y ))
    expect_nothing_done "a click on the bare caption" "$out/start.png"

    # Maximize: the caption stays along the top, with restore.
    read -r x y < <(frame_point maximize "$WW" $FRAME)
    weston_input click $(( WX + x )) $(( WY + y ))
    W0=$OUTPUT_W H0=$(( OUTPUT_H - CAPTION )) W=$W0 H=$H0 CX=0 CY=$CAPTION steps=
    expect_same_picture maximized ""
    # The caption, its buttons with restore, as the headless screen's maximized window has it.
    # Maximized by its own button there too (at its opening place, 40,40), so restore can act.
    read -r x y < <(frame_point maximize 440 $FRAME)
    printf 'screen %s %s\nclick-screen %s %s\nshot-screen %s\nquit 0\n' $OUTPUT_W $OUTPUT_H $(( 40 + x )) $(( 40 + y )) \
        "$out/screen_maximized.png" >"$out/headless_maximized.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/headless_maximized.script timeout 20 "$program" \
        >"$out/headless.log" 2>&1 || fail "the headless run failed: $(cat "$out/headless.log")"
    "$picture" crop "$out/screen_maximized.png" 0 0 $OUTPUT_W $CAPTION "$out/caption_maximized.png" ||
        fail "cannot crop the headless caption"
    any_minimize "$out/caption_maximized.png" "$OUTPUT_W" 0 "$out/caption_maximized.png"
    compare_screen maximized_caption 0 0 "$out/caption_maximized.png"

    # Restore: the window as it was, frame and all.
    read -r x y < <(frame_point maximize "$OUTPUT_W" 0)
    weston_input click "$x" "$y"
    read -r WX WY < <(wait_for_picture restored "$out/window.png")
    echo "wayland: $compositor restored at $WX,$WY"

    # A double click on the caption maximizes and another restores, as on Windows.
    read -r x y < <(frame_point caption "$WW" $FRAME)
    weston_input click $(( WX + x )) $(( WY + y ))
    weston_input click $(( WX + x )) $(( WY + y ))
    expect_same_picture double_click_maximized ""
    sleep 0.6
    read -r x y < <(frame_point caption "$OUTPUT_W" 0)
    weston_input click "$x" "$y"
    weston_input click "$x" "$y"
    read -r WX WY < <(wait_for_picture double_click_restored "$out/window.png")
    sleep 0.6

    # Close opens the Exit box; No leaves the program running.
    headless_screen "$out/screen_box.png" $(( WW - 2 * FRAME )) $(( WH - 2 * FRAME - CAPTION )) $'close\n'
    wait_for_still "$out/before_box.png"
    read -r x y < <(frame_point close "$WW" $FRAME)
    weston_input click $(( WX + x )) $(( WY + y ))
    local bx= by= bw= bh= found=
    for _ in $(seq 100); do
        $shot "$out/box.actual.png" || fail "cannot take a screenshot"
        # Its owner's caption goes inactive, and it may stand beside the box.
        if read -r bx by bw bh < <("$picture" changed "$out/before_box.png" "$out/box.actual.png" \
            "$WX" "$WY" "$WW" $(( FRAME + CAPTION ))); then
            "$picture" crop "$out/box.actual.png" "$bx" "$by" "$bw" "$bh" "$out/box.png" &&
                found=$("$picture" find "$out/screen_box.png" "$out/box.png") && break
        fi
        sleep 0.05
    done
    [[ -n $found ]] || fail "the close box opened no Exit box of the headless screen: see $out/box.actual.png"
    echo "wayland: $compositor box ${bw}x$bh differing pixels 0"
    read -r x y < <(box_button $(( bw - 2 * BOX_FRAME )) $(( bh - 2 * BOX_FRAME - CAPTION )) 1)
    weston_input click $(( bx + BOX_FRAME + x )) $(( by + BOX_FRAME + CAPTION + y ))
    wait_for_picture after_no "$out/window.png" >/dev/null
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after No"

    # Minimize: weston hides the window.
    read -r x y < <(frame_point minimize "$WW" $FRAME)
    weston_input click $(( WX + x )) $(( WY + y ))
    wait_for 5 eval '$shot "$out/minimized.png" && ! "$picture" changed "$out/desk.png" "$out/minimized.png" >/dev/null' ||
        fail "minimize did not hide the window: see $out/minimized.png"
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended when minimized"
    echo "wayland: $compositor minimize hid the window"
}

# Under sway told to leave the decorations to the client (border csd), as
# GNOME does: the tiled window holds our frame.
case_sway_own_frame() {
    start_sway 1 'for_window [app_id=".*"] border csd'
    shot=shot_sway shot_type=ppm SCALE=1 compositor=sway-csd
    $shot "$out/desk.ppm" || fail "cannot take a screenshot"
    start_program
    local line x y drawn=
    line=$(find_sway_window "Бусолька")
    read -r WX WY WW WH <<<"${line##*|}"
    # sway lists the window before its first frame is shown; a slow build
    # (the sanitizers on two cores) may take a while to draw it.
    for _ in $(seq 50); do
        wait_for_still "$out/start.ppm"
        drawn=$("$picture" changed "$out/desk.ppm" "$out/start.ppm") && [[ $drawn == "$WX $WY $WW $WH" ]] && break
        drawn=
        sleep 0.1
    done
    [[ -n $drawn ]] || fail "the window was not drawn at $WX,$WY ${WW}x$WH: see $out/start.ppm"
    "$picture" crop "$out/start.ppm" "$WX" "$WY" "$WW" "$WH" "$out/window.png" || fail "cannot crop the window"
    headless_screen "$out/screen_start.png" $(( WW - 2 * FRAME )) $(( WH - 2 * FRAME - CAPTION ))
    any_minimize "$out/window.png" "$WW" $FRAME "$out/window_any_minimize.png"
    "$picture" find "$out/screen_start.png" "$out/window_any_minimize.png" >/dev/null ||
        fail "the window, frame and all, is not the headless screen's: see $out/window.png and $out/screen_start.png"
    echo "wayland: $compositor window ${WW}x$WH differing pixels 0"

    # sway neither maximizes nor minimizes a tiled window: those leave it as it is.
    for part in caption maximize minimize; do
        read -r x y < <(frame_point $part "$WW" $FRAME)
        sway_pointer click $(( WX + x )) $(( WY + y ))
        expect_nothing_done "a click on $part" "$out/start.ppm"
    done

    # Close opens the Exit box, which floats with our frame; Yes ends the program.
    read -r x y < <(frame_point close "$WW" $FRAME)
    sway_pointer click $(( WX + x )) $(( WY + y ))
    # The box maps before sway's answer on decorations comes, then takes our frame.
    find_sway_window Exit >/dev/null
    wait_for_still "$out/box.ppm"
    line=$(find_sway_window Exit)
    read -r BX BY BW BH <<<"${line##*|}"
    read -r x y < <(box_button $(( BW - 2 * BOX_FRAME )) $(( BH - 2 * BOX_FRAME - CAPTION )) 0)
    sway_pointer click $(( BX + BOX_FRAME + x )) $(( BY + BOX_FRAME + CAPTION + y ))
    wait_exit 5
    [[ $rc == 0 ]] || fail "the program exited with $rc after Yes, expected 0"
}

# The surface size of the program's last commit, from its present log
# ($out/present.log, or the one named).
last_surface() { tail -n 1 "$out/${present:-present}.log" 2>/dev/null | grep -o 'surface [0-9]*x[0-9]*' | cut -d' ' -f2; }

# expect_surface WxH STATE [LOG]
expect_surface() {
    present=${3:-present}
    want_surface=$1
    wait_for 5 eval '[[ $(last_surface) == "$want_surface" ]]' || fail "$2: the window shows $(last_surface), not $1"
    echo "wayland: $compositor $2: the window is $1"
}

# Under GNOME's mutter, which offers no xdg-decoration: the window opens
# with our frame, and each part of the caption acts where it is drawn.
# Points are on the program's surface, whose place mutter chooses.
case_mutter_session() {
    start_mutter
    compositor=mutter
    BUSOLKA_PRESENT_LOG=$out/present.log WAYLAND_DEBUG=1 start_program
    # 440 x 600 with our frame; the client area alone would be smaller.
    expect_surface 440x600 "opened with our frame"
    mutter_find_window
    mutter_click $(frame_point caption 440 $FRAME)
    sleep 0.6
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after a click on the bare caption"
    expect_surface 440x600 "a click on the bare caption"
    grep -q 'xdg_toplevel@[0-9]*\.move(' "$out/program.log" || fail "a press on the bare caption did not start a move"
    mutter_click $(frame_point maximize 440 $FRAME)
    # Maximized, the surface is the monitor's, our caption along its top.
    expect_surface "${OUTPUT_W}x$OUTPUT_H" maximized
    mutter_click $(frame_point maximize "$OUTPUT_W" 0)
    expect_surface 440x600 restored
    sleep 0.6
    mutter_find_window
    mutter_point_at $(frame_point caption 440 $FRAME)
    for _ in 1 2; do mutter_input down; mutter_input up; done
    expect_surface "${OUTPUT_W}x$OUTPUT_H" "a double click on the caption"
    sleep 0.6
    mutter_point_at $(frame_point caption "$OUTPUT_W" 0)
    for _ in 1 2; do mutter_input down; mutter_input up; done
    expect_surface 440x600 "a double click on the maximized caption"
    sleep 0.6
    mutter_find_window
    # Close opens the Exit box with our frame, which takes the keyboard: Y answers it.
    mutter_click $(frame_point close 440 $FRAME)
    wait_for 5 grep -q 'surface 186x104' "$out/present.log" || fail "the close box opened no Exit box with our frame"
    echo "wayland: $compositor close: the Exit box is 186x104"
    sleep 0.2
    mutter_input key 0x79
    wait_exit 5
    [[ $rc == 0 ]] || fail "the program exited with $rc after Yes, expected 0"

    # Minimize: mutter hides the window, so the pointer finds it no more.
    BUSOLKA_PRESENT_LOG=$out/present2.log WAYLAND_DEBUG=1 start_program
    expect_surface 440x600 "opened again" present2
    mutter_find_window
    mutter_click $(frame_point minimize 440 $FRAME)
    sleep 0.3
    mutter_pointer | grep -q . && fail "minimize left the window under the pointer"
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended when minimized"
    echo "wayland: $compositor minimize hid the window"
}

# Under KDE's KWin, which offers xdg-decoration and draws its own frame
# (Breeze): the window is the client area alone; KWin's maximize, restore,
# minimize and close, through its scripting, reach the program. (KWin
# offers its fake input only to clients that a desktop entry names.)
case_kwin_session() {
    start_kwin
    compositor=kwin
    BUSOLKA_PRESENT_LOG=$out/present.log WAYLAND_DEBUG=1 start_program
    expect_surface 424x561 "opened inside KWin's frame"
    grep -q 'zxdg_toplevel_decoration_v1@[0-9]*\.configure(2)' "$out/program.log" ||
        fail "KWin did not take the decorations server-side"
    kwin_script "$(kwin_window Бусолька)
print('busolka: ' + w.frameGeometry.width + 'x' + w.frameGeometry.height + ' noBorder ' + w.noBorder +
  ' maximizable ' + w.maximizable + ' minimizable ' + w.minimizable + ' closeable ' + w.closeable);
w.setMaximize(true, true);"
    wait_for 5 grep -q 'js: busolka: ' "$out/kwin.log" || fail "KWin's script printed nothing"
    echo "wayland: $compositor frames the window: $(grep -o 'js: busolka: .*' "$out/kwin.log" | tail -n 1 | cut -d' ' -f3-)"
    wait_for 5 eval 'last_surface | grep -q "^${OUTPUT_W}x"' || fail "KWin's maximize left the window $(last_surface)"
    echo "wayland: $compositor maximized: the window is $(last_surface)"
    kwin_script "$(kwin_window Бусолька) w.setMaximize(false, false);"
    expect_surface 424x561 restored
    kwin_script "$(kwin_window Бусолька) w.minimized = true; print('busolka: minimized ' + w.minimized); w.minimized = false;"
    wait_for 5 grep -q 'js: busolka: minimized true' "$out/kwin.log" || fail "KWin did not minimize the window"
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended when minimized"
    echo "wayland: $compositor minimized and restored the window"
    # KWin's close asks the program, which opens the Exit box; the box,
    # which has no way to cancel, ignores KWin's close.
    kwin_script "$(kwin_window Бусолька) w.closeWindow();"
    expect_surface 180x75 "closed: the Exit box"
    kwin_script "$(kwin_window Exit) w.closeWindow();"
    sleep 0.5
    kill -0 "$prog_pid" 2>/dev/null || fail "KWin's close of the Exit box ended the program"
    kwin_script "$(kwin_window Exit) print('busolka: the box is there: ' + (w != null));"
    wait_for 5 grep -q 'js: busolka: the box is there: true' "$out/kwin.log" || fail "KWin's close took the Exit box away"
    echo "wayland: $compositor the Exit box ignores KWin's close"
}

case_compositor_lost() {
    start_sway 1
    start_program
    find_sway_window "Бусолька" >/dev/null
    if [[ ${1-} == --dialog ]]; then sway_box; fi
    local server=$comp_pid
    comp_pid=
    expect_display_lost "$server" "the compositor" 'lost the connection to the Wayland compositor'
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
weston-desktop) case_weston_desktop "$@" ;;
sway-own-frame) case_sway_own_frame "$@" ;;
mutter-session) case_mutter_session "$@" ;;
kwin-session) case_kwin_session "$@" ;;
compositor-lost) case_compositor_lost "$@" ;;
no-compositor) case_no_compositor "$@" ;;
*) fail "unknown case $test_case" ;;
esac
echo "passed: $test_case $*"
