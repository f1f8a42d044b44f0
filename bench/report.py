#!/usr/bin/env python3
"""Prints the benchmark figures, their ratios and whether each goal is met.

    report.py [--memory MEMORY_JSONL] STARTUP_JSON WINDOW_JSON... [--before WINDOW_JSON...] [--markdown]

STARTUP_JSON comes from startup_probe, each WINDOW_JSON from a run of
window_bench's --benchmark_out. Every figure is a median: of the interleaved
starts, or of the repetitions of a benchmark in all the runs given. Ratios
and goals are taken on wall time; the processor time beside it shows how
much of the wall time the shared machine took away.

MEMORY_JSONL holds one line per run of marker_memory, {"version": "after" or
"before", "result": ...}: the memory each marker with its label adds, the
median of the runs of each version.

With --before, the runs after it are those of an earlier revision (and the
start-up probe has started it as "before"): a second table then sets the
figures of both side by side, with the spread of the repetitions.
"""
import json
import statistics
import sys

FRAME_MS = 1000 / 60
REPAINT_GOAL_MS = FRAME_MS / 2  # a full repaint at 10,000 markers within half a frame
HEADER = ("what", "wall", "cpu", "against", "ratio", "goal")


def load_window_runs(paths):
    """(contexts, run name -> list of (wall ms, cpu ms), one per repetition)."""
    contexts, runs = [], {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        contexts.append(data["context"])
        for b in data["benchmarks"]:
            if b.get("error_occurred"):
                raise SystemExit(f"{path}: {b['name']}: {b.get('error_message')}")
            if b.get("run_type") == "aggregate":
                continue
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            runs.setdefault(b["run_name"], []).append((b["real_time"] * scale, b["cpu_time"] * scale))
    return contexts, runs


def medians_of(runs):
    """run name -> (wall ms, cpu ms): the medians of its repetitions."""
    return {name: (statistics.median(r[0] for r in reps), statistics.median(r[1] for r in reps))
            for name, reps in runs.items()}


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

    def ran(family):
        return any(name.startswith(family + "/") for name in medians)

    if ran("BM_DragMove"):
        drag_rows(table, m)
    if ran("BM_FullRepaint"):
        repaint_rows(table, m)
    if ran("BM_Add"):
        counts(table, m, "BM_Add", "Add: three prompts answered at once, marker and label made, window painted",
               (2, 1.3))
    if ran("BM_Add") and ran("BM_AddPromptsOnly"):
        prompt_rows(table, m)
    if ran("BM_Load"):
        counts(table, m, "BM_Load", "Load: layout file read, marker made, window painted", (2, 2))
    if ran("BM_Save"):
        save_rows(table, m)


def counts(table, m, family, title, goals):
    """goals: the limits without and with labels, or None."""
    table.section(title)
    none = m(f"{family}/markers:0/labelled:0")
    table.row("no markers", ms(none[0]), ms(none[1]))
    for labelled, what in ((0, "without labels"), (1, "with labels")):
        wall, cpu = m(f"{family}/markers:10000/labelled:{labelled}")
        table.row(f"10000 markers {what}", ms(wall), ms(cpu), "no markers", f"{wall / none[0]:.2f}",
                  verdict(wall / none[0], goals[labelled]) if goals else "")


def drag_rows(table, m):
    table.section("Dragging: one pointer move, event to painted frame")
    one = m("BM_DragMove/1")
    table.row("1 marker", ms(one[0]), ms(one[1]))
    for n in (1000, 10000):
        wall, cpu = m(f"BM_DragMove/{n}")
        table.row(f"{n} markers", ms(wall), ms(cpu), "1 marker", f"{wall / one[0]:.1f}",
                  verdict(wall / one[0], 1.5) if n == 10000 else "")


def repaint_rows(table, m):
    table.section("Full repaint of the window")
    for n in (1, 1000, 10000):
        wall, cpu = m(f"BM_FullRepaint/{n}")
        table.row(f"{n} marker" + ("s" if n > 1 else ""), ms(wall), ms(cpu), "60 Hz frame",
                  f"{wall / FRAME_MS:.2f}", verdict(wall, REPAINT_GOAL_MS) if n == 10000 else "")


def prompt_rows(table, m):
    counts(table, m, "BM_AddPromptsOnly", "The three prompts alone, as Add shows them", None)
    table.section("Add without its prompts (Add less the prompts alone)")

    def own(config):
        return m(f"BM_Add/{config}")[0] - m(f"BM_AddPromptsOnly/{config}")[0]

    base = own("markers:0/labelled:0")
    table.row("no markers", ms(base))
    for labelled, what in ((0, "without labels"), (1, "with labels")):
        wall = own(f"markers:10000/labelled:{labelled}")
        table.row(f"10000 markers {what}", ms(wall), "", "no markers", f"{wall / base:.1f}")


def save_rows(table, m):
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


def side_by_side(startup_path, before_runs, after_runs):
    """Before and after in one table: start-up against the floor, and each
    in-process figure against its own version's reference."""
    table = Table(("what", "before", "after", "against", "ratio before", "ratio after"))
    with open(startup_path) as f:
        data = json.load(f)
    programs = {p["name"]: p for p in data["programs"]}
    if "before" in programs:
        table.section(f"Start-up, median of {data['runs']} starts each, taking turns, against the bare Qt"
                      " program")
        floor = programs["floor"]
        for key, label in [("startup_ms", "time to the painted window"), ("cpu_ms", "processor time by then"),
                           ("rss_kb", "RSS when painted"), ("pss_kb", "PSS when painted"),
                           ("private_kb", "private memory when painted")]:
            f_ = statistics.median(floor[key])
            b, a = statistics.median(programs["before"][key]), statistics.median(programs["roomplan"][key])
            shown = (lambda v: f"{v / 1024:.1f} MiB") if key.endswith("_kb") else (lambda v: f"{v:.1f} ms")
            table.row(label, shown(b), shown(a), shown(f_), f"{b / f_:.3f}", f"{a / f_:.3f}")

    before, after = medians_of(before_runs), medians_of(after_runs)

    def cell(medians, runs, key):
        walls = [r[0] for r in runs[key]]
        cv = f", cv {statistics.stdev(walls) / statistics.mean(walls):.0%}" if len(walls) > 1 else ""
        return f"{ms(medians[key][0])} (cpu {ms(medians[key][1])}{cv}, n {len(walls)})"

    def ratio(medians, key, ref):
        return f"{medians[key][0] / medians[ref][0]:.2f} (cpu {medians[key][1] / medians[ref][1]:.2f})"

    def section(title, rows):
        rows = [r for r in rows if r[1] + "/real_time" in before and r[1] + "/real_time" in after]
        if not rows:
            return
        table.section(title + " (wall, medians of all repetitions)")
        for label, name, reference, reference_label in rows:
            key, ref = name + "/real_time", reference + "/real_time"
            cells = [cell(before, before_runs, key), cell(after, after_runs, key)]
            if name == reference:
                table.row(label, *cells)
            else:
                table.row(label, *cells, reference_label, ratio(before, key, ref), ratio(after, key, ref))

    section("Dragging: one pointer move, event to painted frame",
            [(f"{n} marker" + ("s" if n > 1 else ""), f"BM_DragMove/{n}", "BM_DragMove/1", "1 marker")
             for n in (1, 10000)])
    for family, title in (("BM_Add", "Add: prompts answered, marker and label made, window painted"),
                          ("BM_AddPromptsOnly", "The three prompts alone")):
        none = f"{family}/markers:0/labelled:0"
        section(title, [("no markers", none, none, "")]
                + [(f"10000 markers {what}", f"{family}/markers:10000/labelled:{labelled}", none, "no markers")
                   for labelled, what in ((0, "without labels"), (1, "with labels"))])
    own_rows(table, before, after)
    return table


def own_rows(table, before, after):
    """Add less its prompts, from the medians of each."""
    def own(medians, config):
        add, prompts = medians.get(f"BM_Add/{config}/real_time"), medians.get(f"BM_AddPromptsOnly/{config}/real_time")
        return add[0] - prompts[0] if add and prompts else None

    none = "markers:0/labelled:0"
    if own(before, none) is None or own(after, none) is None:
        return
    table.section("Add without its prompts (Add less the prompts alone)")
    table.row("no markers", ms(own(before, none)), ms(own(after, none)))
    for labelled, what in ((0, "without labels"), (1, "with labels")):
        config = f"markers:10000/labelled:{labelled}"
        b, a = own(before, config), own(after, config)
        table.row(f"10000 markers {what}", ms(b), ms(a), "no markers", f"{b / own(before, none):.1f}",
                  f"{a / own(after, none):.1f}")


MEMORY_GOAL = 0.5  # the memory a marker with its label adds, against the revision before


def load_memory(path):
    """version -> list of results of marker_memory."""
    runs = {}
    with open(path) as f:
        for line in f:
            if line.strip():
                entry = json.loads(line)
                runs.setdefault(entry["version"], []).append(entry["result"])
    return runs


def memory_rows(table, runs, side_by_side):
    def per_marker(version, key):
        return statistics.median(r[key] for r in runs[version])

    n = runs["after"][0]["markers"]
    table.section(f"Memory each marker with its label adds, at {n} markers (median of"
                  f" {len(runs['after'])} runs)")
    for key, label in (("heap_bytes_per_marker", "heap in use"), ("resident_bytes_per_marker", "resident")):
        after = per_marker("after", key)
        if side_by_side:
            before = per_marker("before", key)
            table.row(label, f"{before:.0f} B", f"{after:.0f} B", "before", "", f"{after / before:.2f}")
        elif "before" in runs:
            before = per_marker("before", key)
            table.row(label, f"{after:.0f} B", "", f"{before:.0f} B before", f"{after / before:.2f}",
                      verdict(after / before, MEMORY_GOAL) if key.startswith("heap") else "")
        else:
            table.row(label, f"{after:.0f} B")


def load_note(contexts):
    loads = [c.get("load_avg", [0])[0] for c in contexts]
    mhz = sorted({c.get("mhz_per_cpu") for c in contexts})
    return (f"({contexts[0].get('num_cpus')} processors at {', '.join(map(str, mhz))} MHz; load average"
            f" {min(loads):.2f} to {max(loads):.2f} when the {len(contexts)} in-process run(s) started)")


def main():
    markdown = "--markdown" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--markdown"]
    memory = None
    if "--memory" in args:
        at = args.index("--memory")
        memory = load_memory(args[at + 1])
        del args[at:at + 2]
    before_paths = []
    if "--before" in args:
        at = args.index("--before")
        args, before_paths = args[:at], args[at + 1:]
    if len(args) < 2 or any(a.startswith("--") for a in args + before_paths):
        raise SystemExit(__doc__)
    table = Table()
    startup_rows(table, args[0])
    contexts, runs = load_window_runs(args[1:])
    window_rows(table, medians_of(runs))
    if memory:
        memory_rows(table, memory, False)
    table.print(markdown)
    print("\n" + load_note(contexts))
    if before_paths:
        before_contexts, before_runs = load_window_runs(before_paths)
        print("\nBefore and after, side by side" + (":\n" if markdown else ""))
        both = side_by_side(args[0], before_runs, runs)
        if memory and "before" in memory:
            memory_rows(both, memory, True)
        both.print(markdown)
        print("\n" + load_note(contexts + before_contexts))


if __name__ == "__main__":
    main()
