#!/usr/bin/env python3
"""Writes docs/performance.md from one run's results (scripts/bench.sh).

    perf_report.py RESULTS_DIR [--out FILE] [--notes FILE]

Every benchmark program writes one format: Google Benchmark's JSON for
redraw_benchmark, and for our own runners one JSON object a line, each with a
"record" field. The targets are stated once, in TARGETS. A missing file that
the report needs, a missing field or a field of the wrong kind stops the
report with the file and the field named, and nothing is written. A backend
whose results file is absent (not built in this tree) is reported as "not
measured", cell by cell and target by target.
"""
import argparse
import json
import math
import os
import re
import sys

SIZES = ["800x600", "1920x1080", "3840x2160"]
CLICK_SIZES = ["1920x1080", "3840x2160"]


class ReportError(Exception):
    pass


NOT_MEASURED = "not measured"


# --- Reading ---------------------------------------------------------------

def number(record, field, where):
    if field not in record:
        raise ReportError(f"{where}: no field '{field}'")
    value = record[field]
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value) or value < 0:
        raise ReportError(f"{where}: field '{field}' is {value!r}, not a number")
    return float(value)


def text(record, field, where):
    if field not in record:
        raise ReportError(f"{where}: no field '{field}'")
    value = record[field]
    if not isinstance(value, str) or not value:
        raise ReportError(f"{where}: field '{field}' is {value!r}, not a text")
    return value


def read_lines(path):
    """The records of one of our runners' files, by kind."""
    records = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if not line.strip():
                continue
            try:
                r = json.loads(line)
            except json.JSONDecodeError as e:
                raise ReportError(f"{os.path.basename(path)}:{n}: not JSON ({e.msg})")
            if not isinstance(r, dict) or not isinstance(r.get("record"), str):
                raise ReportError(f"{os.path.basename(path)}:{n}: no field 'record'")
            r["_where"] = f"{os.path.basename(path)}:{n}"
            records.append(r)
    return records


class Results:
    def __init__(self, folder):
        self.folder = folder

    def path(self, name):
        return os.path.join(self.folder, name)

    def has(self, name):
        return os.path.exists(self.path(name))

    def lines(self, name, required=True):
        if not self.has(name):
            if required:
                raise ReportError(f"{name}: missing from {self.folder}")
            return None
        return read_lines(self.path(name))

    def gbench(self):
        name = "gbench.json"
        if not self.has(name):
            raise ReportError(f"{name}: missing from {self.folder}")
        try:
            with open(self.path(name), encoding="utf-8") as f:
                data = json.load(f)
        except json.JSONDecodeError as e:
            raise ReportError(f"{name}: not JSON ({e.msg})")
        if not isinstance(data, dict) or not isinstance(data.get("benchmarks"), list):
            raise ReportError(f"{name}: no field 'benchmarks'")
        runs = {}
        for b in data["benchmarks"]:
            if not isinstance(b, dict) or b.get("run_type") != "aggregate":
                continue
            where = f"{name}: {b.get('name', '?')}"
            if b.get("error_occurred"):
                raise ReportError(f"{where}: the benchmark failed ({b.get('error_message', '')})")
            # With UseRealTime, Google Benchmark names a case's runs "<case>/real_time".
            case = re.sub(r"/real_time$", "", text(b, "run_name", where))
            key = (case, text(b, "aggregate_name", where))
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}.get(b.get("time_unit"))
            if scale is None:
                raise ReportError(f"{where}: field 'time_unit' is {b.get('time_unit')!r}")
            # The standard deviation ÷ mean comes as a percentage, not a time.
            runs[key] = number(b, "real_time", where) * (1 if key[1] == "cv" else scale)
        return runs


def find(records, where, **match):
    for r in records:
        if all(r.get(k) == v for k, v in match.items()):
            return r
    wanted = ", ".join(f"{k} {v}" for k, v in match.items())
    raise ReportError(f"{where}: no record with {wanted}")


def find_optional(records, **match):
    for r in records:
        if all(r.get(k) == v for k, v in match.items()):
            return r
    return None


# --- Figures ---------------------------------------------------------------

class Figures:
    """Everything the report states, read and checked before anything is written."""

    def __init__(self, results):
        run = results.lines("run.jsonl")
        self.start = find(run, "run.jsonl", record="run", when="start")
        self.end = find(run, "run.jsonl", record="run", when="end")
        for r in (self.start, self.end):
            load = r.get("load")
            if not isinstance(load, list) or len(load) != 3:
                raise ReportError(f"{r['_where']}: field 'load' is {load!r}, not three load averages")
            for i, value in enumerate(load):
                number({"load": value}, "load", f"{r['_where']}: load[{i}]")
        for field in ("date", "cpu", "kernel", "commit"):
            text(self.start, field, self.start["_where"])
        number(self.start, "cores", self.start["_where"])

        gb = results.gbench()
        self.gb = {}
        for case in ["abacus", "about", "fill", "memset"]:
            for size in SIZES:
                self.gb[case, size] = self.aggregates(gb, f"{case}/{size}")
        for size in SIZES:
            self.gb["click", size] = self.aggregates(gb, f"click/{size}")

        ours = results.lines("timing_ours.jsonl")
        wine = results.lines("timing_wine.jsonl", required=False)
        self.timing = {}
        for case in ["abacus", "about", "fill", "memset"]:
            for size in SIZES:
                name = f"{case}/{size}"
                o = find(ours, "timing_ours.jsonl", record="redraw", case=name)
                w = find(wine, "timing_wine.jsonl", record="redraw", case=name) if wine is not None else None
                self.timing[case, size] = (
                    number(o, "median_ns", o["_where"]), text(o, "hash", o["_where"]),
                    number(w, "median_ns", w["_where"]) if w else None, text(w, "hash", w["_where"]) if w else None)
        self.wine_measured = wine is not None

        startup = results.lines("startup.jsonl")
        self.startup = {}
        for mode, detect in [("headless", "exit"), ("x11", "present"), ("x11", "screen"), ("wine", "screen")]:
            r = find_optional(startup, record="startup", mode=mode, detect=detect)
            if r is None and mode in ("x11", "wine"):
                self.startup[mode, detect] = None
                continue
            if r is None:
                find(startup, "startup.jsonl", record="startup", mode=mode, detect=detect)
            self.startup[mode, detect] = {f: number(r, f, r["_where"]) for f in ("median_ms", "min_ms", "max_ms", "rss_kb")}
            self.startup[mode, detect]["frame"] = size_of(text(r, "frame", r["_where"]), r["_where"])
        m = find(startup, "startup.jsonl", record="memory", backend="headless")
        self.memory = {"headless": self.memory_of(m)}

        self.backends = {}
        for b in BACKENDS:
            records = results.lines(b["file"], required=False)
            self.backends[b["name"]] = None if records is None else self.backend(b, records)

        self.profiles = {}
        for name, _, _ in PROFILES:
            if results.has(f"profile_{name}.txt"):
                with open(results.path(f"profile_{name}.txt"), encoding="utf-8") as f:
                    self.profiles[name] = f.read()
                if not self.profiles[name].strip():
                    raise ReportError(f"profile_{name}.txt: no samples")

    @staticmethod
    def aggregates(gb, name):
        found = {}
        for aggregate in ("median", "mean", "stddev"):
            if (name, aggregate) not in gb:
                raise ReportError(f"gbench.json: no {aggregate} of {name}")
            found[aggregate] = gb[name, aggregate]
        return found

    @staticmethod
    def memory_of(r):
        w = r["_where"]
        return {"clicks": number(r, "clicks", w), "client": size_of(text(r, "client", w), w),
                "peak_rss_kb": number(r, "peak_rss_kb", w)}

    def backend(self, b, records):
        where = b["file"]
        row = {"clicks": {}}
        for size, scale in BACKEND_SIZES:
            r = find_optional(records, record="click", screen=size, scale=scale)
            if r is None:
                row["clicks"][size, scale] = None
                continue
            row["clicks"][size, scale] = {f: number(r, f, r["_where"]) for f in CLICK_FIELDS}
        s = find_optional(records, record="startup")
        row["startup"] = None
        if s is not None:
            row["startup"] = {f: number(s, f, s["_where"]) for f in ("median_ms", "min_ms", "max_ms", "rss_kb")}
            row["startup"]["frame"] = size_of(text(s, "frame", s["_where"]), s["_where"])
        m = find(records, where, record="memory")
        self.memory[b["name"]] = self.memory_of(m)
        return row

    # Derived figures; None where not measured.
    def vs_memset(self, case, size):
        return self.gb[case, size]["median"] / self.gb["memset", size]["median"]

    def vs_fill(self, case, size):
        return self.gb[case, size]["median"] / self.gb["fill", size]["median"]

    def wine_ratio(self, case, size):
        ours, _, wine, _ = self.timing[case, size]
        return None if wine is None else ours / wine

    def click(self, backend, size, scale):
        row = self.backends.get(backend)
        return None if row is None else row["clicks"].get((size, scale))

    def present_ratio(self, backend, size, scale):
        c = self.click(backend, size, scale)
        return None if c is None else c["present_median_us"] / c["upload_median_us"]

    def besides_framebuffers_mb(self, backend, when):
        """Peak resident set less the framebuffers the program keeps, in MB."""
        if when == "start":
            if backend == "headless":
                s = self.startup["headless", "exit"]
            elif backend == "x11":
                s = self.startup["x11", "present"]
            else:
                row = self.backends.get(backend)
                s = row and row["startup"]
            if not s:
                return None
            w, h = s["frame"]
            return (s["rss_kb"] - FRAMEBUFFERS[backend] * w * h * 4 / 1024) / 1024
        m = self.memory.get(backend)
        if m is None:
            return None
        w, h = m["client"]
        return (m["peak_rss_kb"] - FRAMEBUFFERS[backend] * w * h * 4 / 1024) / 1024


def size_of(value, where):
    m = re.fullmatch(r"(\d+)x(\d+)", value)
    if not m:
        raise ReportError(f"{where}: '{value}' is not a size WxH")
    return int(m.group(1)), int(m.group(2))


# --- What is stated once ---------------------------------------------------

# The backends' rows, each fed from its results file; a file that is absent
# means the backend was not built or not run in this tree.
BACKENDS = [
    {"name": "x11", "label": "X11 with MIT-SHM (Xvfb)", "file": "x11.jsonl"},
    {"name": "wayland", "label": "Wayland, wl_shm and damage (headless sway)", "file": "wayland.jsonl"},
    {"name": "web", "label": "the browser, putImageData of the damaged rectangles", "file": "web.jsonl"},
]
BACKEND_SIZES = [("1920x1080", 1), ("3840x2160", 1), ("3840x2160", 2)]
CLICK_FIELDS = ("clicks", "median_us", "p99_us", "present_median_us", "upload_median_us", "pixels_median",
                "upload_pixels")
# Whole-window pixel buffers each backend keeps besides the program's other
# memory: the framebuffer USER draws into, and the backend's own (headless:
# what was shown; wayland: two wl_shm buffers; web: what was shown, the page's
# screen, and the RGBA bytes of an upload).
FRAMEBUFFERS = {"headless": 2, "x11": 1, "wayland": 3, "web": 4}
MEMORY_BACKENDS = ["headless", "x11", "wayland", "web"]
# perf profiles bench.sh may leave: name, what was profiled, the process.
PROFILES = [
    ("click_3840", "Clicks at 3840×2160 on the headless backend, in process (redraw_benchmark), the functions", None),
    ("click_1920", "Clicks at 1920×1080 on the headless backend, in process, the functions", None),
    ("x11_click", "300 clicks at 1920×1080 under Xvfb, the program's functions", None),
]


def target(label, value, limit, unit="×", below=False):
    """One row of the targets: `value` must be at most `limit` (below: less)."""
    return {"label": label, "value": value, "limit": limit, "unit": unit, "below": below}


def targets(f):
    rows = []
    for size, limit in [("3840x2160", 1.3), ("1920x1080", 1.5)]:
        rows.append(target(f"a click at {label(size)} (clear, abacus, readout, present) ≤ {limit} × memset",
                           f.vs_memset("click", size), limit))
    worst = None
    if f.wine_measured:
        worst = max(f.wine_ratio("abacus", s) for s in SIZES)
    rows.append(target("our abacus redraw ÷ Windows' GDI under Wine < 1 at every size (the worst)", worst, 1,
                       below=True))
    for b in BACKENDS:
        limit = 1 if b["name"] == "web" else 0.5
        for size, scale in BACKEND_SIZES:
            rows.append(target(f"{b['name']}: the present of a click's changes at {label(size)}, scale {scale}, "
                               f"≤ {limit} × a full upload", f.present_ratio(b["name"], size, scale), limit))
    x = f.click("x11", "1920x1080", 1)
    rows.append(target("x11: click to screen at 1920×1080, median < 4 ms", x and x["median_us"] / 1000, 4, "ms",
                       below=True))
    rows.append(target("x11: click to screen at 1920×1080, 99th percentile < 8 ms", x and x["p99_us"] / 1000, 8,
                       "ms", below=True))
    rows.append(target("start to first frame, headless < 30 ms", f.startup["headless", "exit"]["median_ms"], 30,
                       "ms", below=True))
    for b in MEMORY_BACKENDS:
        for when, what in [("start", "at start-up"), ("clicks", "after 1,000 clicks at 1920×1080")]:
            rows.append(target(f"{b}: peak resident set {what}, besides the framebuffers, < 16 MB",
                               f.besides_framebuffers_mb(b, when), 16, "MB", below=True))
    return rows


def verdict(t):
    if t["value"] is None:
        return NOT_MEASURED
    ok = t["value"] < t["limit"] if t["below"] else t["value"] <= t["limit"]
    return "met" if ok else "**missed**"


# --- Writing ---------------------------------------------------------------

def label(size):
    return size.replace("x", "×")


def cell(value, fmt="{:.2f}"):
    return NOT_MEASURED if value is None else fmt.format(value)


def table(header, rows):
    for r in rows:
        if any(not c.strip() for c in r):
            raise ReportError(f"an empty cell in the row {r[0]!r}")
    out = ["| " + " | ".join(header) + " |", "|" + "|".join(["---"] + ["---:"] * (len(header) - 1)) + "|"]
    out += ["| " + " | ".join(r) + " |" for r in rows]
    return "\n".join(out)


def write(f, notes):
    s, e = f.start, f.end
    out = ["# Performance", ""]
    changed = s.get("changed") or ""
    out.append(f"Measured by `scripts/bench.sh` on {s['date']}: {s['cpu']}, {int(s['cores'])} cores, "
               f"Linux {s['kernel']}; load average {' '.join(str(x) for x in s['load'])} at the start of the run, "
               f"{' '.join(str(x) for x in e['load'])} at the end. Written by `bench/report/perf_report.py` from "
               "that run's results.")
    out.append("")
    out.append(f"Tree: commit {s['commit']}" + (f", with changes to {changed}" if changed else "") + ".")
    out.append("")
    out.append("## Targets")
    out.append("")
    rows = []
    for t in targets(f):
        value = NOT_MEASURED if t["value"] is None else f"{t['value']:.2f} {t['unit']}"
        rows.append([t["label"], value, verdict(t)])
    out.append(table(["Target", "Measured", "Verdict"], rows))
    out.append("")
    out.append("## The redraw and a click against memset")
    out.append("")
    out.append("Google Benchmark, the median of the repetitions, all cases interleaved at random in one process. "
               "memset is glibc's, of the surface's bytes; our fill is GDI's FillRect of the whole surface. A click "
               "is the real program on the headless backend in the same process: the press through USER, the "
               "clear, the abacus and its readout, and the present of the rows that changed.")
    out.append("")
    head = ["Client area"] + [label(x) for x in SIZES]
    rows = []
    for case, what in [("click", "a click"), ("abacus", "abacus redraw"), ("about", "about page")]:
        rows.append([f"{what} ÷ memset"] + [cell(f.vs_memset(case, x)) for x in SIZES])
        rows.append([f"{what} ÷ our fill"] + [cell(f.vs_fill(case, x)) for x in SIZES])
    rows.append(["our fill ÷ memset"] + [cell(f.vs_memset("fill", x)) for x in SIZES])
    for case, what in [("click", "a click"), ("abacus", "abacus redraw"), ("about", "about page"),
                       ("fill", "our fill"), ("memset", "memset")]:
        rows.append([f"{what}, µs"] + [cell(f.gb[case, x]["median"] / 1000, "{:.0f}") for x in SIZES])
    for case, what in [("click", "a click"), ("memset", "memset")]:
        rows.append([f"{what}, standard deviation ÷ mean"] +
                    [cell(100 * f.gb[case, x]["stddev"] / f.gb[case, x]["mean"], "{:.1f}%") for x in SIZES])
    out.append(table(head, rows))
    out.append("")
    out.append("## Ours against Windows' GDI under Wine")
    out.append("")
    out.append("Our own runner (`redraw_timing`), the same source in both builds, each case under Wine right after "
               "ours (µs per drawing, the median of the samples).")
    out.append("")
    rows = []
    for case, what in [("abacus", "abacus"), ("about", "about page"), ("fill", "our fill (FillRect)"),
                       ("memset", "memset")]:
        rows.append([f"{what}, ours"] + [cell(f.timing[case, x][0] / 1000, "{:.0f}") for x in SIZES])
        rows.append([f"{what}, under Wine"] + [cell(f.timing[case, x][2] and f.timing[case, x][2] / 1000, "{:.0f}")
                                               for x in SIZES])
        rows.append([f"{what}, ours ÷ Wine"] + [cell(f.wine_ratio(case, x)) for x in SIZES])
        if case in ("abacus", "about"):
            rows.append([f"{what}, the same pixels"] +
                        [NOT_MEASURED if f.timing[case, x][3] is None else
                         ("yes" if f.timing[case, x][1] == f.timing[case, x][3] else "**no**") for x in SIZES])
    out.append(table(["Client area"] + [label(x) for x in SIZES], rows))
    out.append("")
    out.append("## Click to pixels shown, each backend")
    out.append("")
    out.append("Each backend's figures against its own full-surface upload, measured in the same run, a full "
               "upload after each click. *Present* is the backend's own time for it, from the start of its "
               "present to the display having the pixels (X11: the return of XSync; Wayland: the commit sent).")
    out.append("")
    rows = []
    for b in BACKENDS:
        for size, scale in BACKEND_SIZES:
            c = f.click(b["name"], size, scale)
            if c is None:
                why = "not built in this tree" if f.backends[b["name"]] is None else "this size and scale not run"
                rows.append([b["label"], f"{label(size)}, scale {scale}"] + [NOT_MEASURED] * 6 + [why])
                continue
            rows.append([b["label"], f"{label(size)}, scale {scale}", f"{c['median_us'] / 1000:.2f} ms",
                         f"{c['p99_us'] / 1000:.2f} ms", f"{c['present_median_us'] / 1000:.2f} ms",
                         f"{c['upload_median_us'] / 1000:.2f} ms",
                         f"{c['present_median_us'] / c['upload_median_us']:.2f}",
                         f"{c['median_us'] / c['upload_median_us']:.2f}",
                         f"{c['pixels_median']:.0f} of {c['upload_pixels']:.0f} pixels, {c['clicks']:.0f} clicks"])
    out.append(table(["Backend", "Size", "Click to shown, median", "99th percentile", "Present of the changes",
                      "Full upload", "Present ÷ upload", "Click ÷ upload", "Sent"], rows))
    out.append("")
    out.append("## Start-up")
    out.append("")
    out.append("From just before the process is forked to the first frame, on a 1024×768 screen; the median of "
               "the runs. Peak resident set as `wait4` reports it.")
    out.append("")
    rows = []
    for (mode, detect), what in [(("headless", "exit"), "headless, to the first wait for input and the exit"),
                                 (("x11", "present"), "x11 under Xvfb, to the first present through XSync"),
                                 (("x11", "screen"), "x11 under Xvfb, to the screen showing the first picture"),
                                 (("wine", "screen"), "busolka.exe under Wine, to the screen showing it")]:
        r = f.startup[mode, detect]
        rows.append([what] + ([NOT_MEASURED] * 4 if r is None else
                              [f"{r['median_ms']:.2f} ms", f"{r['min_ms']:.2f} ms", f"{r['max_ms']:.2f} ms",
                               f"{r['rss_kb'] / 1024:.1f} MB"]))
    w = f.backends.get("wayland")
    if w and w["startup"]:
        r = w["startup"]
        rows.append(["wayland under headless sway, to the first commit", f"{r['median_ms']:.2f} ms",
                     f"{r['min_ms']:.2f} ms", f"{r['max_ms']:.2f} ms", f"{r['rss_kb'] / 1024:.1f} MB"])
    out.append(table(["Program", "Median", "Fastest", "Slowest", "Peak resident set"], rows))
    out.append("")
    out.append("## Memory")
    out.append("")
    out.append("Peak resident set less the whole-window pixel buffers each backend keeps (" +
               ", ".join(f"{b} {n}" for b, n in FRAMEBUFFERS.items()) +
               "), at start-up (the window as it opens) and after the clicks at 1920×1080.")
    out.append("")
    rows = []
    for b in MEMORY_BACKENDS:
        m = f.memory.get(b)
        rows.append([b, cell(f.besides_framebuffers_mb(b, "start"), "{:.1f} MB"),
                     cell(f.besides_framebuffers_mb(b, "clicks"), "{:.1f} MB"),
                     NOT_MEASURED if m is None else f"{m['peak_rss_kb'] / 1024:.1f} MB after {m['clicks']:.0f} clicks"])
    out.append(table(["Backend", "At start-up", "After the clicks", "Peak, framebuffers included"], rows))
    out.append("")
    out.append(notes.rstrip())
    if f.profiles:
        out.append("")
        out.append("## Profiles")
        out.append("")
        out.append("Made in this run (perf, cpu-clock samples), the largest entries of each.")
        for name, what, _ in PROFILES:
            if name in f.profiles:
                out += ["", what + ":", "", "```", f.profiles[name].rstrip(), "```"]
    return "\n".join(out) + "\n"


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description="Writes the performance report from one run's results.")
    p.add_argument("results")
    p.add_argument("--out", default=os.path.join(here, "..", "..", "docs", "performance.md"))
    p.add_argument("--notes", default=os.path.join(here, "notes.md"))
    a = p.parse_args(argv)
    try:
        figures = Figures(Results(a.results))
        with open(a.notes, encoding="utf-8") as n:
            report = write(figures, n.read())
    except ReportError as e:
        print(f"perf_report: {e}; nothing written", file=sys.stderr)
        return 1
    with open(a.out, "w", encoding="utf-8") as o:
        o.write(report)
    for t in targets(figures):
        print(f"{verdict(t):>12}  {t['label']}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
