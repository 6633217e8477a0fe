#!/usr/bin/python3
"""How long the program takes, under X11 with an accessibility bus, to its
first frame and to being listed on the bus's registry, where a screen reader
finds it. The X display and the session bus are the caller's (DISPLAY,
DBUS_SESSION_BUS_ADDRESS); each run starts the program anew and ends it.

    accessibility_ready.py --program P [--runs N]

Prints one JSON object (record "accessibility_ready"): the medians, in ms,
from just before the start to the first present (the program's present log)
and to the registry listing it, and between the two."""
import argparse
import json
import os
import statistics
import subprocess
import tempfile
import time

import pyatspi
from gi.repository import GLib

APP_NAME = "busolka"
TIMEOUT_S = 10


def listed():
    try:
        return any(app is not None and app.name == APP_NAME for app in pyatspi.Registry.getDesktop(0))
    except GLib.GError:
        return False


def wait_for(what, condition):
    end = time.monotonic() + TIMEOUT_S
    while not condition():
        if time.monotonic() > end:
            raise SystemExit(f"accessibility_ready: {what} within {TIMEOUT_S} s")
        time.sleep(0.001)


def first_present_ns(log):
    with open(log) as f:
        words = f.readline().split()
    return int(words[1]) if len(words) > 1 and words[0] == "present" else None


def one_run(program, folder):
    log = os.path.join(folder, "present.log")
    open(log, "w").close()
    env = {k: v for k, v in os.environ.items() if k not in ("BUSOLKA_BACKEND", "BUSOLKA_SCRIPT", "WAYLAND_DISPLAY")}
    env["BUSOLKA_PRESENT_LOG"] = log
    # CLOCK_MONOTONIC, the present log's clock.
    start = time.monotonic_ns()
    with open(os.path.join(folder, "program.log"), "w") as out:
        process = subprocess.Popen([program], env=env, stdout=out, stderr=subprocess.STDOUT)
    try:
        wait_for("no first frame", lambda: first_present_ns(log) is not None)
        wait_for("the program is not on the registry", listed)
        registered = time.monotonic_ns()
    finally:
        process.kill()
        process.wait()
    wait_for("the ended program is still on the registry", lambda: not listed())
    frame = first_present_ns(log)
    return (frame - start) / 1e6, (registered - start) / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="accessibility_ready.") as folder:
        one_run(options.program, folder)  # warm-up: caches filled, the registry started
        runs = [one_run(options.program, folder) for _ in range(options.runs)]
    frame = statistics.median(r[0] for r in runs)
    registry = statistics.median(r[1] for r in runs)
    between = statistics.median(r[1] - r[0] for r in runs)
    print(json.dumps({"record": "accessibility_ready", "runs": options.runs, "frame_ms": round(frame, 2),
                      "registry_ms": round(registry, 2), "frame_to_registry_ms": round(between, 2)}))


if __name__ == "__main__":
    main()
