# Shell pieces shared by the tests that run Windows programs under Wine.
# Source it once the test's folder `out` exists. It checks WINEPREFIX (ctest
# makes one prefix per run, whose wine server is the test's alone), quiets
# Wine, and on exit runs `end_programs` if the test defines it, then ends the
# wine server and the Xvfb that start_xvfb (../support/xvfb.sh) started.
#   wine_idle   waits for the server to go idle: a server still finishing the
#               prefix keeps a desktop process on no display, and windows
#               would go there
[[ -n ${WINEPREFIX-} ]] || { echo "FAIL: set WINEPREFIX (ctest sets it to <build>/wine-prefix)" >&2; exit 2; }
# No Mono or Gecko installer.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=''
# Wine's processes go with the server; Xvfb removes its lock and socket
# when asked to stop.
wine_session_end() {
    [[ $(type -t end_programs) == function ]] && end_programs
    wineserver -k 2>/dev/null
    [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
trap wine_session_end EXIT
trap 'exit 130' INT TERM HUP

# shellcheck source=../support/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

wine_idle() {
    timeout 30 wineserver -w || fail "the wine server of $WINEPREFIX did not go idle within 30 s"
}
