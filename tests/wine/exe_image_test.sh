#!/bin/bash
# busolka.exe must run from where it lies on any Windows: a GUI-subsystem
# program importing only DLLs that Windows ships (the C and C++ runtimes
# linked in), and with no resources.
#
#   exe_image_test.sh OBJDUMP EXE
set -u
objdump=${1:?objdump} exe=${2:?exe}

fail() { echo "FAIL: $exe: $*" >&2; exit 1; }

headers=$("$objdump" -p "$exe") || fail "$objdump -p cannot read it"
sections=$("$objdump" -h "$exe") || fail "$objdump -h cannot read it"

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | LC_ALL=C sort | xargs)
[[ $imports == "GDI32.dll KERNEL32.dll USER32.dll msvcrt.dll" ]] ||
    fail "imports '$imports', expected only GDI32.dll KERNEL32.dll USER32.dll msvcrt.dll"

subsystem=$(sed -n 's/^Subsystem[[:space:]]*//p' <<<"$headers")
[[ $subsystem == *"(Windows GUI)" ]] || fail "its subsystem is '$subsystem', expected Windows GUI"

! grep -qE '^ *[0-9]+ \.rsrc ' <<<"$sections" || fail "it has a resource section (.rsrc)"
resources=$(grep -E '^Entry 2 .*Resource Directory' <<<"$headers" | awk '{print $4}')
[[ $resources =~ ^0+$ ]] || fail "its resource directory is not empty (size $resources)"

echo "passed: imports $imports; subsystem $subsystem; no resources"
