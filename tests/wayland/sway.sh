# Shell pieces shared by the tests and the benchmark that run the program
# under a headless sway of their own. Source it; set `out` (a folder for
# logs) and define `fail MESSAGE` first. The caller removes $runtime.
#   wait_for SECONDS COMMAND...           until COMMAND succeeds
#   make_runtime_dir unprivileged|privileged
#                                         an XDG_RUNTIME_DIR of the test's own
#   start_sway_compositor SCALE WxH [HIDE_MS [CONFIG_LINE]]
#                                         sway on a headless output, hiding the
#                                         cursor HIDE_MS after it last moved (0:
#                                         never), with one more line of
#                                         configuration; exports WAYLAND_DISPLAY
#                                         and SWAYSOCK, sets comp_pid

# shellcheck source=../support/wait_for.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

# A runtime directory of the test's own, outside the build tree so that the
# compositor's user can reach it. sway refuses to run as root: as root, it
# runs as nobody, who must own the directory.
as_user=()
make_runtime_dir() {
    runtime=$(mktemp -d /tmp/busolka-wayland.XXXXXX) || fail "cannot make a runtime directory"
    chmod 0700 "$runtime"
    if [[ $(id -u) == 0 && $1 == unprivileged ]]; then
        chown nobody:nogroup "$runtime" || fail "cannot hand $runtime to nobody"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET SWAYSOCK
    export XDG_RUNTIME_DIR=$runtime
}

start_sway_compositor() {
    local scale=$1 size=$2 hide=${3:-0} extra=${4:-}
    make_runtime_dir unprivileged
    cat >"$runtime/sway.cfg" <<EOF
output HEADLESS-1 resolution $size position 0 0 scale $scale
default_border none
default_floating_border none
focus_follows_mouse no
seat * hide_cursor $hide
$extra
exec_always touch $runtime/ready
EOF
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" sway -c "$runtime/sway.cfg" \
        >"$out/sway.log" 2>&1 &
    comp_pid=$!
    wait_for 10 test -e "$runtime/ready" || fail "sway did not start: $(tail -5 "$out/sway.log")"
    local socket
    socket=$(cd "$runtime" && ls wayland-* | grep -v lock | head -n 1)
    export WAYLAND_DISPLAY=$socket SWAYSOCK
    SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock)
}
