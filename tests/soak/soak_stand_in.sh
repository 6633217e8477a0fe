#!/bin/bash
# Stands in for the program in the tests of scripts/soak.sh: answers each
# hold of the headless script with counts, as the program does (for as
# long as it runs, the script's first hold over and over), and leaks
# what SOAK_STAND_IN_LEAKS names after each one (none, windows, resident,
# descriptors), or stops 5.5 s in (stops).
leaks=${SOAK_STAND_IN_LEAKS:-none}
start=${EPOCHREALTIME/./}
windows=4 ballast=
file=$(sed -n 's/^hold //p' "$BUSOLKA_SCRIPT" | head -n 1)
while :; do
    echo "windows $windows dcs 0 pens 3 brushes 9 bitmaps 0" >"$file"
    while [[ -e $file ]]; do sleep 0.02; done
    case $leaks in
    windows) windows=$((windows + 1)) ;;
    resident) ballast+=$(head -c 1048576 /dev/zero | tr '\0' x) ;;
    descriptors) exec {fd}</dev/null ;;
    stops) (( ${EPOCHREALTIME/./} - start > 5500000 )) && exit 0 ;;
    esac
    sleep 0.3
done
