#!/usr/bin/env python3
"""The Windows installer's Russian texts as makensis compiles them.

NSIS's Russian tables put the bare name into every sentence ("Запустить
Бусолька"). Every table string that names the program must be overridden, and
in each text the name must stand after a form of "программа" («Бусолька») or
be declined («Бусольку»). The window's captions must have no stray spaces.

    installer_texts_test.py WINDOWS_BUILD_DIR WORK_DIR
"""
import glob
import os
import re
import shutil
import subprocess
import sys

NAME_STEM = "Бусольк"
# A nominative name reads right only in apposition: "программы «Бусолька»".
APPOSITION = re.compile(r"[Пп]рограмм[аыуеой]{1,2} «Бусолька»")
NAMES_PROGRAM = re.compile(r"\$\(\^Name(DA)?\)")


def nsis_dir():
    info = subprocess.run(["makensis", "-HDRINFO"], capture_output=True, text=True).stdout
    found = re.search(r"NSISDIR=([^,\s]+)", info)
    return found.group(1) if found else "/usr/share/nsis"


def nlf_strings(path):
    """The language file's strings, as {"^Key": text}."""
    lines = open(path, encoding="utf-8-sig").read().splitlines()
    strings = {}
    for i, line in enumerate(lines[:-1]):
        if re.fullmatch(r"# \^\w+", line):
            strings[line[2:]] = lines[i + 1]
    return strings


def mui_strings(path):
    text = open(path, encoding="utf-8-sig").read()
    return dict(re.findall(r'\$\{LangFileString\}\s+(\w+)\s+"(.*)"', text))


def compile_log(windows, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cpack = subprocess.run(["cpack", "--config", os.path.join(windows, "CPackConfig.cmake"), "-G", "NSIS", "-B", work],
                           capture_output=True, text=True)
    if cpack.returncode != 0:
        sys.exit("FAIL: cpack -G NSIS:\n" + cpack.stdout + cpack.stderr)
    script = glob.glob(os.path.join(work, "_CPack_Packages", "*", "NSIS", "project.nsi"))[0]
    made = subprocess.run(["makensis", "-INPUTCHARSET", "UTF8", "-V4", script], capture_output=True, text=True)
    if made.returncode != 0:
        sys.exit("FAIL: makensis:\n" + made.stdout[-3000:] + made.stderr)
    return made.stdout


def main():
    windows, work = sys.argv[1:3]
    tables = os.path.join(nsis_dir(), "Contrib", "Language files")
    nlf = nlf_strings(os.path.join(tables, "Russian.nlf"))
    mui = mui_strings(os.path.join(tables, "Russian.nsh"))
    log = compile_log(windows, work)

    # What the script gives: NSIS's strings as LangString, MUI2's as defines
    # made before MUI_LANGUAGE (MUI2 keeps a text defined before its table's).
    # The log writes a text's line breaks out.
    language_at = log.index("!insertmacro: MUI_LANGUAGE")
    ours = {}
    for m in re.finditer(r'^LangString: "(\^\w+)" 1049 "(.*?)"$', log, re.M | re.S):
        ours[m.group(1)] = m.group(2)
    for m in re.finditer(r'^!define: "(\w+)"="(.*?)"$', log, re.M | re.S):
        if m.group(1) in mui and m.start() < language_at:
            ours[m.group(1)] = m.group(2)

    failures = []
    naming = sorted(k for k, v in {**nlf, **mui}.items() if NAMES_PROGRAM.search(v))
    for key in naming:
        if key not in ours:
            failures.append(f"{key} keeps the table's text: {({**nlf, **mui})[key]}")
    for key, text in sorted(ours.items()):
        if NAMES_PROGRAM.search(text):
            failures.append(f"{key} puts in the bare name: {text}")
        bare = APPOSITION.sub("", text)
        if "«Бусолька»" in bare or re.search(NAME_STEM + r"а\b", bare):
            failures.append(f"{key} has the name undeclined: {text}")
        elif naming and key in naming and NAME_STEM not in text:
            failures.append(f"{key} no longer names the program: {text}")
    for key in ("^SetupCaption", "^UninstallCaption"):
        text = ours.get(key, nlf.get(key, ""))
        if text != text.strip() or "  " in text:
            failures.append(f"{key} has stray spaces: '{text}'")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"installer texts: {len(naming)} table strings name the program, all overridden; "
          f"title '{ours['^SetupCaption']}', uninstaller '{ours['^UninstallCaption']}'")


if __name__ == "__main__":
    main()
