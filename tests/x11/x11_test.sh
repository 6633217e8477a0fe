#!/bin/bash
# Runs the program on an X server of its own and plays one case against it.
#
#   x11_test.sh --program P --grab G --wm W --out DIR CASE [OPTIONS]
#
#   session [--answer click|key|russian-key|no-then-yes] [--xvfb ARG]... [--wrap CMD]... [--window-manager]
#       clicks and sizes the window, comparing the drawing area with the
#       headless backend's picture after each step, then closes the window
#       and answers the Exit box; the program must exit 0
#   page-kept [--window-manager]
#       opens a page, covers the window and answers No to the Exit box over
#       it: the page must stay as it was, since nothing asked for a repaint
#   scaled
#       the desktop's scale is 2: the window is twice the size of the
#       program's, and shows the headless picture enlarged 2x, clicks
#       included
#   opening DPI WxH SCALE
#       the desktop sets Xft.dpi to DPI on a screen of WxH: the window opens
#       at the whole scale SCALE, wholly on the screen, and shows the
#       headless picture enlarged SCALE times, clicks included
#   capture focus|grab [--window-manager]
#       holds the button "0" down while another window takes the keyboard
#       focus (focus), or another client grabs the keyboard for a moment
#       (grab), then releases it over the button: the button must let go of
#       the mouse when the window is deactivated, and act when it is not
#   display-lost [--dialog]
#       kills the X server under the running program; it must exit 1 at once
#   no-display unset|DISPLAY
#       the program cannot connect; it must exit 1 and say why
set -u

program= grab= wm= out=
while [[ $# -gt 0 ]]; do
    case $1 in
    --program) program=$2; shift 2 ;;
    --grab) grab=$2; shift 2 ;;
    --wm) wm=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) break ;;
    esac
done
test_case=${1:?which case}
shift
rm -rf "$out" && mkdir -p "$out" || exit 2

# The window must lie wholly on the screen for its pixels to be read back.
SCREEN=1024x768
xvfb_pid= prog_pid= wm_pid= other_pid=

# Asked to stop, Xvfb removes its lock file and socket; the test's own
# timeout is the bound on the wait.
cleanup() {
    [[ -n $prog_pid ]] && kill -KILL "$prog_pid" 2>/dev/null
    for pid in $other_pid $wm_pid $xvfb_pid; do kill -TERM "$pid" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# shellcheck source=../support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"

# The program with the default backend, in English (the Exit box answers
# to y); extra words run before it (a wrapper).
start_program() {
    env -u BUSOLKA_BACKEND -u BUSOLKA_SCRIPT -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 "$@" "$program" >"$out/program.log" 2>&1 &
    prog_pid=$!
}

# shellcheck source=../support/program_exit.sh
source "$(dirname "$0")/../support/program_exit.sh"

# Sets main (the program's window) and W H, its client size.
find_main_window() {
    main=$("$wm" find --pid "$prog_pid" --wait 5) || fail "no window of the program appeared"
    main=${main%%$'\n'*}
    read -r _ _ _ W H < <("$wm" describe "$main" | grep '^geometry ')
}

prop() { "$wm" describe "$1" | sed -n "s/^$2 //p"; }

expect_prop() {
    local got
    got=$(prop "$1" "$2")
    [[ $got == $3 ]] || fail "window $1: $2 is '$got', expected '$3'"
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "xdotool cannot click"; }

# Centre of the Yes (0) or No (1) button: the message box's classic metrics,
# two 75 x 23 buttons 6 apart, centred, 12 above the bottom edge.
box_button() {
    local dw dh bx
    read -r _ _ dw dh < <(prop "$1" geometry)
    bx=$(( (dw - 156) / 2 + $2 * 81 ))
    echo "$(( bx + 37 )) $(( dh - 12 - 12 ))"
}

open_exit_box() {
    "$wm" close "$main" || fail "the window does not take WM_DELETE_WINDOW"
    box=$("$wm" find --pid "$prog_pid" --name Exit --wait 5) || fail "no Exit box after WM_DELETE_WINDOW"
    box=${box%%$'\n'*}
    expect_prop "$box" transient_for "$main"
    expect_prop "$box" net_wm_window_type _NET_WM_WINDOW_TYPE_DIALOG
    expect_prop "$box" net_wm_state "*_NET_WM_STATE_MODAL*"
    expect_prop "$box" wm_class "busolka Busolka"
    # A Yes/No box cannot be closed, so the window manager must not offer it.
    expect_prop "$box" motif_functions move
    local mx my mw mh bx by bw bh
    read -r mx my mw mh < <(prop "$main" geometry)
    read -r bx by bw bh < <(prop "$box" geometry)
    # Centred over the owner's frame, which is as wide on both sides.
    (( bx * 2 + bw - (mx * 2 + mw) <= 1 && bx * 2 + bw - (mx * 2 + mw) >= -1 )) ||
        fail "the Exit box at $bx,$by ${bw}x$bh is not centred over the window at $mx,$my ${mw}x$mh"
    (( by >= my - 40 && by + bh <= my + mh )) || fail "the Exit box at $bx,$by ${bw}x$bh is not over the window"
}

# The headless backend plays the steps so far from the same start and takes
# its picture; the X window must come to show the same drawing area.
steps=
step=0
expect_same_picture() {
    steps+="$1"$'\n'
    local expected=$out/expected_$step.png
    printf 'resize %s %s\n%sshot %s\nquit 0\n' "$W0" "$H0" "$steps" "$expected" >"$out/headless_$step.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/headless_$step.script timeout 20 "$program" \
        >"$out/headless.log" 2>&1 || fail "the headless run failed: $(cat "$out/headless.log")"
    "$grab" "$main" "$out/actual_$step.png" --area 0 30 "$W" $(( H - 30 )) --expect "$expected" \
        --diff "$out/diff_$step.png" --wait 5 ||
        fail "after '$1' the X window does not show the headless picture $expected"
    step=$(( step + 1 ))
}

# The headless backend plays STEPS (lines) from the start at W0 x H0; sets
# picture to its picture of the client area.
headless_picture() {
    picture=$out/expected_$step.png
    printf 'resize %s %s\n%sshot %s\nquit 0\n' "$W0" "$H0" "$1" "$picture" >"$out/headless_$step.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/headless_$step.script timeout 20 "$program" \
        >"$out/headless.log" 2>&1 || fail "the headless run failed: $(cat "$out/headless.log")"
    step=$(( step + 1 ))
}

# The whole X window must come to show PICTURE (expected_N.png), enlarged
# SCALE times, within 5 seconds; WHAT says what was done before. The grab
# and the difference go beside it, as actual_N.png and diff_N.png.
expect_shown() {
    local picture=$1 what=$2 scale=${3:-1} n=${1##*/expected_}
    "$grab" "$main" "$out/actual_$n" --expect "$picture" --scale "$scale" --diff "$out/diff_$n" --wait 5 ||
        fail "after $what the X window does not show the headless picture $picture${3:+ enlarged ${3}x}"
}

# The X window must come to show the headless picture after STEPS.
expect_picture() {
    headless_picture "$1"
    expect_shown "$picture" "'${1//$'\n'/; }'" "${@:2}"
}

# Waits for the client area to leave the size W x H, then sets W H anew.
wait_resized() {
    local w h
    for _ in $(seq 250); do
        read -r _ _ w h < <(prop "$main" geometry)
        [[ "$w $h" != "$W $H" ]] && break
        sleep 0.02
    done
    [[ "$w $h" != "$W $H" ]] || fail "the window stayed ${W}x$H"
    W=$w H=$h
}

start_window_manager() {
    command -v openbox >/dev/null || { echo "skipped: no openbox here"; exit 77; }
    mkdir -p "$out/home"
    HOME=$out/home XDG_CONFIG_HOME=$out/home XDG_CACHE_HOME=$out/home openbox --sm-disable >"$out/wm.log" 2>&1 &
    wm_pid=$!
    "$wm" wm-running --wait 5 || fail "openbox did not start: $(cat "$out/wm.log")"
}

case_session() {
    local answer=click xvfb_args=() wrap=() with_wm=
    while [[ $# -gt 0 ]]; do
        case $1 in
        --answer) answer=$2; shift 2 ;;
        --xvfb) xvfb_args+=("$2"); shift 2 ;;
        --wrap) wrap+=("$2"); shift 2 ;;
        --window-manager) with_wm=1; shift ;;
        *) fail "unknown option $1" ;;
        esac
    done
    if [[ ${#wrap[@]} -gt 0 ]] && ! env "${wrap[@]}" true 2>/dev/null; then
        echo "skipped: '${wrap[*]}' is not permitted here"
        exit 77
    fi
    start_xvfb "${xvfb_args[@]}"
    [[ -n $with_wm ]] && start_window_manager
    # Russian stock texts answer to the letters of their captions.
    [[ $answer == russian-key ]] && wrap=(LC_ALL=ru_RU.UTF-8 "${wrap[@]}")
    start_program "${wrap[@]}"
    find_main_window
    W0=$W H0=$H

    expect_prop "$main" wm_class "busolka Busolka"
    expect_prop "$main" net_wm_pid "$prog_pid"
    expect_prop "$main" wm_client_machine "$(uname -n)"
    expect_prop "$main" net_wm_name "UTF8_STRING Бусолька *"
    expect_prop "$main" wm_name "$(prop "$main" net_wm_name | sed 's/^UTF8_STRING //')"
    expect_prop "$main" wm_protocols "*WM_DELETE_WINDOW*"
    expect_prop "$main" net_wm_window_type _NET_WM_WINDOW_TYPE_NORMAL
    expect_prop "$main" transient_for 0x0
    # Windows' minimum tracking size, 136 x 39, less the sizing frame and caption.
    expect_prop "$main" min_size "120 1"

    expect_same_picture ""
    # A bead on the top wire moves a group.
    click "$main" 300 132
    expect_same_picture "click 300 132"
    cmp -s "$out/expected_0.png" "$out/expected_1.png" && fail "the click changes nothing in the headless picture"
    # What another window hid, the program paints again when it is exposed.
    "$wm" cover "$main" || fail "cannot cover the window"
    expect_same_picture ""
    # The display sizes the window: a window manager maximizes it, without
    # one the window is configured directly.
    if [[ -n $with_wm ]]; then
        "$wm" maximize "$main"
        wait_resized
        expect_prop "$main" net_wm_state "*_NET_WM_STATE_MAXIMIZED_VERT*"
    else
        xdotool windowsize "$main" 520 420 || fail "xdotool cannot size the window"
        wait_resized
    fi
    expect_same_picture "resize $W $H"
    # "0" is the first third of the button bar; it puts the beads back.
    click "$main" $(( (W - 1) / 6 )) 15
    expect_same_picture "click $(( (W - 1) / 6 )) 15"

    open_exit_box
    if [[ $answer == no-then-yes ]]; then
        click "$box" $(box_button "$box" 1)
        "$wm" find --pid "$prog_pid" --name Exit --gone --wait 5 >/dev/null || fail "No did not close the Exit box"
        kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after No"
        open_exit_box
    fi
    if [[ $answer == key ]]; then
        xdotool key y || fail "xdotool cannot type"
    elif [[ $answer == russian-key ]]; then
        xdotool key Cyrillic_de || fail "xdotool cannot type"
    else
        click "$box" $(box_button "$box" 0)
    fi
    wait_exit 5
    [[ $rc == 0 ]] || fail "the program exited with $rc after Yes, expected 0"
    ! grep -q "X error" "$out/program.log" || fail "the program caused X errors"
}

case_page_kept() {
    start_xvfb
    [[ ${1-} == --window-manager ]] && start_window_manager
    start_program
    find_main_window
    W0=$W H0=$H
    local bw=$(( (W - 1) / 3 ))
    click "$main" $(( bw + bw / 2 )) 15
    expect_same_picture "click $(( bw + bw / 2 )) 15"
    "$wm" cover "$main" || fail "cannot cover the window"
    expect_same_picture ""
    open_exit_box
    click "$box" $(box_button "$box" 1)
    "$wm" find --pid "$prog_pid" --name Exit --gone --wait 5 >/dev/null || fail "No did not close the Exit box"
    expect_same_picture ""
}

case_scaled() {
    SCREEN=1600x1400
    start_xvfb
    start_program BUSOLKA_SCALE=2
    find_main_window
    W0=$(( W / 2 )) H0=$(( H / 2 ))
    # The program's window keeps its size in its own pixels.
    [[ "$W0 $H0" == "424 561" ]] || fail "the X window is ${W}x$H, expected twice 424x561"
    expect_scaled() {
        steps+="$1"$'\n'
        expect_picture "$steps" 2
    }
    expect_scaled ""
    # A click lands on the logical point under the pointer.
    click "$main" 601 265
    expect_scaled "click 300 132"
    "$wm" cover "$main" || fail "cannot cover the window"
    expect_scaled ""
}

case_opening() {
    local dpi=$1 scale=$3
    SCREEN=$2
    start_xvfb
    # The server keeps the root's resources after we go (-noreset).
    "$wm" set-resources "Xft.dpi: $dpi"$'\n' || fail "cannot set the desktop's resources"
    start_program
    find_main_window
    W0=$(( W / scale )) H0=$(( H / scale ))
    [[ "$W $H" == "$(( 424 * scale )) $(( 561 * scale ))" ]] ||
        fail "at Xft.dpi $dpi on $SCREEN the window opens ${W}x$H, expected 424x561 enlarged ${scale}x"
    local x y
    read -r x y _ < <(prop "$main" geometry)
    (( x >= 0 && y >= 0 && x + W <= ${SCREEN%x*} && y + H <= ${SCREEN#*x} )) ||
        fail "the window at $x,$y ${W}x$H runs off the $SCREEN screen"
    expect_picture "" "$scale"
    # A click lands on the logical point under the pointer.
    click "$main" $(( 300 * scale + scale - 1 )) $(( 132 * scale ))
    expect_picture "click 300 132"$'\n' "$scale"
}

case_capture() {
    local away=$1
    start_xvfb
    [[ ${2-} == --window-manager ]] && start_window_manager
    start_program
    find_main_window
    W0=$W H0=$H
    "$wm" has-focus "$main" --wait 5 || fail "the window never got the keyboard focus"
    local zero="$(( (W - 1) / 6 )) 15"
    click "$main" 300 132
    expect_picture "click 300 132"$'\n'
    local moved=$picture
    # Pushed in, "0" holds the mouse until the button goes up.
    xdotool mousemove --window "$main" $zero mousedown 1 || fail "xdotool cannot press"
    expect_picture "click 300 132"$'\n'"down $zero"$'\n'
    if [[ $away == focus ]]; then
        "$wm" focus-elsewhere >"$out/focus.out" 2>&1 &
        other_pid=$!
        for _ in $(seq 250); do
            [[ -s $out/focus.out ]] && break
            sleep 0.02
        done
        [[ $(cat "$out/focus.out") == focused ]] || fail "no other window took the focus: $(cat "$out/focus.out")"
        # Deactivated, the window lets go of the mouse: "0" looks as it did
        # before the press, and the release over it does nothing.
        expect_shown "$moved" "another window took the focus (\"0\" still pushed?)"
        xdotool mouseup 1 || fail "xdotool cannot release"
        # A click on the second wire after it shows that the release was
        # handled, and that the beads of the first stayed.
        headless_picture "click 300 132"$'\n'"click $zero"$'\n'"click 300 180"$'\n'
        local acted=$picture
        click "$main" 300 180
        expect_picture "click 300 132"$'\n'"click 300 180"$'\n'
        cmp -s "$acted" "$picture" && fail "the test cannot tell a release that acted from one that did not"
    else
        "$wm" grab-keyboard || fail "cannot grab the keyboard"
        xdotool mouseup 1 || fail "xdotool cannot release"
        # A grab chose no other window: the release over "0" clears the beads.
        expect_picture "click 300 132"$'\n'"click $zero"$'\n'
    fi
}

case_display_lost() {
    start_xvfb
    start_program
    find_main_window
    if [[ ${1-} == --dialog ]]; then open_exit_box; fi
    local server=$xvfb_pid
    xvfb_pid=
    expect_display_lost "$server" "the X server" 'lost the connection to the X server'
}

case_no_display() {
    local display=$1
    if [[ $display == unset ]]; then
        env -u DISPLAY -u BUSOLKA_BACKEND -u WAYLAND_DISPLAY timeout 10 "$program" >"$out/program.log" 2>&1
        rc=$?
        grep -q 'DISPLAY is not set' "$out/program.log" || fail "the message does not say that DISPLAY is not set"
    else
        if [[ -e /tmp/.X11-unix/X${display#:} ]]; then
            echo "skipped: display $display exists here"
            exit 77
        fi
        env -u BUSOLKA_BACKEND -u WAYLAND_DISPLAY DISPLAY="$display" timeout 10 "$program" >"$out/program.log" 2>&1
        rc=$?
        grep -qF "DISPLAY=$display" "$out/program.log" || fail "the message does not name DISPLAY=$display"
    fi
    [[ $rc == 1 ]] || fail "the program exited with $rc, expected 1"
    grep -Eq 'backends: (wayland, )?x11, headless' "$out/program.log" || fail "the message does not list the backends"
}

case $test_case in
session) case_session "$@" ;;
page-kept) case_page_kept "$@" ;;
scaled) case_scaled "$@" ;;
opening) case_opening "$@" ;;
capture) case_capture "$@" ;;
display-lost) case_display_lost "$@" ;;
no-display) case_no_display "$@" ;;
*) fail "unknown case $test_case" ;;
esac
echo "passed: $test_case $*"
