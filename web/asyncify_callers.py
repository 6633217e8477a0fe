#!/usr/bin/python3
"""Lists the functions of the program that can be on the stack while it
waits for the page (Asyncify's only-list), read from the text form (wasm-dis)
of an unoptimized link with names: those that call a waiting import, then,
over and over, those that call them, directly or through a pointer of the
same type as a function in the table that can wait. Only these need
Asyncify's instrumentation; the rest (the rasterizer, FreeType) never
waits, and goes without.

FreeType's and the runtime's calls through pointers are their own (streams,
allocators, the new-handler) and never reach the program's, so they do not
count.

usage: asyncify_callers.py PROGRAM.wat FREETYPE_SYMBOLS LIST.txt
FREETYPE_SYMBOLS: llvm-nm's listing of libfreetype.a."""
import re
import sys

RUNTIME = re.compile(r'^(dynCall_|operator\\20new|operator\\20delete)')


def signature(rest):
    params = re.findall(r'\(param \$\d+ (\w+)\)', rest) or ['none']
    results = re.findall(r'\(result (\w+)\)', rest) or ['none']
    return '_'.join(params) + '_=>_' + '_'.join(results)


def main():
    wat, freetype_symbols, out = sys.argv[1:]
    foreign = set()
    with open(freetype_symbols) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[-2].lower() in ('t', 'w'):
                foreign.add(parts[-1])
    waits, callers, through, types, table = set(), {}, {}, {}, set()
    current = None
    with open(wat) as f:
        for line in f:
            found = re.match(r' \(import "env" "__asyncjs__\w+" \(func \$([^\s)]+)', line)
            if found:
                waits.add(found.group(1))
                continue
            found = re.match(r' \(func \$([^\s)]+)(.*)', line)
            if found:
                current = found.group(1)
                types[current] = signature(found.group(2))
                continue
            if line.startswith(' (elem'):
                table |= set(re.findall(r'\$([^\s)]+)', line))
                continue
            for callee in re.findall(r'\(call \$([^\s)]+)', line):
                callers.setdefault(callee, set()).add(current)
            for kind in re.findall(r'\(call_indirect \(type \$([^\s)]+)\)', line):
                if current not in foreign and not RUNTIME.match(current):
                    through.setdefault(kind, set()).add(current)
    if not waits:
        sys.exit(f'{wat}: nothing waits (no __asyncjs__ import)')
    waiting, todo = set(), list(waits)
    while todo:
        name = todo.pop()
        found = set(callers.get(name, ()))
        if name in table:
            found |= through.get(types[name], set())
        for caller in found - waiting:
            waiting.add(caller)
            todo.append(caller)
    # The list takes the names as the program spells them, not as its text
    # form escapes them (\28 for a parenthesis).
    names = sorted(re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), n) for n in waiting)
    with open(out, 'w') as f:
        f.write(''.join(name + '\n' for name in names))


if __name__ == '__main__':
    main()
