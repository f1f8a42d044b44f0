#!/usr/bin/env python3
"""Where the resident memory of programs lies, mapping by mapping.

    smaps_report.py FOLDER [NAME...] [--markdown] [--all]

FOLDER holds the NAME-ROUND.smaps files that startup_probe leaves with
STARTUP_SMAPS=FOLDER: each program's /proc/PID/smaps at its painted window.
Mappings are grouped by what they map (a library, the program, a font, the
heap, anonymous memory, shared memory with the X server); for each group the
median over the starts of its resident and private memory is printed, one
column per program, the first program against each of the others. Groups
that differ by less than 64 KiB are summed in one row unless --all is given.
"""
import collections
import os
import re
import statistics
import sys

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \d+\s*(.*)$")
FIELD = re.compile(r"^(\w+):\s+(\d+) kB$")


def group_of(path):
    if not path:
        return "anonymous memory (malloc's large blocks, thread stacks, ...)"
    if path.startswith("/SYSV") or path.startswith("/dev/shm") or path.startswith("/memfd:"):
        return "shared memory (" + path.split()[0] + ")"
    if path.startswith("["):
        return path
    name = os.path.basename(path.split(" (deleted)")[0])
    if re.search(r"\.(ttf|otf|pfb|pfa|ttc)$", name, re.I):
        return "fonts: " + name
    if ".cache-" in name:
        return "fontconfig cache: " + name
    return name


def read_map(path):
    """group -> {"Rss": kB, "Private": kB} of one smaps file."""
    groups = collections.defaultdict(lambda: collections.Counter())
    current = None
    with open(path) as f:
        for line in f:
            header = HEADER.match(line)
            if header:
                current = group_of(header.group(1).strip())
                continue
            field = FIELD.match(line)
            if field and current is not None:
                key, value = field.group(1), int(field.group(2))
                if key in ("Rss", "Pss"):
                    groups[current][key] += value
                elif key in ("Private_Clean", "Private_Dirty"):
                    groups[current]["Private"] += value
    return groups


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not args:
        raise SystemExit(__doc__)
    folder, names = args[0], args[1:]
    runs = collections.defaultdict(list)
    for entry in sorted(os.listdir(folder)):
        match = re.match(r"^(.*)-(\d+)\.smaps$", entry)
        if match:
            runs[match.group(1)].append(read_map(os.path.join(folder, entry)))
    names = names or sorted(runs)
    missing = [n for n in names if n not in runs]
    if missing:
        raise SystemExit(f"no maps of {', '.join(missing)} in {folder}")

    groups = sorted({g for n in names for r in runs[n] for g in r})

    def median(name, group, key):
        return statistics.median(r[group][key] if group in r else 0 for r in runs[name])

    rows = []
    for group in groups:
        rss = [median(n, group, "Rss") for n in names]
        private = [median(n, group, "Private") for n in names]
        rows.append((group, rss, private))
    first = names[0]

    def spread(row):
        rss = row[1]
        return max(abs(rss[0] - x) for x in rss[1:]) if len(rss) > 1 else rss[0]

    rows.sort(key=lambda row: -spread(row))
    show_all = "--all" in sys.argv
    shown = [row for row in rows if show_all or spread(row) >= 64]
    if not show_all:
        rest = [row for row in rows if spread(row) < 64]
        shown.append(("everything else", [sum(r[1][i] for r in rest) for i in range(len(names))],
                      [sum(r[2][i] for r in rest) for i in range(len(names))]))
    totals = (
        "total",
        [statistics.median(sum(r[g]["Rss"] for g in r) for r in runs[n]) for n in names],
        [statistics.median(sum(r[g]["Private"] for g in r) for r in runs[n]) for n in names],
    )
    shown.append(totals)

    header = ["mapping"] + [f"{n}: RSS / private KiB" for n in names]
    header += [f"{first} - {n}: RSS KiB" for n in names[1:]]
    table = []
    for group, rss, private in shown:
        cells = [group] + [f"{r:.0f} / {p:.0f}" for r, p in zip(rss, private)]
        cells += [f"{rss[0] - r:+.0f}" for r in rss[1:]]
        table.append(cells)
    counts = ", ".join(f"{n}: {len(runs[n])}" for n in names)
    if "--markdown" in sys.argv:
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
        for cells in table:
            print("| " + " | ".join(cells) + " |")
    else:
        widths = [max(len(c[i]) for c in table + [header]) for i in range(len(header))]
        for cells in [header] + table:
            print("  ".join(c.ljust(w) for c, w in zip(cells, widths)).rstrip())
    print(f"\n(medians of the starts: {counts})")


if __name__ == "__main__":
    main()
