#!/usr/bin/env python3
"""Prints the figures of scripts/bench-layout-file: start-up beside a large
and a small layout file, and reads of the large file against `wc -l`, for
this tree ("after") and, when measured, an earlier one ("before"), side by
side, with the goals met or missed.

    layout_file_report.py STARTUP_JSON READS_JSONL [--markdown]

STARTUP_JSON comes from startup_probe with programs named VERSION-small and
VERSION-large; READS_JSONL holds one line per ini_read_timer run. Every figure
is a median; ratios are taken within a version, between runs that took turns.
"""
import json
import os
import statistics
import sys

from report import Table

PEAK_GOAL = 1.1  # peak memory with the large file against the small one
READ_GOAL = 2.0  # a read of the large file against wc -l on it


def verdict(value, limit):
    return f"met ({value / limit:.0%} of the limit)" if value <= limit else f"MISSED ({value:.1f}x)"


def seconds(ms):
    return f"{ms / 1000:.2f} s" if ms >= 1000 else f"{ms:.0f} ms" if ms >= 10 else f"{ms:.1f} ms"


def mib(kb):
    return f"{kb / 1024:.1f} MiB"


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        raise SystemExit(__doc__)
    markdown = "--markdown" in sys.argv
    with open(args[0]) as f:
        startup = json.load(f)
    programs = {p["name"]: p for p in startup["programs"]}
    reads = {}
    with open(args[1]) as f:
        for line in f:
            entry = json.loads(line)
            runs = reads.setdefault(entry["version"], {"wc_ms": [], "left_ms": [], "top_ms": [], "peak": []})
            for key in ("wc_ms", "left_ms", "top_ms"):
                runs[key] += entry["result"][key]
            runs["peak"].append(entry["result"]["peak_rss_kb"])
    versions = [v for v in ("before", "after") if f"{v}-small" in programs]

    def median(version, size, key):
        return statistics.median(programs[f"{version}-{size}"][key])

    table = Table(("what", *versions, "goal"))

    def row(what, values, goal=""):
        table.rows.append((what, *values, goal))

    table.section(f"Start-up, median of {startup['runs']} starts each, taking turns")
    for size, label in (("small", "small file"), ("large", "400 MiB one-line file")):
        row(f"peak RSS when painted, {label}", [mib(median(v, size, "peak_rss_kb")) for v in versions])
    ratios = [median(v, "large", "peak_rss_kb") / median(v, "small", "peak_rss_kb") for v in versions]
    row("peak RSS, large against small", [f"{r:.2f}" for r in ratios], verdict(ratios[-1], PEAK_GOAL))
    for size, label in (("small", "small file"), ("large", "400 MiB one-line file")):
        row(f"time to the painted window, {label}", [seconds(median(v, size, "startup_ms")) for v in versions])
        row(f"processor time by then, {label}", [seconds(median(v, size, "cpu_ms")) for v in versions])

    rounds = len(reads[versions[-1]]["left_ms"])
    table.section(f"Reads of the 400 MiB file, median of {rounds} rounds, taking turns with wc -l")
    row("wc -l", [seconds(statistics.median(reads[v]["wc_ms"])) for v in versions])
    for key, label in (("left_ms", "read of Left (the long line)"), ("top_ms", "read of Top (after it)")):
        row(label, [seconds(statistics.median(reads[v][key])) for v in versions])
        ratios = [statistics.median(reads[v][key]) / statistics.median(reads[v]["wc_ms"]) for v in versions]
        row(f"{label} against wc -l", [f"{r:.2f}" for r in ratios], verdict(ratios[-1], READ_GOAL))
    row("peak RSS of the reading process", [mib(max(reads[v]["peak"])) for v in versions])

    table.print(markdown)
    load = ", ".join(f"{x:.2f}" for x in os.getloadavg())
    print(f"\n({os.cpu_count()} processors; load average {load} when the report was printed)")


if __name__ == "__main__":
    main()
