#!/bin/bash
# busolka.exe must run from where it lies on any Windows: a GUI-subsystem
# program importing only DLLs that Windows ships (the C and C++ runtimes
# linked in). Its resources are its icon and its version, and nothing else:
# above all no manifest, which would change how it looks and scales.
#
#   exe_image_test.sh OBJDUMP WINDRES EXE VERSION
set -u
objdump=${1:?objdump} windres=${2:?windres} exe=${3:?exe} version=${4:?version}

fail() { echo "FAIL: $exe: $*" >&2; exit 1; }

headers=$("$objdump" -p "$exe") || fail "$objdump -p cannot read it"
resources=$("$windres" -i "$exe" -O rc) || fail "$windres cannot read its resources"

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | LC_ALL=C sort | xargs)
[[ $imports == "GDI32.dll KERNEL32.dll USER32.dll msvcrt.dll" ]] ||
    fail "imports '$imports', expected only GDI32.dll KERNEL32.dll USER32.dll msvcrt.dll"

subsystem=$(sed -n 's/^Subsystem[[:space:]]*//p' <<<"$headers")
[[ $subsystem == *"(Windows GUI)" ]] || fail "its subsystem is '$subsystem', expected Windows GUI"

# The first level of the resource tree: RT_ICON, RT_GROUP_ICON, RT_VERSION.
types=$(sed -n 's/^[0-9a-f]\{3\}   Entry: ID: 0x0000\(..\),.*/\1/p' <<<"$headers" | sort -u | xargs)
[[ $types == "03 0e 10" ]] || fail "resource types '$types', expected 03 0e 10 (icon, group icon, version)"

# One icon group of four 32-bit images: 16, 32, 48 and 256 (written 0).
group=$(grep -E '^ *"\\[0-9]{3}\\[0-9]{3}\\000\\000", 1, 32,' <<<"$resources" | sed -E 's/^ *"\\([0-9]{3}).*/\1/' | xargs)
[[ $(grep -c 'RT_GROUP_ICON' <<<"$resources") == 1 && $group == "020 040 060 000" ]] ||
    fail "icon group sizes (octal) '$group', expected 020 040 060 000 in one group"

dotted=${version//./, }
for line in "FILEVERSION $dotted, 0" "PRODUCTVERSION $dotted, 0" "VALUE \"ProductVersion\", \"$version\"" \
    "VALUE \"FileVersion\", \"$version\"" 'VALUE "ProductName", L"' 'VALUE "FileDescription", L"'; do
    grep -qF "$line" <<<"$resources" || fail "its version resource lacks '$line'"
done

echo "passed: imports $imports; subsystem $subsystem; resources: icon group 16/32/48/256 and version $version"
