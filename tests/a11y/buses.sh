# Shell pieces shared by the accessibility tests and the benchmark of what
# the bus costs. Source it; set `out` (a folder for logs) and define
# `fail MESSAGE` first.
#   start_session_bus DIR   a session bus with its socket in DIR that starts
#                           nothing on demand (what it offers is what the
#                           caller started); exports DBUS_SESSION_BUS_ADDRESS,
#                           sets bus_pid
#   start_a11y_bus          the accessibility bus on it, as a desktop session
#                           starts it, in $XDG_RUNTIME_DIR/at-spi; its registry
#                           starts with the first client; sets launcher_pid
# Ending the launcher ends its bus, and the registry with it.

readonly A11Y_LAUNCHER=/usr/libexec/at-spi-bus-launcher

# shellcheck source=../support/wait_for.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait_for.sh"

start_session_bus() {
    local dir=$1
    cat >"$dir/session.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/session-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$dir/session.conf" --nofork --nopidfile >>"$out/dbus.log" 2>&1 &
    bus_pid=$!
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/session-bus
    wait_for 5 test -S "$dir/session-bus" || fail "the session bus did not start: $(cat "$out/dbus.log")"
}

a11y_bus_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

# Its settings stay in memory: this bus has no dconf service to start.
start_a11y_bus() {
    GSETTINGS_BACKEND=memory "$A11Y_LAUNCHER" --launch-immediately >>"$out/launcher.log" 2>&1 &
    launcher_pid=$!
    wait_for 10 a11y_bus_answers || fail "the accessibility bus did not start: $(cat "$out/launcher.log")"
}
