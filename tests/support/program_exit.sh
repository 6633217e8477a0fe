# Shell pieces shared by the tests that run the real program in the
# background. Source it; `prog_pid` holds the program's pid and `fail
# MESSAGE` ends the test.
#   program_ended      whether the program has ended (a zombie, or gone)
#   wait_exit SECONDS  waits at most SECONDS (whole) for the program to end
#                      and sets rc; a program still running is killed and
#                      reported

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
