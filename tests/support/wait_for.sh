# Waiting on a condition, for the shell tests and benchmarks. Source it.
#   wait_for SECONDS COMMAND...   until COMMAND succeeds; false if it never did

wait_for() {
    local tries=$(( $1 * 50 ))
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.02
    done
    return 1
}
