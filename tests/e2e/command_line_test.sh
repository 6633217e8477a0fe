#!/bin/bash
# The command line of the program built on our layer: --help and --version
# print and exit 0 before any backend is chosen, so with no display and even
# a bad BUSOLKA_BACKEND; any other argument is ignored.
#
#   command_line_test.sh BUSOLKA VERSION BACKENDS WORK_DIR
set -u
busolka=$1 version=$2 backends=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

usage_words=("Usage: busolka" "The display backend: $backends." BUSOLKA_SCRIPT BUSOLKA_SCALE DISPLAY "man busolka")
# arguments | environment | what stdout must hold
cases=(
    "--help | | usage"
    "--version | | busolka $version"
    "--help | BUSOLKA_BACKEND=nonesuch | usage"
    "--version | BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=/nonexistent | busolka $version"
    # The first info option wins, wherever it stands.
    "--version --help | | busolka $version"
    "-x --help --version | | usage"
)
for row in "${cases[@]}"; do
    IFS='|' read -r args env want <<<"$row"
    read -ra args <<<"$args" && read -ra env <<<"$env"
    want=$(xargs <<<"$want")
    env -u DISPLAY "${env[@]}" "$busolka" "${args[@]}" > out.txt 2> err.txt
    code=$?
    [[ $code == 0 ]] || fail "${args[*]}: exit $code"
    [[ ! -s err.txt ]] || fail "${args[*]}: wrote to stderr: $(cat err.txt)"
    if [[ $want == usage ]]; then
        for word in "${usage_words[@]}"; do
            grep -qF -- "$word" out.txt || fail "${args[*]}: the usage lacks '$word': $(cat out.txt)"
        done
    else
        [[ $(cat out.txt) == "$want" ]] || fail "${args[*]}: printed '$(cat out.txt)', expected '$want'"
    fi
done

# Other arguments reach the program, which ignores them and runs as usual.
printf 'shot ignored.png\nquit 7\n' > session.script
env -u DISPLAY BUSOLKA_BACKEND=headless BUSOLKA_SCRIPT=session.script "$busolka" -v --frobnicate help > out.txt 2>&1
code=$?
[[ $code == 7 ]] || fail "with other arguments: exit $code, expected 7: $(cat out.txt)"
[[ -s ignored.png ]] || fail "with other arguments: no picture"

[[ $failures == 0 ]] || exit 1
echo "passed: ${#cases[@]} info cases and ignored arguments"
