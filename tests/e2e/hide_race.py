#!/usr/bin/env python3
"""Runs the hide_race program in headless sway sessions without an X
display, several at once, and counts how each run ended: ok, abort (the
program ended on a signal, such as libwayland's failed assertion, or on a
sanitizer's report), or failure (anything else).

Each run has a sway of its own. The program's output of every run that did
not end ok is kept in the report folder. Used by scripts/hide-race."""

import argparse
import concurrent.futures
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import wayland  # noqa: E402

# A run of 2000 cycles takes about two minutes; a backstop only.
RUN_TIMEOUT = 1800.0


def one_run(number, args):
    folder = tempfile.mkdtemp(prefix=f"hide-race-{number:03}-")
    session = wayland.Sway(folder, xwayland=False)
    started = time.monotonic()
    try:
        session.start()
        env = {k: v for k, v in os.environ.items() if k not in harness.QT_VARIABLES_TO_DROP + ("DISPLAY",)}
        env.update(session.client_environment())
        env["QT_QPA_PLATFORM"] = "wayland"
        command = [args.program, "--cycles", str(args.cycles), "--seed", str(args.seed + number)]
        if args.plain:
            command.append("--plain")
        with open(os.path.join(folder, "output.txt"), "wb") as output:
            try:
                code = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=output,
                                      stderr=subprocess.STDOUT, timeout=RUN_TIMEOUT,
                                      preexec_fn=harness.die_with_parent).returncode
            except subprocess.TimeoutExpired:
                code = None
    finally:
        session.stop()
    with open(os.path.join(folder, "output.txt"), "rb") as f:
        text = f.read().decode("utf-8", "replace")
    if code == 0:
        outcome = "ok"
    elif code is not None and (code < 0 or "Assertion" in text or harness.SANITIZER_REPORT.search(text)):
        outcome = "abort"
    else:
        outcome = "failure"
    seconds = time.monotonic() - started
    reason = "" if code == 0 else f"exit code {code}" if code is not None else f"ran over {RUN_TIMEOUT:.0f} s"
    # What ended the run: libwayland's failed assertion, the sanitizer's
    # report, or the program's own last line.
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    assertion = next((line for line in lines if "Assertion" in line or "Sanitizer:" in line),
                     lines[-1] if lines else "")
    if outcome == "ok":
        shutil.rmtree(folder, ignore_errors=True)
        kept = ""
    else:
        kept = os.path.join(args.report_dir, f"run-{number:03}")
        shutil.rmtree(kept, ignore_errors=True)
        shutil.move(folder, kept)
    return number, outcome, seconds, reason, assertion, kept


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--parallel", type=int, default=4)
    parser.add_argument("--cycles", type=int, default=2000)
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--report-dir", required=True)
    args = parser.parse_args(argv)
    os.makedirs(args.report_dir, exist_ok=True)
    counts = {"ok": 0, "abort": 0, "failure": 0}
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
        futures = [pool.submit(one_run, n, args) for n in range(1, args.runs + 1)]
        for future in concurrent.futures.as_completed(futures):
            number, outcome, seconds, reason, assertion, kept = future.result()
            counts[outcome] += 1
            line = f"run {number:3}: {outcome:7} {seconds:6.1f} s  {reason}  {assertion}"
            if kept:
                line += f"  (kept: {kept})"
            print(line.rstrip(), flush=True)
            with open(os.path.join(args.report_dir, "runs.txt"), "a") as f:
                f.write(line.rstrip() + "\n")
    minutes = (time.monotonic() - started) / 60
    dialogs = "plain dialogs" if args.plain else "the toolkit's dialogs"
    print(f"\n{args.runs} runs of {args.cycles} cycles ({dialogs}) "
          f"in {minutes:.1f} min, {args.parallel} at once: {counts['ok']} ok, {counts['abort']} abort, "
          f"{counts['failure']} failure", flush=True)
    return 0 if counts["ok"] == args.runs else 1


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main(sys.argv[1:]))
