#!/usr/bin/env python3
"""Prints the benchmark figures, their ratios and whether each goal is met.

    report.py STARTUP_JSON WINDOW_JSON [--markdown]

STARTUP_JSON comes from startup_probe, WINDOW_JSON from window_bench's
--benchmark_out. Every figure is a median: of the interleaved starts, or of
the repetitions of a benchmark. Ratios and goals are taken on wall time; the
processor time beside it shows how much of the wall time the shared machine
took away.
"""
import json
import statistics
import sys

FRAME_MS = 1000 / 60
HEADER = ("what", "wall", "cpu", "against", "ratio", "goal")


def load_window_medians(path):
    """run name -> (wall ms, cpu ms) of its median repetition."""
    with open(path) as f:
        data = json.load(f)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            raise SystemExit(f"{b['name']}: {b.get('error_message')}")
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        figures = (b["real_time"] * scale, b["cpu_time"] * scale)
        # With a single repetition there is no aggregate: the run is the figure.
        if b.get("run_type") == "aggregate" or b["run_name"] not in medians:
            medians[b["run_name"]] = figures
    return data["context"], medians


def verdict(value, limit):
    if value <= limit:
        return f"met ({value / limit:.0%} of the limit)"
    over = value / limit
    return f"MISSED by {over - 1:.0%}" if over < 2 else f"MISSED by {over:.1f}x"


def ms(value):
    if value < 1:
        return f"{value * 1000:.1f} us"
    return f"{value:.2f} ms" if value < 100 else f"{value:.0f} ms"


class Table:
    def __init__(self, header=HEADER):
        self.header = header
        self.rows = []

    def section(self, title):
        self.rows.append(title)

    def row(self, what, wall="", cpu="", against="", ratio="", goal=""):
        self.rows.append((what, wall, cpu, against, ratio, goal))

    def print(self, markdown):
        header = self.header
        cells = [r for r in self.rows if isinstance(r, tuple)]
        widths = [max(len(c[i]) for c in cells + [header]) for i in range(len(header))]
        if markdown:
            print("| " + " | ".join(header) + " |")
            print("|" + "|".join("---" for _ in header) + "|")
        for r in self.rows:
            if isinstance(r, str):
                print(f"| **{r}** |" + " |" * (len(header) - 1) if markdown else f"\n{r}")
            elif markdown:
                print("| " + " | ".join(r) + " |")
            else:
                print("  " + "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())


def startup_rows(table, path):
    with open(path) as f:
        data = json.load(f)
    programs = {p["name"]: p for p in data["programs"]}
    real, floor = programs["roomplan"], programs["floor"]
    table.section(f"Start-up, median of {data['runs']} starts each, taking turns: roomplan against"
                  " the bare Qt program")
    for key, label, goal in [("startup_ms", "time to the painted window", 1.15),
                             ("cpu_ms", "processor time by then", None),
                             ("mapped_ms", "time to the mapped window", None),
                             ("rss_kb", "RSS when painted", 1.15),
                             ("pss_kb", "PSS when painted", None),
                             ("private_kb", "private memory when painted", None)]:
        a, b = statistics.median(real[key]), statistics.median(floor[key])
        if key.endswith("_kb"):
            shown = (f"{a / 1024:.1f} MiB", f"{b / 1024:.1f} MiB")
        else:
            shown = (f"{a:.1f} ms", f"{b:.1f} ms")
        table.row(label, shown[0], "", shown[1], f"{a / b:.2f}", verdict(a / b, goal) if goal else "")
    a, b = min(real["startup_ms"]), min(floor["startup_ms"])
    table.row("fastest start", f"{a:.1f} ms", "", f"{b:.1f} ms", f"{a / b:.2f}")


def window_rows(table, medians):
    def m(name):
        return medians[name + "/real_time"]

    table.section("Dragging: one pointer move, event to painted frame")
    one = m("BM_DragMove/1")
    table.row("1 marker", ms(one[0]), ms(one[1]))
    for n in (1000, 10000):
        wall, cpu = m(f"BM_DragMove/{n}")
        table.row(f"{n} markers", ms(wall), ms(cpu), "1 marker", f"{wall / one[0]:.1f}",
                  verdict(wall / one[0], 1.5) if n == 10000 else "")

    table.section("Full repaint of the window")
    for n in (1, 1000, 10000):
        wall, cpu = m(f"BM_FullRepaint/{n}")
        table.row(f"{n} marker" + ("s" if n > 1 else ""), ms(wall), ms(cpu), "60 Hz frame",
                  f"{wall / FRAME_MS:.2f}", verdict(wall, FRAME_MS) if n == 10000 else "")

    def counts(family, title, goal):
        table.section(title)
        none = m(f"{family}/markers:0/labelled:0")
        table.row("no markers", ms(none[0]), ms(none[1]))
        for labelled, what in ((0, "without labels"), (1, "with labels")):
            wall, cpu = m(f"{family}/markers:10000/labelled:{labelled}")
            table.row(f"10000 markers {what}", ms(wall), ms(cpu), "no markers", f"{wall / none[0]:.1f}",
                      verdict(wall / none[0], goal) if goal else "")

    counts("BM_Add", "Add: three prompts answered at once, marker and label made, window painted", 2)
    counts("BM_AddPromptsOnly", "The three prompts alone, as Add shows them", None)
    table.section("Add without its prompts (Add less the prompts alone)")

    def own(config):
        return m(f"BM_Add/{config}")[0] - m(f"BM_AddPromptsOnly/{config}")[0]

    base = own("markers:0/labelled:0")
    table.row("no markers", ms(base))
    for labelled, what in ((0, "without labels"), (1, "with labels")):
        wall = own(f"markers:10000/labelled:{labelled}")
        table.row(f"10000 markers {what}", ms(wall), "", "no markers", f"{wall / base:.1f}")
    counts("BM_Load", "Load: layout file read, marker made, window painted", 2)

    table.section("Save: eight atomic writes of the layout file")
    base = m("BM_Save/0")
    sizes = [(0, "[PC] alone"), (1 << 10, "+ 1 KiB of other sections"), (100 << 10, "+ 100 KiB"),
             (10 << 20, "+ 10 MiB")]
    for size, label in sizes:
        wall, cpu = m(f"BM_Save/{size}")
        table.row(label, ms(wall), ms(cpu), "[PC] alone", f"{wall / base[0]:.1f}")
    small, large = m(f"BM_Save/{100 << 10}"), m(f"BM_Save/{10 << 20}")
    per_mib = [(large[i] - small[i]) / ((10 << 20) - (100 << 10)) * (1 << 20) for i in (0, 1)]
    table.row("growth per MiB", ms(per_mib[0]), ms(per_mib[1]))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        raise SystemExit(__doc__)
    table = Table()
    startup_rows(table, args[0])
    context, medians = load_window_medians(args[1])
    window_rows(table, medians)
    table.print("--markdown" in sys.argv)
    load = ", ".join(f"{x:.2f}" for x in context.get("load_avg", []))
    print(f"\n({context.get('num_cpus')} processors at {context.get('mhz_per_cpu')} MHz;"
          f" load average {load} when the in-process benchmarks started)")


if __name__ == "__main__":
    main()
