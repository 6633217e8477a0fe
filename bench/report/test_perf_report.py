#!/usr/bin/env python3
"""The report tool on a small set of results: whole, it writes the report;
with a file or a field broken, it fails, names the fault and writes nothing."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "perf_report.py")
SIZES = ["800x600", "1920x1080", "3840x2160"]


def gbench():
    runs = []
    for case in ["abacus", "about", "fill", "memset", "click"]:
        for size in SIZES:
            for aggregate, value in [("mean", 1000.0), ("median", 1000.0), ("stddev", 10.0)]:
                name = f"{case}/{size}"
                runs.append({"name": f"{name}/real_time_{aggregate}", "run_name": f"{name}/real_time",
                             "run_type": "aggregate", "aggregate_name": aggregate, "real_time": value,
                             "time_unit": "us"})
    return {"context": {}, "benchmarks": runs}


def results():
    """The files of a whole run, by name: each a list of records, or JSON."""
    timing = [{"record": "redraw", "case": f"{c}/{s}", "median_ns": 5e5, "min_ns": 4e5, "max_ns": 6e5, "batch": 1,
               "repetitions": 1, "hash": "00ff"} for c in ["abacus", "about", "fill", "memset"] for s in SIZES]
    click = {"record": "click", "backend": "x11", "screen": "1920x1080", "scale": 1, "clicks": 1000,
             "median_us": 2000, "p99_us": 4000, "present_median_us": 300, "upload_median_us": 2000,
             "pixels_median": 80000, "upload_pixels": 2073600}
    return {
        "run.jsonl": [{"record": "run", "when": "start", "load": [0.5, 0.4, 0.3], "date": "today", "cpu": "a CPU",
                       "cores": 16, "kernel": "6", "commit": "abc (a change)"},
                      {"record": "run", "when": "end", "load": [0.6, 0.4, 0.3]}],
        "gbench.json": gbench(),
        "timing_ours.jsonl": timing,
        "timing_wine.jsonl": copy.deepcopy(timing),
        "startup.jsonl": [
            {"record": "startup", "mode": "headless", "detect": "exit", "median_ms": 20, "min_ms": 18, "max_ms": 25,
             "rss_kb": 9000, "frame": "0x0"},
            {"record": "memory", "backend": "headless", "clicks": 1000, "client": "1920x1080", "peak_rss_kb": 40000}],
        "x11.jsonl": [click, {"record": "memory", "backend": "x11", "clicks": 1000, "client": "1920x1080",
                              "peak_rss_kb": 25000}],
    }


def write(folder, files):
    for name, content in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            if name.endswith(".json"):
                json.dump(content, f)
            elif isinstance(content, str):
                f.write(content)
            else:
                f.write("".join(json.dumps(r) + "\n" for r in content))


def run(files):
    with tempfile.TemporaryDirectory() as folder:
        write(folder, files)
        out = os.path.join(folder, "performance.md")
        p = subprocess.run([sys.executable, TOOL, folder, "--out", out], capture_output=True, text=True)
        report = None
        if os.path.exists(out):
            with open(out, encoding="utf-8") as f:
                report = f.read()
        return p.returncode, p.stderr, report


def without(files, name, index, field):
    files = copy.deepcopy(files)
    del files[name][index][field]
    return files


def replaced(files, name, index, field, value):
    files = copy.deepcopy(files)
    files[name][index][field] = value
    return files


class Report(unittest.TestCase):
    def test_whole_results_make_a_report(self):
        code, err, report = run(results())
        self.assertEqual(code, 0, err)
        self.assertIn("| x11: the present of a click's changes at 1920×1080, scale 1, ≤ 0.5 × a full upload | 0.15 × | met |",
                      report)
        # Backends without a results file, and sizes not run, say so in every cell.
        self.assertIn("| wayland: the present of a click's changes at 1920×1080, scale 1, ≤ 0.5 × a full upload "
                      "| not measured | not measured |", report)
        self.assertRegex(report, r"\| the browser, [^|]* \| 1920×1080, scale 1 \|( not measured \|){6} not built")
        self.assertNotIn("|  |", report)
        self.assertIn("load average 0.5 0.4 0.3 at the start of the run, 0.6 0.4 0.3 at the end", report)

    def test_a_target_missed_says_so(self):
        files = replaced(results(), "x11.jsonl", 0, "present_median_us", 1500)
        code, err, report = run(files)
        self.assertEqual(code, 0, err)
        self.assertIn("≤ 0.5 × a full upload | 0.75 × | **missed** |", report)

    def test_broken_results_write_nothing(self):
        base = results()
        unterminated = copy.deepcopy(base)
        unterminated["x11.jsonl"] = '{"record": "click", "backend": "x11", "screen": "1920x1080", "scale": 1,\n'
        no_memset = copy.deepcopy(base)
        no_memset["gbench.json"]["benchmarks"] = [b for b in base["gbench.json"]["benchmarks"]
                                                  if not b["run_name"].startswith("memset/1920")]
        no_gbench = copy.deepcopy(base)
        del no_gbench["gbench.json"]
        empty_profile = copy.deepcopy(base)
        empty_profile["profile_click_3840.txt"] = "\n"
        cases = [
            # files, what the message must name
            (without(base, "x11.jsonl", 0, "upload_median_us"), "x11.jsonl:1: no field 'upload_median_us'"),
            (replaced(base, "x11.jsonl", 0, "median_us", "fast"), "field 'median_us' is 'fast', not a number"),
            (replaced(base, "x11.jsonl", 0, "median_us", None), "field 'median_us' is None, not a number"),
            (replaced(base, "timing_ours.jsonl", 3, "median_ns", -1), "timing_ours.jsonl:4: field 'median_ns'"),
            (replaced(base, "startup.jsonl", 0, "frame", "big"), "'big' is not a size WxH"),
            (replaced(base, "run.jsonl", 1, "load", [1, 2]), "not three load averages"),
            (without(base, "startup.jsonl", 1, "peak_rss_kb"), "no field 'peak_rss_kb'"),
            (without(base, "x11.jsonl", 1, "record"), "x11.jsonl:2: no field 'record'"),
            (unterminated, "x11.jsonl:1: not JSON"),
            (no_memset, "gbench.json: no median of memset/1920x1080"),
            (no_gbench, "gbench.json: missing"),
            (empty_profile, "profile_click_3840.txt: no samples"),
        ]
        for files, message in cases:
            with self.subTest(message=message):
                code, err, report = run(files)
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                self.assertIsNone(report)


if __name__ == "__main__":
    unittest.main()
