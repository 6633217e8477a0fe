#!/usr/bin/env python3
"""Every environment variable the program reads is documented where a user looks.

The variables are collected from the program's sources: each getenv("NAME"),
and what the libraries it calls read beside them. Each must be in the man
page (its ENVIRONMENT section, or the one for tests and benchmarks), in
--help unless it is only for tests, and in the README; the package
description and the metainfo must name the user's variables and the build's
backends, as --help and the man page must. A documented variable that nothing
reads fails too.

    environment_test.py SOURCE_DIR BUILD_DIR BUSOLKA BACKEND...
"""
import os
import re
import subprocess
import sys

# The program's own sources; tests, benchmarks and tools read their own variables.
PROGRAM_DIRS = ["app", "gfx", "abacus", "lettering", "win32", "support"]
# What a library reads when the program calls it.
LIBRARY_READS = {
    "XOpenDisplay(": ["DISPLAY", "XAUTHORITY"],
    "wl_display_connect(": ["WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"],
    "FcInitLoadConfigAndFonts(": ["FONTCONFIG_FILE"],
    "setlocale(": ["LC_ALL", "LC_MESSAGES", "LANG"],
}


def read_variables(source):
    """{name: where it is read}."""
    found = {}
    for top in PROGRAM_DIRS:
        for root, _, files in os.walk(os.path.join(source, top)):
            for name in files:
                if not name.endswith((".cpp", ".h", ".c", ".js")):
                    continue
                path = os.path.join(root, name)
                text = open(path, encoding="utf-8").read()
                where = os.path.relpath(path, source)
                for var in re.findall(r'getenv\(\s*"([A-Za-z_][A-Za-z0-9_]*)"\s*\)', text):
                    found.setdefault(var, where)
                for call, names in LIBRARY_READS.items():
                    if call in text:
                        for var in names:
                            found.setdefault(var, f"{where} ({call[:-1]})")
    return found


def man_sections(man):
    """{section title: [variables at .TP/.B in it]}."""
    sections, title = {}, None
    lines = man.splitlines()
    for i, line in enumerate(lines):
        if line.startswith(".SH "):
            title = line[4:].strip('"')
            sections[title] = []
        elif line == ".TP" and title and i + 1 < len(lines):
            m = re.fullmatch(r"\.B ([A-Z_][A-Z0-9_]*)", lines[i + 1])
            if m:
                sections[title].append(m.group(1))
    return sections


def main():
    source, build, busolka, *backends = sys.argv[1:]
    read = read_variables(source)
    man = open(os.path.join(build, "packaging", "busolka.1"), encoding="utf-8").read()
    sections = man_sections(man)
    user_doc = sections.get("ENVIRONMENT", [])
    test_doc = sections.get("ENVIRONMENT FOR TESTS AND BENCHMARKS", [])
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "BUSOLKA_BACKEND")}
    help_text = subprocess.run([busolka, "--help"], capture_output=True, text=True, env=env).stdout
    readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    cpack = open(os.path.join(build, "CPackConfig.cmake"), encoding="utf-8").read()
    m = re.search(r'set\(CPACK_DEBIAN_PACKAGE_DESCRIPTION "(.*?)"\)', cpack, re.S)
    description = m.group(1) if m else ""
    metainfo = open(os.path.join(build, "packaging", "example.busolka.Busolka.metainfo.xml"), encoding="utf-8").read()

    failures = []
    for var, where in sorted(read.items()):
        if var not in user_doc and var not in test_doc:
            failures.append(f"{var} (read in {where}) is not in the man page's ENVIRONMENT sections")
        if var in user_doc and var in test_doc:
            failures.append(f"{var} is both a user's variable and one for tests in the man page")
        if var in user_doc:
            if not re.search(rf"^  {var}$", help_text, re.M):
                failures.append(f"{var} (read in {where}) is not in --help")
            for what, text in (("the Debian description", description), ("the metainfo", metainfo)):
                if not re.search(rf"\b{var}\b", text):
                    failures.append(f"{var} is not in {what}")
        if f"`{var}" not in readme:
            failures.append(f"{var} (read in {where}) is not in the README")
    for var in user_doc + test_doc:
        if var not in read:
            failures.append(f"the man page documents {var}, which the program does not read")
    # What --help prints beside each backend are variables it reads.
    for var in re.findall(r"^  [a-z0-9]+ +.*\(([^)]*)\)", help_text, re.M):
        for name in re.findall(r"\b[A-Z][A-Z0-9_]+\b", var):
            if name not in read:
                failures.append(f"--help gives a backend the variable {name}, which nothing reads")
    backend_entry = re.search(r"\.B BUSOLKA_BACKEND\n(.*?)\n\.TP", man, re.S)
    for backend in backends:
        if not re.search(rf"^  {backend} ", help_text, re.M):
            failures.append(f"--help does not list the backend {backend}")
        for what, text in (("the man page's BUSOLKA_BACKEND", backend_entry.group(1) if backend_entry else ""),
                           ("the Debian description", description), ("the metainfo", metainfo)):
            if not re.search(rf"\b{backend}\b", text):
                failures.append(f"{what} does not name the backend {backend}")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"environment: {len(read)} variables read, {len(user_doc)} for users and {len(test_doc)} for tests "
          f"documented; backends {', '.join(backends)}")


if __name__ == "__main__":
    main()
