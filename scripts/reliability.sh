#!/usr/bin/env bash
# The reliability runs: the fuzzer on the real program in-process, the whole
# test suite under AddressSanitizer and UndefinedBehaviorSanitizer, a session
# of the real program under valgrind, and the fault tests. Prints one line of
# figures for each and exits non-zero if any of them failed.
#
#   scripts/reliability.sh [FUZZ_SECONDS]      (default 60)
#
# BUSOLKA_FUZZ_FLAGS adds libFuzzer options (for example -fork=4).
# BUSOLKA_SANITIZE_RESULTS=reuse reads the results of the sanitizer suite's
# last run (scripts/test.sh runs it just before) instead of running it again.
# The build folders are build-fuzz (clang), build-sanitize and build, as
# scripts/test.sh makes them; BUSOLKA_FUZZ_BUILD, BUSOLKA_SANITIZE_BUILD and
# BUSOLKA_BUILD name others. Logs, the fuzz corpus and any crash inputs go to
# BUSOLKA_RELIABILITY_DIR (default build-reliability), a folder per fuzz
# target; each crash of the program's target gets its headless script
# beside it (CRASH.script).
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${1:-60}
fuzz_build=${BUSOLKA_FUZZ_BUILD:-build-fuzz}
sanitize_build=${BUSOLKA_SANITIZE_BUILD:-build-sanitize}
main_build=${BUSOLKA_BUILD:-build}
work=${BUSOLKA_RELIABILITY_DIR:-build-reliability}
jobs=$(nproc)
root=$(pwd)
rm -rf "$work" && mkdir -p "$work"
work=$(cd "$work" && pwd)
failed=()
figures=()

step() { printf '\n== %s\n' "$*"; }

# --- The fuzzer ---------------------------------------------------------------

# One target for SECONDS from the seeds in SEEDS, one folder or several
# separated by blanks (a copy: the committed seeds stay as they are), with
# any further arguments as libFuzzer options; adds a line of figures named
# LABEL.
fuzz_target() {
    local target=$1 seeds=$2 seconds=$3 label=$4
    shift 4
    local options=("$@")
    local dir=$work/$target folder
    mkdir -p "$dir/corpus" "$dir/crashes"
    for folder in $seeds; do
        [[ -d $folder ]] && cp "$folder"/* "$dir/corpus/"
    done
    local nseeds
    nseeds=$(find "$dir/corpus" -type f | wc -l)
    local status=0
    # Leaks are looked for once, at the end of the run, and by valgrind: the
    # check after each input would take most of the time.
    # shellcheck disable=SC2086
    BUSOLKA_FUZZ_SCRIPT= "$fuzz_build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -max_len=1024 -detect_leaks=0 \
        -print_final_stats=1 -artifact_prefix="$dir/crashes/" "${options[@]}" ${BUSOLKA_FUZZ_FLAGS:-} "$dir/corpus" \
        >"$dir/fuzz.log" 2>&1 || status=$?
    local edges runs secs cov ft inputs bytes crashes rate
    edges=$(sed -n 's/^INFO: Loaded 1 modules *(\([0-9]*\) inline 8-bit counters.*/\1/p' "$dir/fuzz.log" | head -n 1)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log" | tail -n 1)
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$dir/fuzz.log" | tail -n 1)
    read -r cov ft < <(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) .*/\1 \2/p' "$dir/fuzz.log" | tail -n 1) || true
    inputs=$(find "$dir/corpus" -type f | wc -l)
    bytes=$(du -sb "$dir/corpus" | cut -f1)
    crashes=$(find "$dir/crashes" -type f ! -name '*.script' | wc -l)
    rate=$(( ${runs:-0} / (${secs:-0} > 0 ? ${secs:-1} : 1) ))
    figures+=("$label: ${runs:-0} executions in ${secs:-?} s ($rate a second), corpus ${inputs} inputs (${bytes} bytes, ${nseeds} seeds), coverage ${cov:-?} of ${edges:-?} edges and ${ft:-?} features, ${crashes} crashes")
    if [[ $status -ne 0 || $crashes -ne 0 ]]; then
        grep -m 20 -E '_fuzz:|ERROR|runtime error|SUMMARY' "$dir/fuzz.log" >&2 || true
        # The program's target writes each crash's steps as a headless script.
        if [[ $target == busolka_fuzz ]]; then
            local crash
            for crash in "$dir"/crashes/*; do
                [[ $crash == *.script ]] && continue
                BUSOLKA_FUZZ_SCRIPT="$crash.script" "$fuzz_build/fuzz/$target" "$crash" >/dev/null 2>&1 || true
            done
        fi
        echo "$target stopped with status $status; inputs (and the program's scripts) in $dir/crashes, log in $dir/fuzz.log" >&2
        failed+=("$label")
    fi
}

# The minute is shared: three eighths of it for the program, an eighth each
# for a window's retained drawing against drawing at once, the stroke
# lettering and the x11, wayland and browser backends' event decoding.
run_fuzzer() {
    step "fuzz targets (clang, libFuzzer, ASan, UBSan) for $fuzz_seconds s"
    CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -DBUSOLKA_FUZZ=ON -DBUSOLKA_WINDOWS=OFF -DBUSOLKA_BENCH=OFF \
        -DBUILD_TESTING=OFF >"$work/fuzz-configure.log"
    local targets=(busolka_fuzz window_paint_fuzz stroke_text_fuzz web_events_fuzz) known t
    known=$(cmake --build "$fuzz_build" --target help)
    for t in x11_events_fuzz wayland_events_fuzz; do
        grep -qx "\.\.\. $t" <<<"$known" && targets+=("$t")
    done
    cmake --build "$fuzz_build" -j"$jobs" --target "${targets[@]}" >"$work/fuzz-build.log"
    local share=$((fuzz_seconds / 8 > 0 ? fuzz_seconds / 8 : 1))
    # The written seeds; a run of ten minutes or more also what the long
    # campaign kept, minimized, which takes most of a minute just to replay.
    local seeds=fuzz/corpus
    (( fuzz_seconds >= 600 )) && seeds+=" fuzz/campaign_corpus"
    # Each input of the program reaches most of its counters, and libFuzzer
    # looks each one up in its list of rare features, which by default holds
    # every feature seen fewer than 255 times: a third of the first seconds.
    # At 16 the target ran a tenth more inputs in the same time, to the same
    # coverage.
    fuzz_target busolka_fuzz "$seeds" $((fuzz_seconds - 5 * share)) fuzzer -entropic_feature_frequency_threshold=16
    fuzz_target window_paint_fuzz fuzz/window_paint_corpus "$share" "fuzzer window_paint"
    fuzz_target stroke_text_fuzz fuzz/stroke_corpus "$share" "fuzzer stroke_text"
    local target name
    for target in x11_events_fuzz wayland_events_fuzz web_events_fuzz; do
        [[ " ${targets[*]} " == *" $target "* ]] || continue
        name=${target%_events_fuzz}
        fuzz_target "$target" "fuzz/${name}_corpus" "$share" "fuzzer ${name}_events"
    done
}

# --- The test suite under the sanitizers --------------------------------------

# Sanitizer reports of the tests themselves and of the programs they ran.
count_reports() {
    local pattern='ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer'
    { cat "$1/Testing/Temporary/LastTest.log"; find "$1/tests" \( -name '*.err' -o -name '*.log' \) -print0 | xargs -0r cat; } |
        grep -cE "$pattern" || true
}

run_sanitizers() {
    local results=$sanitize_build/Testing/Temporary/LastTest.log status=0
    if [[ ${BUSOLKA_SANITIZE_RESULTS:-} == reuse && -f $results ]]; then
        step "the test suite under AddressSanitizer and UndefinedBehaviorSanitizer: the results of its last run"
    else
        step "the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
        cmake -S . -B "$sanitize_build" -DBUSOLKA_SANITIZE=ON -DBUSOLKA_WINDOWS=OFF >"$work/sanitize-configure.log"
        cmake --build "$sanitize_build" -j"$jobs" >"$work/sanitize-build.log"
        ctest --test-dir "$sanitize_build" --output-on-failure -j"$jobs" >"$work/sanitize.log" 2>&1 || status=$?
    fi
    local total passed others reports
    total=$(grep -cE '^[0-9]+/[0-9]+ Test: ' "$results" || true)
    passed=$(grep -c '^Test Passed\.' "$results" || true)
    others=$((total - passed))
    reports=$(count_reports "$sanitize_build")
    figures+=("sanitizers: $total tests, $passed passed, $others failed or skipped; $reports sanitizer reports")
    if [[ $status -ne 0 || $others -ne 0 || $reports -ne 0 || $total -eq 0 ]]; then
        grep -B 2 -A 20 '^Test Failed' "$results" | tail -n 60 >&2 || true
        failed+=(sanitizers)
    fi
}

# --- valgrind -----------------------------------------------------------------

build_main() {
    cmake -S . -B "$main_build" >"$work/main-configure.log"
    local targets=(busolka e2e_tests faults_tests) known t
    known=$(cmake --build "$main_build" --target help)
    for t in x11_grab x11_wm x11_player; do
        grep -qx "\.\.\. $t" <<<"$known" && targets+=("$t")
    done
    cmake --build "$main_build" -j"$jobs" --target "${targets[@]}" >"$work/main-build.log"
}

run_valgrind() {
    step "a session of the real program under valgrind"
    local script=tests/faults/valgrind_session.script dir=$work/valgrind program
    program=$(cd "$main_build" && pwd)/busolka
    mkdir -p "$dir"
    local status=0
    (cd "$dir" && BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT="$root/$script" \
        valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite \
        "$program") >"$work/valgrind.log" 2>&1 || status=$?
    local errors lost blocks reachable commands
    errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9,]*\) errors.*/\1/p' "$work/valgrind.log" | tail -n 1)
    read -r lost blocks < <(sed -n 's/.*definitely lost: \([0-9,]*\) bytes in \([0-9,]*\) blocks.*/\1 \2/p' "$work/valgrind.log") || true
    reachable=$(sed -n 's/.*still reachable: \([0-9,]* bytes in [0-9,]* blocks\).*/\1/p' "$work/valgrind.log")
    commands=$(grep -cvE '^[[:space:]]*(#|$)' "$script")
    figures+=("valgrind: ${errors:-?} errors, ${lost:-0} bytes definitely lost in ${blocks:-0} blocks, ${reachable:-0 bytes} still reachable; a session of $commands commands, exit $status")
    if [[ $status -ne 0 || ${errors:-1} != 0 || ${lost:-0} != 0 ]]; then
        tail -n 40 "$work/valgrind.log" >&2
        failed+=(valgrind)
    fi
}

# --- The fault tests ----------------------------------------------------------

run_faults() {
    step "the fault tests"
    # Those labelled faults, and the tests of other programs that the build
    # lists as fault tests (tests/faults/CMakeLists.txt); a listed test the
    # build does not have fails the step, so a rename cannot drop one.
    local list=$main_build/tests/faults/fault_tests.txt known name which='' missing=()
    if [[ ! -f $list ]]; then
        echo "no $list: $main_build was configured without the tests" >&2
        figures+=("faults: no list of fault tests in $main_build")
        failed+=(faults)
        return
    fi
    known=$(ctest --test-dir "$main_build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
    local names
    names=$( { ctest --test-dir "$main_build" -N -L faults | sed -n 's/^ *Test *#[0-9]*: //p'; cat "$list"; } | sort -u)
    while read -r name; do
        [[ -z $name ]] && continue
        grep -qxF "$name" <<<"$known" || missing+=("$name")
        which+="${which:+|}$(sed 's/[][\.^$*+?(){}|]/\\&/g' <<<"$name")"
    done <<<"$names"
    local status=0
    if [[ ${#missing[@]} -gt 0 ]]; then
        echo "fault tests listed but not in $main_build: ${missing[*]}" >>"$work/faults.log"
        status=1
    fi
    ctest --test-dir "$main_build" --output-on-failure -j"$jobs" -R "^($which)\$" >>"$work/faults.log" 2>&1 || status=$?
    local total bad skipped names
    read -r bad total < <(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$work/faults.log") || true
    skipped=$(grep -c '\*\*\*Skipped' "$work/faults.log" || true)
    names=$(grep -oE 'Test +#[0-9]+: [^ ]+' "$work/faults.log" | awk '{print $3}' | sort | paste -sd ' ')
    figures+=("faults: ${total:-0} tests, $((${total:-0} - ${bad:-0} - skipped)) passed, ${bad:-?} failed, $skipped skipped: $names${missing[*]:+; listed but not in the build: ${missing[*]}}")
    if [[ $status -ne 0 || -z ${total:-} ]]; then
        tail -n 30 "$work/faults.log" >&2
        failed+=(faults)
    fi
}

# A minute of the soak by default; BUSOLKA_SOAK_SECONDS for a longer one.
run_soak() {
    local seconds=${BUSOLKA_SOAK_SECONDS:-60} backend line status
    local -A soak_pid=()
    step "the soak, headless and on X11 at once, for $seconds s"
    # The X11 soak's player is not among the targets above.
    if grep -qx '\.\.\. x11_soak_player' <<<"$(cmake --build "$main_build" --target help)"; then
        cmake --build "$main_build" --target x11_soak_player >"$work/soak-build.log"
    fi
    for backend in headless x11; do
        BUSOLKA_BUILD="$main_build" BUSOLKA_SOAK_BACKEND=$backend BUSOLKA_SOAK_DIR="$work/soak-$backend" \
            nice scripts/soak.sh "$seconds" >"$work/soak-$backend.log" 2>&1 &
        soak_pid[$backend]=$!
    done
    for backend in headless x11; do
        status=0
        wait "${soak_pid[$backend]}" || status=$?
        if [[ $status -eq 0 ]]; then
            line=$(grep '^soak ' "$work/soak-$backend.log" | tail -n 1)
            figures+=("${line:-soak $backend: no figures}")
        else
            tail -n 20 "$work/soak-$backend.log" >&2
            figures+=("soak $backend: failed, see $work/soak-$backend.log")
            failed+=("soak-$backend")
        fi
    done
}

run_fuzzer
run_sanitizers
build_main
run_valgrind
run_faults
run_soak

step "reliability figures (logs in $work)"
printf '%s\n' "${figures[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
