#!/bin/bash
# Runs busolka.exe under Wine on an X server of its own (Xvfb) and drives it
# with xdotool as a user would. After each step the drawing area of the X
# window must equal, pixel for pixel, our build's headless screenshot at the
# same client size after the same steps.
#
#   wine_test.sh --exe EXE --probe PROBE.exe --program P --grab G --wm W --picture T --out DIR [--locale L] CASE
#
#   session       title, captions, clicks, pages, "0", resizes; Alt+F4 and
#                 No, then the close request and Yes: exit code 0
#   close-first   the close request and No, then Alt+F4 and Yes
#   close-keys    the Exit box answered from the keyboard: Tab Return is No,
#                 Return is Yes
#   page-kept     a page stays as it was when the window is covered and
#                 uncovered, and when the Exit box over it is answered No
#
# WINEPREFIX comes from ctest: one prefix, made once per run, whose wine
# server this test has to itself (RESOURCE_LOCK).
set -u

exe='' probe='' program='' grab='' wm='' picture='' out='' locale=ru_RU.UTF-8
while [[ $# -gt 0 ]]; do
    case $1 in
    --locale) locale=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --grab) grab=$2; shift 2 ;;
    --wm) wm=$2; shift 2 ;;
    --picture) picture=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) break ;;
    esac
done
test_case=${1:?which case}
rm -rf "$out" && mkdir -p "$out" || exit 2

readonly TITLE="Бусолька      www.busolka.example"
readonly QUESTION="      Закончить работу?"
readonly BUTTON_IDS=(103 104 105)
readonly CAPTIONS=("0" "О программе" "Информация")
readonly IDYES=6 IDNO=7
# The buttons of a Yes/No box, with their mnemonics, in the locale's language.
if [[ $locale == ru* ]]; then YES_CAPTION="&Да" NO_CAPTION="&Нет"; else YES_CAPTION="&Yes" NO_CAPTION="&No"; fi
readonly YES_CAPTION NO_CAPTION
# The locale chooses the ANSI code page of Windows programs: 1251 for the
# Russian default, 1252 for English. The locale itself need not exist.
wine=(env LC_ALL="$locale" wine)

prog_pid=''
end_programs() {
    if [[ -n $prog_pid ]]; then
        kill -KILL "$prog_pid" 2>/dev/null
        { wait "$prog_pid"; } 2>/dev/null
    fi
}
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"

start_program() {
    wine_idle
    "${wine[@]}" "$exe" >"$out/program.log" 2>&1 &
    prog_pid=$!
}

# shellcheck source=../support/program_exit.sh
source "$(dirname "$0")/../support/program_exit.sh"

prop() { "$wm" describe "$1" | sed -n "s/^$2 //p"; }

cp1251_hex() { printf '%s' "$1" | iconv -f UTF-8 -t CP1251 | od -An -tx1 | tr a-f A-F | xargs; }

# The probe's view of the program's windows, one "key values" line each;
# Wine's console ends lines with CR LF.
run_probe() {
    "${wine[@]}" "$probe" "$1" 2>"$out/probe.err" | tr -d '\r' >"$out/probe_$1.txt" ||
        fail "wine_probe $1 failed: $(cat "$out/probe.err")"
    [[ -s $out/probe_$1.txt ]] || fail "wine_probe $1 printed nothing: $(cat "$out/probe.err")"
}
probe_line() { sed -n "s/^$2 //p" "$out/probe_$1.txt"; }
probe_child() { awk -v id="$2" '$1 == "child" && $2 == id { $1 = $2 = ""; print substr($0, 3) }' "$out/probe_$1.txt"; }

# Sets CX CY (the client area in the X window, from the outline), W H (its
# size) and SX SY (its origin on the screen). With an old size, waits for
# the outline to leave it and to hold still.
locate_client() {
    local old=${1-} found='' last=''
    for _ in $(seq 100); do
        "$grab" "$main" "$out/grab.png" || fail "cannot grab the window"
        found=$("$picture" locate "$out/grab.png" 2>"$out/locate.err")
        if [[ -n $found && ${found#* * } != "$old" && $found == "$last" ]]; then break; fi
        last=$found
        sleep 0.05
    done
    [[ -n $found && $found == "$last" ]] || fail "no steady outline of the drawing area: $(cat "$out/locate.err")"
    [[ ${found#* * } != "$old" ]] || fail "the client area stayed $old"
    read -r CX CY W H <<<"$found"
    local wx wy
    read -r wx wy _ < <(prop "$main" geometry)
    SX=$(( wx + CX )) SY=$(( wy + CY ))
}

# What USER32 says of the main window must agree with the picture: the
# title and captions in code page 1251, the client area, the button bar.
check_main_window() {
    run_probe main
    local got want
    got=$(probe_line main title) want=$(cp1251_hex "$TITLE")
    [[ $got == "$want" ]] || fail "the title's bytes are $got, expected $want (code page 1251)"
    [[ $(probe_line main client) == "$W $H" ]] ||
        fail "GetClientRect gives $(probe_line main client), the outline ${W}x$H"
    [[ $(probe_line main origin) == "$SX $SY" ]] ||
        fail "the client area is at $(probe_line main origin) on the screen, the outline at $SX $SY"
    [[ $(probe_line main enabled) == 1 ]] || fail "the main window is disabled"
    local i bw=$(( (W - 1) / 3 ))
    for i in 0 1 2; do
        want="Button $(( i * bw )) 0 $bw 30 1 $(cp1251_hex "${CAPTIONS[i]}")"
        got=$(probe_child main "${BUTTON_IDS[i]}")
        [[ $got == "$want" ]] || fail "button ${BUTTON_IDS[i]} is '$got', expected '$want'"
    done
    [[ $(grep -c '^child ' "$out/probe_main.txt") == 3 ]] || fail "the main window has other children: $(cat "$out/probe_main.txt")"
}

# The headless run of the steps so far, from the same client size as Wine's
# at the start, takes its shot; the X window must come to show the same
# drawing area. Prints the state's line.
steps='' state=0 expected=''
expect_state() {
    local name=$1 script=$out/headless_$state.script
    expected=$out/${state}_$name.expected.png
    printf 'resize %s %s\n%sshot %s\nquit 0\n' "$W0" "$H0" "$steps" "$expected" >"$script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$script timeout 20 "$program" >"$out/headless.log" 2>&1 ||
        fail "the headless run of $script failed: $(cat "$out/headless.log")"
    compare_with "$name" "$expected"
}

# Waits up to 5 s for the drawing area to equal that of $2.
compare_with() {
    local name=$1 reference=$2 differing='' status=1
    local base=$out/${state}_$name
    for _ in $(seq 100); do
        "$grab" "$main" "$out/grab.png" || fail "cannot grab the window"
        differing=$("$picture" compare "$out/grab.png" "$CX" "$CY" "$reference" "$base.actual.png" "$base.diff.png")
        status=$?
        [[ $status == 1 ]] || break
        sleep 0.05
    done
    [[ $status == 2 ]] && fail "cannot compare the window with $reference"
    echo "wine: $name ${W}x$H differing pixels $differing"
    [[ $status == 0 ]] || fail "after '$name' the drawing area differs from $reference: see $base.actual.png and $base.diff.png"
    [[ $status == 0 ]] && rm -f "$base.actual.png" "$base.diff.png"
    state=$(( state + 1 ))
}

# A click at a client point ("X Y" or X Y), in Wine on the screen and in
# the headless run.
click() {
    local x y
    read -r x y <<<"$*"
    xdotool mousemove $(( SX + x )) $(( SY + y )) click 1 || fail "xdotool cannot click"
    steps+="click $x $y"$'\n'
}

# The client point of bead boundary $2 on wire $1 (1 is the top), as the
# abacus lays itself out in a client area of W x H.
wire_point() {
    local bead=$(( (W - 1 - 11) / 15 )) row=$(( (H - 1 - 50) / 11 ))
    echo "$(( 10 + $2 * bead )) $(( row + 40 + $1 * row ))"
}

# Centre of button $1 (0, 1, 2) of the bar.
button_point() {
    local bw=$(( (W - 1) / 3 ))
    echo "$(( $1 * bw + bw / 2 )) 15"
}

click_wire() {
    local before=$expected
    click "$(wire_point "$1" "$2")"
    expect_state "$3"
    cmp -s "$before" "$expected" && fail "the click on wire $1 changes nothing in the headless picture"
}

resize() {
    xdotool windowsize "$main" "$1" "$2" || fail "xdotool cannot size the window"
    locate_client "$W $H"
    steps+="resize $W $H"$'\n'
    check_main_window
    expect_state "resize_$1x$2"
}

open_exit_box() {
    case $1 in
    # Without a window manager the keyboard goes to the window under the
    # pointer; after a click on the box's No the pointer may be outside.
    alt+F4) xdotool mousemove $(( SX + W / 2 )) $(( SY + H / 2 )) key alt+F4 || fail "xdotool cannot type" ;;
    request) "$wm" close "$main" || fail "the window does not take WM_DELETE_WINDOW" ;;
    esac
    box=$("$wm" find --pid "$prog_pid" --name Exit --wait 5) || fail "no Exit box after $1"
    box=${box%%$'\n'*}
    [[ $(prop "$box" transient_for) == "$main" ]] || fail "the Exit box is not transient for the main window"
    run_probe box
    [[ $(probe_line box caption) == "$(cp1251_hex Exit)" ]] || fail "the box's caption is $(probe_line box caption)"
    [[ $(probe_line box owner) == main ]] || fail "the Exit box is not owned by the main window"
    [[ $(probe_line box owner_enabled) == 0 ]] || fail "the main window takes input while the Exit box is open"
    local want got
    want=$(cp1251_hex "$QUESTION")
    # The box's statics: its icon, without text, and the question.
    got=$(awk '$1 == "child" && $3 == "Static" && $8 == 1 && $9 != "-" { $1 = $2 = $3 = $4 = $5 = $6 = $7 = $8 = ""; print }' \
        "$out/probe_box.txt" | xargs)
    [[ $got == "$want" ]] || fail "the Exit box asks '$got', expected '$want': $(cat "$out/probe_box.txt")"
    # Wine's Russian stock texts: the locale's language, not the program's.
    local id caption
    for id in $IDYES $IDNO; do
        [[ $id == "$IDYES" ]] && caption=$YES_CAPTION || caption=$NO_CAPTION
        [[ $(probe_child box "$id") == Button*" $(cp1251_hex "$caption")" ]] ||
            fail "the Exit box has no button $id reading '$caption': $(cat "$out/probe_box.txt")"
    done
    [[ $1 == alt+F4 ]] && steps+="key alt+F4"$'\n' || steps+="close"$'\n'
}

# Answers the box with a click on Yes or No, or keys.
answer() {
    local id x y w h
    case $1 in
    yes|no)
        [[ $1 == yes ]] && id=$IDYES || id=$IDNO
        read -r _ x y w h _ <<<"$(probe_child box $id)"
        xdotool mousemove $(( x + w / 2 )) $(( y + h / 2 )) click 1 || fail "xdotool cannot click"
        steps+="answer $1"$'\n' ;;
    keys-no) xdotool key Tab key Return || fail "xdotool cannot type"; steps+="key Tab"$'\n'"key Return"$'\n' ;;
    keys-yes) xdotool key Return || fail "xdotool cannot type"; steps+="key Return"$'\n' ;;
    esac
}

# No: the box goes, the program runs on and shows what it showed.
answer_no() {
    local before=$expected
    answer "$1"
    "$wm" find --pid "$prog_pid" --name Exit --gone --wait 5 >/dev/null || fail "$1 did not close the Exit box"
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after $1"
    run_probe main
    [[ $(probe_line main enabled) == 1 ]] || fail "the main window stays disabled after $1"
    compare_with "after_$1" "$before"
}

answer_yes() {
    answer "$1"
    wait_exit 10
    [[ $rc == 0 ]] || fail "the program exited with $rc after $1, expected 0"
    "$wm" find --name "$TITLE" --gone --wait 5 >/dev/null || fail "the main window outlived the program"
}

start() {
    start_xvfb
    start_program
    main=$("$wm" find --pid "$prog_pid" --name "$TITLE" --wait 60) || fail "no window titled '$TITLE' appeared"
    main=${main%%$'\n'*}
    [[ $(prop "$main" net_wm_name) == "UTF8_STRING $TITLE" ]] ||
        fail "the X window is titled '$(prop "$main" net_wm_name)', expected '$TITLE'"
    locate_client
    W0=$W H0=$H
    check_main_window
    [[ $(probe_line main window) == "440 600" ]] || fail "the window starts $(probe_line main window), expected 440 600"
    echo "title bytes (code page 1251): $(probe_line main title)"
    expect_state start
}

case_session() {
    start
    click_wire 1 12 wire_1_seven
    click_wire 8 8 wire_8_three
    click_wire 1 2 wire_1_back_to_two
    click "$(button_point 1)"
    expect_state about
    # Outside any wire: the page goes, the beads stay.
    click 5 40
    expect_state about_then_click
    click "$(button_point 2)"
    expect_state info
    click "$(wire_point 5 13)"
    expect_state info_then_wire_5
    click "$(button_point 0)"
    expect_state zero
    resize 640 480
    click_wire 3 12 wide_wire_3
    resize 300 200
    click_wire 9 14 small_wire_9
    open_exit_box alt+F4
    answer_no no
    click_wire 2 12 wire_2_after_no
    open_exit_box request
    answer_yes yes
}

case_close_first() {
    start
    click_wire 4 12 wire_4_seven
    open_exit_box request
    answer_no no
    open_exit_box alt+F4
    answer_yes yes
}

case_close_keys() {
    start
    click_wire 6 12 wire_6_seven
    open_exit_box alt+F4
    answer_no keys-no
    open_exit_box alt+F4
    answer_yes keys-yes
}

case_page_kept() {
    start
    click "$(button_point 1)"
    expect_state about
    local page=$expected
    "$wm" cover "$main" || fail "cannot cover the window"
    compare_with uncovered "$page"
    open_exit_box request
    answer_no no
    open_exit_box alt+F4
    answer_yes yes
}

case $test_case in
session) case_session ;;
page-kept) case_page_kept ;;
close-first) case_close_first ;;
close-keys) case_close_keys ;;
*) fail "unknown case $test_case" ;;
esac
echo "passed: $test_case"
