# Shell pieces shared by the tests that run the program under a headless
# weston of their own, with the input module of ours. Source it after
# sway.sh; set `out`, `weston_module` (the module's path, or empty),
# OUTPUT_W and OUTPUT_H, and define `fail MESSAGE` and `skip_without TOOL...`
# first. The caller removes $runtime.
#   start_weston kiosk|desktop     weston on a headless output in a runtime
#                                  directory of its own; exports
#                                  WAYLAND_DISPLAY, sets comp_pid, opens fd 4
#   weston_input LINE              plays an input line (see weston_input.c)
#   shot_weston FILE.png           the whole output

# start_weston kiosk|desktop: kiosk-shell shows every window full screen;
# the desktop shell places them as a desktop does, and we draw the frames.
start_weston() {
    local shell=$1
    skip_without weston weston-screenshooter
    [[ -n $weston_module ]] || { echo "skipped: the input module was not built (libweston-10-dev)"; exit 77; }
    make_runtime_dir privileged
    mkfifo "$runtime/input"
    local config=(--no-config)
    if [[ $shell == desktop ]]; then
        # A plain background, no panel, nothing animated, and a cursor theme
        # whose arrow is one clear pixel: the shell's client sets it, and the
        # shots would show it over the windows (the program sets none).
        mkdir -p "$runtime/icons/clear/cursors"
        printf 'Xcur\x10\0\0\0\0\0\x01\0\x01\0\0\0\x02\0\xfd\xff\x18\0\0\0\x1c\0\0\0%b%b' \
            '\x24\0\0\0\x02\0\xfd\xff\x18\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\0\0' '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' \
            >"$runtime/icons/clear/cursors/left_ptr"
        export XCURSOR_PATH=$runtime/icons
        printf '%s\n' '[shell]' panel-position=none background-color=0xff204060 locking=false animation=none \
            close-animation=none startup-animation=none focus-animation=none cursor-theme=clear cursor-size=24 \
            >"$runtime/weston.ini"
        config=(--config="$runtime/weston.ini")
    fi
    WL_TEST_FIFO=$runtime/input weston --backend=headless-backend.so --use-pixman --width=$OUTPUT_W \
        --height=$OUTPUT_H --shell=$shell-shell.so --socket=busolka-test "${config[@]}" --debug \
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
