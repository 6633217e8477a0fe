#!/bin/bash
# scripts/soak.sh against a stand-in that leaks one thing: the soak must
# fail and name it, and pass the stand-in that leaks nothing.
#
#   soak_rule_test.sh OUT LEAKS EXPECTED   (EXPECTED: pass, or what stderr must say)
set -u
out=$1 leaks=$2 expected=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out"
SOAK_STAND_IN_LEAKS=$leaks BUSOLKA_SOAK_PROGRAM="$here/soak_stand_in.sh" BUSOLKA_SOAK_DIR="$out/soak" \
    "$here/../../scripts/soak.sh" 6 >"$out/stdout" 2>"$out/stderr"
status=$?
cat "$out/stdout"
if [[ $expected == pass ]]; then
    [[ $status -eq 0 ]] || { echo "FAIL: the soak failed on a stand-in that leaks nothing:"; cat "$out/stderr"; exit 1; }
else
    [[ $status -ne 0 ]] || { echo "FAIL: the soak passed a stand-in that leaks $leaks"; exit 1; }
    grep -qF -- "$expected" "$out/stderr" "$out/stdout" ||
        { echo "FAIL: no '$expected' in what the soak said:"; cat "$out/stderr"; exit 1; }
fi
