#!/usr/bin/python3
"""Figures of the browser build, for docs/performance.md; nothing is asserted.

usage: web_bench.py --page DIR --wasm-build DIR --native-timing REDRAW_TIMING

Sizes of what the page loads, raw and gzipped; navigation to the first frame;
a click to the canvas, measured in the page; and the redraw cases at
1920x1080 timed by the same runner in Chromium and natively, in one run."""
import argparse
import gzip
import os
import statistics
import subprocess

import cdp

NAVIGATIONS = 15
CLICKS = 40
REDRAW_FILTER = '1920x1080'

RUNNER_PAGE = """<!doctype html><meta charset="utf-8"><title>redraw timing</title><script>
var Module = {arguments: %s, lines: [], print: line => Module.lines.push(line), onExit: code => Module.done = true};
</script><script src="redraw_timing.js"></script>"""


def sizes(page):
    rows = []
    for name in sorted(os.listdir(page)):
        with open(os.path.join(page, name), 'rb') as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def first_frames(browser, server):
    times = []
    page = browser.page(1280, 800)
    page.call('Network.setBypassServiceWorker', bypass=True)
    for _ in range(NAVIGATIONS):
        page.navigate(server.url + '/busolka.html')
        times.append(page.wait_for('window.busolkaStats && busolkaStats.frames > 0 && Module.waiting === true '
                                   '&& busolkaStats.firstFrame'))
    page.close()
    return times


def clicks(browser, server):
    page = browser.page(1920, 1080)
    page.navigate(server.url + '/busolka.html')
    page.wait_for('window.busolkaStats && busolkaStats.frames > 0 && Module.waiting === true')
    w, h = 1920, 1080 - 23
    bead, row = (w - 1 - 11) // 15, (h - 1 - 50) // 11
    for i in range(CLICKS):
        wire, boundary = 1 + i % 9, 3 + (i * 7) % 11
        page.click(10 + boundary * bead, 23 + row + 40 + wire * row)
        page.wait_for('Module.waiting === true')
    latencies = page.evaluate('busolkaStats.inputToFrame')
    page.close()
    return latencies


def redraw_in_browser(browser, wasm_build):
    folder = os.path.join(wasm_build, 'web')
    with open(os.path.join(folder, 'redraw_timing.html'), 'w') as f:
        f.write(RUNNER_PAGE % repr(['--filter', REDRAW_FILTER]).replace("'", '"'))
    server = cdp.Server(folder)
    try:
        page = browser.page(400, 300)
        page.navigate(server.url + '/redraw_timing.html')
        page.wait_for('window.Module && Module.done', 300)
        lines = page.evaluate('Module.lines')
        page.close()
    finally:
        server.close()
    return lines


def medians(lines):
    """case NAME median_ns N ... -> {NAME: N}"""
    out = {}
    for line in lines:
        words = line.split()
        if len(words) > 3 and words[0] == 'case':
            out[words[1]] = float(words[3])
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--wasm-build', required=True)
    parser.add_argument('--native-timing', required=True)
    args = parser.parse_args()

    print('| file | bytes | gzipped |\n|---|---:|---:|')
    total = total_gz = 0
    for name, raw, packed in sizes(args.page):
        total, total_gz = total + raw, total_gz + packed
        print(f'| {name} | {raw} | {packed} |')
    print(f'| everything | {total} | {total_gz} |\n')

    server = cdp.Server(args.page)
    browser = cdp.Browser()
    try:
        frames = first_frames(browser, server)
        latencies = clicks(browser, server)
        browser_lines = redraw_in_browser(browser, args.wasm_build)
    finally:
        browser.close()
        server.close()
    native_lines = subprocess.run([args.native_timing, '--filter', REDRAW_FILTER], capture_output=True, text=True,
                                  check=True).stdout.splitlines()

    frames.sort()
    print(f'navigation to first frame at 1280x800, {NAVIGATIONS} loads: median {statistics.median(frames):.1f} ms, '
          f'fastest {frames[0]:.1f} ms, slowest {frames[-1]:.1f} ms')
    latencies.sort()
    print(f'click to canvas at 1920x1080 in the page, {len(latencies)} inputs: median '
          f'{statistics.median(latencies):.2f} ms, slowest {latencies[-1]:.2f} ms\n')
    web, native = medians(browser_lines), medians(native_lines)
    print('| redraw case | browser, µs | native, µs | browser ÷ native |\n|---|---:|---:|---:|')
    for name in sorted(web):
        if name in native:
            print(f'| {name} | {web[name] / 1000:.0f} | {native[name] / 1000:.0f} | {web[name] / native[name]:.2f} |')


if __name__ == '__main__':
    main()
