#!/usr/bin/python3
"""Clicks on the browser build in headless Chromium, as bench.sh's web rows.

usage: web_latency.py --page DIR [--clicks N] [--big-clicks N] [--runs N]
       web_latency.py --page DIR --loads N

With --loads, it measures loading instead, N times each, and prints "load"
records: a cold load over a connection throttled to 1.5 Mbit/s with 300 ms of
latency, from a server that sends every file gzipped as static hosts do, the
service worker bypassed (its own fetches are not throttled) and the HTTP
cache off; then loads from the service worker's cache, the browser held to
two cores. Each gives the time from navigation to the first frame, and what
the page loaded, raw and gzipped.

The page is driven over the DevTools protocol (tests/web/cdp.py). For each
screen (1920x1080, 3840x2160, and 3840x2160 at device scale 2) the page is
clicked on its beads; after each click the canvas is reported lost, so that
the program shows everything again: the full upload that a click's present is
measured against. The page times each present itself, from its start to the
last putImageData returned. Prints one JSON object a line: "startup" (load to
first frame at 1920x1080, and the program's memory then), "click" per screen,
"memory" after the clicks at 1920x1080."""
import argparse
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import cdp  # noqa: E402

TITLE_BAR = 23  # logical pixels above the client area
SCREENS = [(1920, 1080, 1), (3840, 2160, 1), (3840, 2160, 2)]


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def open_page(browser, server, width, height, scale):
    page = browser.page(width // scale, height // scale, scale)
    page.call('Network.setBypassServiceWorker', bypass=True)
    page.navigate(server.url + '/busolka.html')
    page.wait_for('window.busolkaStats && busolkaStats.frames > 0 && Module.waiting === true', 30)
    return page


def presents(page):
    return page.evaluate('busolkaStats.presents.length')


def wait_present(page, count, seconds=5):
    page.wait_for(f'busolkaStats.presents.length > {count} && Module.waiting === true', seconds)
    return page.evaluate('busolkaStats.presents[busolkaStats.presents.length - 1]')


def startup(browser, server, runs):
    times, memory = [], []
    page = browser.page(1920, 1080)
    page.call('Network.setBypassServiceWorker', bypass=True)
    for _ in range(runs):
        page.navigate(server.url + '/busolka.html')
        times.append(page.wait_for('window.busolkaStats && busolkaStats.frames > 0 && Module.waiting === true '
                                   '&& busolkaStats.firstFrame', 30))
        memory.append(page.evaluate('Module._busolka_memory_kb()'))
    page.close()
    return {'record': 'startup', 'mode': 'web', 'runs': runs, 'median_ms': round(statistics.median(times), 2),
            'min_ms': round(min(times), 2), 'max_ms': round(max(times), 2), 'rss_kb': statistics.median(memory),
            'frame': '1920x1080'}


def clicks(browser, server, width, height, scale, count):
    page = open_page(browser, server, width, height, scale)
    w, h = width // scale, height // scale - TITLE_BAR
    bead, row = (w - 1 - 11) // 15, (h - 1 - 50) // 11
    present_ms, upload_ms, pixels, upload_pixels = [], [], [], 0
    for i in range(count):
        # Each wire in turn, seven beads to the left and then two, so that every click moves some.
        wire, boundary = 1 + i % 9, 12 if (i // 9) % 2 == 0 else 2
        n = presents(page)
        page.click(10 + boundary * bead, TITLE_BAR + row + 40 + wire * row)
        ms, sent = wait_present(page, n)
        present_ms.append(ms)
        pixels.append(sent)
        n = presents(page)
        page.evaluate('Module._busolka_canvas_lost()')
        ms, upload_pixels = wait_present(page, n)
        upload_ms.append(ms)
    latencies = page.evaluate('busolkaStats.inputToFrame')
    memory = page.evaluate('Module._busolka_memory_kb()')
    page.close()
    record = {'record': 'click', 'backend': 'web', 'screen': f'{width}x{height}', 'scale': scale, 'clicks': count,
              'median_us': round(1000 * statistics.median(latencies)),
              'p99_us': round(1000 * percentile(latencies, 0.99)),
              'present_median_us': round(1000 * statistics.median(present_ms)),
              'upload_median_us': round(1000 * statistics.median(upload_ms)),
              'pixels_median': statistics.median(pixels), 'upload_pixels': upload_pixels}
    return record, memory


CONNECTION = {'latency_ms': 300, 'bytes_per_second': 1_500_000 // 8}
FILES = ['busolka.html', 'busolka.js', 'busolka.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
         'service_worker.js']


def first_frame(page, url):
    page.evaluate('window.busolkaStats && (busolkaStats.frames = 0)')
    page.navigate(url)
    return page.wait_for('window.busolkaStats && busolkaStats.frames > 0 && busolkaStats.firstFrame', 60)


def loads(folder, runs):
    import gzip
    sizes = {f: (os.path.getsize(os.path.join(folder, f)),
                 len(gzip.compress(open(os.path.join(folder, f), 'rb').read(), 9))) for f in FILES}
    server = cdp.Server(folder, gzip=True)
    try:
        browser = cdp.Browser()
        try:
            cold = []
            for _ in range(runs):
                page = browser.page(1280, 800)
                page.call('Network.setBypassServiceWorker', bypass=True)
                page.call('Network.setCacheDisabled', cacheDisabled=True)
                page.throttle(CONNECTION['latency_ms'], CONNECTION['bytes_per_second'])
                cold.append(first_frame(page, server.url + '/busolka.html'))
                page.close()
        finally:
            browser.close()
        # A browser of its own on two cores; its first load keeps the page.
        browser = cdp.Browser(cores='0,1')
        try:
            page = browser.page(1280, 800)
            first_frame(page, server.url + '/busolka.html')
            page.wait_for('navigator.serviceWorker.ready.then(r => !!r.active)', 30)
            cached = [first_frame(page, server.url + '/busolka.html') for _ in range(runs)]
            if not page.evaluate('!!navigator.serviceWorker.controller'):
                raise RuntimeError('the loads were not served by the service worker')
            page.close()
        finally:
            browser.close()
    finally:
        server.close()
    common = {'record': 'load', 'backend': 'web', 'runs': runs, 'frame': '1280x800',
              'bytes': sum(raw for raw, _ in sizes.values()), 'gzip_bytes': sum(gz for _, gz in sizes.values()),
              'files': {f: {'bytes': raw, 'gzip_bytes': gz} for f, (raw, gz) in sizes.items()}}
    for mode, times in (('cold, 1.5 Mbit/s, 300 ms, gzip', cold), ("the service worker's cache, 2 cores", cached)):
        yield dict(common, mode=mode, median_ms=round(statistics.median(times), 1), min_ms=round(min(times), 1),
                   max_ms=round(max(times), 1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--clicks', type=int, default=1000, help='at 1920x1080')
    parser.add_argument('--big-clicks', type=int, default=200, help='at 3840x2160')
    parser.add_argument('--runs', type=int, default=10, help='loads to the first frame')
    parser.add_argument('--loads', type=int, help='measure loading instead, this many times each')
    args = parser.parse_args()
    if args.loads:
        for record in loads(args.page, args.loads):
            print(json.dumps(record), flush=True)
        return
    server = cdp.Server(args.page)
    browser = cdp.Browser()
    try:
        print(json.dumps(startup(browser, server, args.runs)), flush=True)
        for width, height, scale in SCREENS:
            count = args.clicks if width == 1920 else args.big_clicks
            record, memory = clicks(browser, server, width, height, scale, count)
            print(json.dumps(record), flush=True)
            if width == 1920:
                print(json.dumps({'record': 'memory', 'backend': 'web', 'clicks': count, 'client': f'{width}x{height}',
                                  'peak_rss_kb': memory}), flush=True)
    finally:
        browser.close()
        server.close()


if __name__ == '__main__':
    main()
