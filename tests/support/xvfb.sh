# Shell pieces shared by the tests that run programs on an X server of their
# own. Source it; set `out` (the test's folder) first.
#   fail MESSAGE         report, with the program's log, and end the test
#   start_xvfb [ARG...]  start Xvfb on a free display (SCREEN, default
#                        1024x768) and export DISPLAY; sets xvfb_pid

fail() {
    echo "FAIL: $*" >&2
    if [[ -s $out/program.log ]]; then sed 's/^/  program: /' "$out/program.log" >&2; fi
    exit 1
}

start_xvfb() {
    # Xvfb writes the display it found free once it accepts connections.
    Xvfb -displayfd 3 -screen 0 "${SCREEN:-1024x768}x24" -nolisten tcp -noreset "$@" 3>"$out/display" 2>"$out/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [[ -s $out/display ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
        sleep 0.025
    done
    [[ -s $out/display ]] || fail "Xvfb gave no display within 5 s"
    DISPLAY=:$(head -n 1 "$out/display")
    export DISPLAY
}
