#!/bin/bash
# Runs the program under a scaled compositor of its own: a virtual KWin,
# which gives its scale through the fractional-scale protocol (and rounded
# up through wl_output), or weston's desktop shell, which places windows at
# their own size and gives a whole scale through wl_output. The program must
# draw at the whole scale of the rule, into a buffer of exactly the display
# pixels that its surface covers. Its present log says what each commit
# was; one must be EXPECTED ("surface WxH scale N buffer WxH geometry WxH").
# Under weston, whose screenshots a test can take, the client area must also
# show on the screen as the headless picture, pixel for pixel, enlarged by
# the whole scale.
#
#   scale_test.sh --program P --picture WL_PICTURE --out DIR --compositor kwin|weston
#                 --scale S --output WxH --expect EXPECTED
# The output's size is in the compositor's logical pixels.
set -u

program="" picture="" out="" compositor="" scale="" output="" expected=""
while [[ $# -gt 0 ]]; do
    case $1 in
    --picture) picture=$2; shift 2 ;;
    --compositor) compositor=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --output) output=$2; shift 2 ;;
    --expect) expected=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
rm -rf "$out" && mkdir -p "$out" || exit 2

comp_pid="" prog_pid="" runtime="" kwin_dir=""
cleanup() {
    [[ -n $prog_pid ]] && kill -KILL "$prog_pid" 2>/dev/null
    [[ -n $comp_pid ]] && kill -TERM "$comp_pid" 2>/dev/null
    wait 2>/dev/null
    [[ -n $runtime ]] && rm -rf "$runtime"
    [[ -n $kwin_dir ]] && rm -rf "$kwin_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    [[ -s $out/present.log ]] && sed 's/^/  present: /' "$out/present.log" >&2
    [[ -s $out/program.log ]] && sed 's/^/  program: /' "$out/program.log" >&2
    exit 1
}

# shellcheck source=sway.sh
source "$(dirname "$0")/sway.sh"

start_kwin() {
    local kwin
    kwin=$(command -v kwin_wayland) || { echo "skipped: no kwin_wayland here"; exit 77; }
    # Its file capabilities keep it from starting in a container; a copy has
    # none, and KWin runs only under its own name.
    kwin_dir=$(mktemp -d /tmp/busolka-kwin.XXXXXX) || fail "cannot make a folder for KWin"
    cp "$kwin" "$kwin_dir/kwin_wayland" || fail "cannot copy $kwin"
    make_runtime_dir privileged
    XDG_CONFIG_HOME=$runtime/config XDG_CACHE_HOME=$runtime/cache \
        "$kwin_dir/kwin_wayland" --virtual --scale "$scale" --width "${output%x*}" --height "${output#*x}" \
        --socket busolka-test --no-lockscreen >"$out/kwin.log" 2>&1 &
    comp_pid=$!
}

start_weston() {
    for tool in weston weston-screenshooter; do
        command -v $tool >/dev/null || { echo "skipped: no $tool here"; exit 77; }
    done
    make_runtime_dir privileged
    # --debug lets weston-screenshooter take its shots.
    weston --backend=headless-backend.so --use-pixman --width="${output%x*}" --height="${output#*x}" \
        --scale="$scale" --shell=desktop-shell.so --socket=busolka-test --no-config --debug \
        >"$out/weston.log" 2>&1 &
    comp_pid=$!
}

# The headless picture of the client area, at the size of the expected
# commit, must lie somewhere in weston's screenshot, enlarged by the scale.
shown_as_headless() {
    local client whole=$1
    client=${expected#surface }
    client=${client%% *}
    # Our frame is there where weston draws none: 8 on each side, 31 above.
    local w=$(( ${client%x*} - 16 )) h=$(( ${client#*x} - 39 ))
    printf 'resize %s %s\nshot %s\nquit 0\n' "$w" "$h" "$out/expected.png" >"$out/headless.script"
    BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=$out/headless.script timeout 20 "$program" >"$out/headless.log" 2>&1 ||
        fail "the headless run failed: $(cat "$out/headless.log")"
    (( whole == 1 )) || fail "the screenshot check knows scale 1 only"
    local dir=$out/screenshooter
    for _ in $(seq 50); do
        rm -rf "$dir" && mkdir -p "$dir"
        (cd "$dir" && weston-screenshooter >>"$out/screenshooter.log" 2>&1) && mv "$dir"/*.png "$out/shot.png" &&
            "$picture" find "$out/shot.png" "$out/expected.png" >/dev/null && return 0
        sleep 0.1
    done
    fail "the screen does not show the headless picture $out/expected.png at scale $whole: see $out/shot.png"
}

case $compositor in
kwin) start_kwin ;;
weston) start_weston ;;
*) fail "unknown compositor '$compositor'" ;;
esac
wait_for 20 test -e "$runtime/busolka-test" || fail "$compositor did not start: $(tail -5 "$out/$compositor.log")"
export WAYLAND_DISPLAY=busolka-test

env -u BUSOLKA_BACKEND -u BUSOLKA_SCRIPT -u BUSOLKA_SCALE -u DISPLAY BUSOLKA_PRESENT_LOG="$out/present.log" \
    "$program" >"$out/program.log" 2>&1 &
prog_pid=$!

wait_for 10 grep -q "$expected" "$out/present.log" || fail "no commit of '$expected'"
# Every commit, before and after: the scale expected, and a buffer of the
# display pixels that its units cover, rounded halfway up as toplevels are.
whole=${expected#* scale }
whole=${whole%% *}
awk -v scale="$scale" -v whole="$whole" '{
    for (i = 1; i < NF; ++i) f[$i] = $(i + 1)
    split(f["buffer"], b, "x"); split(f["geometry"], g, "x")
    if (f["scale"] != whole || b[1] != int(g[1] * scale + 0.5) || b[2] != int(g[2] * scale + 0.5)) { print; bad = 1 }
} END { exit bad }' "$out/present.log" >"$out/bad.log" ||
    fail "a commit not at $whole with every display pixel: $(cat "$out/bad.log")"
[[ $compositor == weston ]] && shown_as_headless "$whole"
echo "wayland: $compositor@${scale}x $expected"
