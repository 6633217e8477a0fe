# Shell pieces shared by the tests that run the real program in the
# background. Source it; `prog_pid` holds the program's pid and `fail
# MESSAGE` ends the test.
#   program_ended      whether the program has ended (a zombie, or gone)
#   wait_exit SECONDS  waits at most SECONDS (whole) for the program to end
#                      and sets rc; a program still running is killed and
#                      reported
#   expect_display_lost PID WHAT MESSAGE
#                      kills the display server PID (WHAT names it): the
#                      program must exit 1 within a second, printing MESSAGE

program_ended() {
    local state=
    read -r _ _ state _ 2>/dev/null <"/proc/$prog_pid/stat" || return 0
    [[ $state == Z ]]
}

wait_exit() {
    local tries=$(( ${1%.*} * 100 + 1 ))
    for _ in $(seq "$tries"); do
        program_ended && break
        sleep 0.01
    done
    if ! program_ended; then
        kill -KILL "$prog_pid"
        wait "$prog_pid" 2>/dev/null
        prog_pid=
        fail "the program was still running $1 s later"
    fi
    wait "$prog_pid"
    rc=$?
    prog_pid=
}

expect_display_lost() {
    local pid=$1 what=$2 message=$3 started=$EPOCHREALTIME
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    wait_exit 1
    local ms=$(( (${EPOCHREALTIME//[.,]/} - ${started//[.,]/}) / 1000 ))
    [[ $rc == 1 ]] || fail "the program exited with $rc when $what went, expected 1"
    (( ms <= 1000 )) || fail "the program took $ms ms to notice that $what went"
    grep -q "$message" "$out/program.log" || fail "the program did not say that $what went"
    echo "the program ended $ms ms after $what"
}
