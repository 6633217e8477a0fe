#!/bin/bash
# Runs the program under a scaled compositor of its own: a virtual KWin,
# which gives its scale through the fractional-scale protocol (and rounded
# up through wl_output), or weston's desktop shell, which places windows at
# their own size and gives a whole scale through wl_output. The program must
# draw at the whole scale of the rule, into a buffer of exactly the display
# pixels that its surface covers. Its present log says what each commit
# was; one must be EXPECTED ("surface WxH scale N buffer WxH geometry WxH").
#
#   scale_test.sh --program P --out DIR --compositor kwin|weston --scale S
#                 --output WxH --expect EXPECTED
# The output's size is in the compositor's logical pixels.
set -u

program="" out="" compositor="" scale="" output="" expected=""
while [[ $# -gt 0 ]]; do
    case $1 in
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
    command -v weston >/dev/null || { echo "skipped: no weston here"; exit 77; }
    make_runtime_dir privileged
    weston --backend=headless-backend.so --use-pixman --width="${output%x*}" --height="${output#*x}" \
        --scale="$scale" --shell=desktop-shell.so --socket=busolka-test --no-config >"$out/weston.log" 2>&1 &
    comp_pid=$!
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
echo "wayland: $compositor@${scale}x $expected"
