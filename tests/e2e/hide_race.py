#!/usr/bin/env python3
"""Runs the hide_race program in headless sway sessions without an X
display, several at once, and tells how each run ended. Used by
scripts/hide-race.

How a run is judged, from its exit code, the program's output and sway's
log (run_outcome below):
  abort    the program ended on a signal, or printed a failed assertion
           (libwayland's wl_proxy_unref) or a sanitizer's report
  failure  anything else that is not ok: an exit code other than 0, a run
           over its time, or a warning of Qt's locks or a Wayland error
           (harness.LOCK_OR_WAYLAND_ERROR) in the program's output or in
           sway's log, whatever the exit code: "QMutex: destroying locked
           mutex" is the race met, even where the program then ended with 0;
           with --endings, also a dialog whose wait ended otherwise than its
           case drives it to
  ok       exit code 0 and none of the above

Each run has a sway of its own, and a seed of its own: run N of a race run
with --seed S passes the program S + N - 1, so `--seed S+N-1 --runs 1`
replays that run's delays. The folder of every run that did not end ok
(the program's output, sway's log) is kept in the report folder.

With --endings, each run drives one dialog whose wait for its last frame
ends in one of the wait's three ways (ENDINGS), the three in turn, and
checks the wait's own log line for how it ended."""

import argparse
import concurrent.futures
import os
import random
import re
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

# The endings of a dialog's wait for its last frame (vcl/window_hiding.cpp),
# as its log line under roomplan.hiding names them, by the case of
# `hide_race --ending` that drives each; hide_race.cpp tells how.
ENDINGS = {
    "third-update": "answered at the third update",
    "shown-again": "answered as shown again",
    "not-answered": "not answered",
}
HIDING_LOG_RULE = "roomplan.hiding.debug=true"
# "<class> <title> <ending> after <N> ms"; each case's dialog has the case's
# name for its title.
HIDING_LINE = re.compile(r"^.*?(\S+) (\S+) (answered at the third update|answered as shown again|not answered) "
                         r"after \d+ ms$", re.M)


def run_outcome(code, output, compositor_log, timeout=RUN_TIMEOUT):
    """How a run ended: ("ok" | "abort" | "failure", how the program
    ended, the line that tells why). `code` is the exit code (negative: the
    signal that ended the program; None: it ran over `timeout`)."""
    if code is None:
        ended = f"ran over {timeout:.0f} s"
    elif code < 0:
        ended = f"signal {-code} ({signal_name(-code)})"
    else:
        ended = f"exit code {code}" if code else ""
    # A crash, or a report of one.
    told = harness.line_of(output, harness.ASSERTION) or harness.line_of(output, harness.SANITIZER_REPORT)
    if (code is not None and code < 0) or told:
        return "abort", ended, told or harness.line_of(output, harness.LOCK_OR_WAYLAND_ERROR) or last_line(output)
    # The race met, or the Wayland connection broken, whatever the exit code.
    fault = harness.line_of(output, harness.LOCK_OR_WAYLAND_ERROR)
    if fault is None:
        logged = harness.line_of(compositor_log, harness.LOCK_OR_WAYLAND_ERROR)
        fault = f"sway's log: {logged}" if logged else None
    if fault or code != 0:
        return "failure", ended, fault or last_line(output)
    return "ok", ended, last_line(output)


def ending_outcome(case, output):
    """For a run of `hide_race --ending case` that ended ok otherwise: None
    where its dialog's wait ended as the case drives it, else what went
    wrong."""
    endings = [ending for _, title, ending in HIDING_LINE.findall(output) if title == case]
    if endings == [ENDINGS[case]]:
        return None
    if not endings:
        return f"no line of roomplan.hiding for the dialog {case!r}"
    return f"the dialog {case!r}'s wait ended {', then '.join(map(repr, endings))}, not {ENDINGS[case]!r}"


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return "?"


def last_line(text):
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    return lines[-1] if lines else ""


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def one_run(number, args):
    """Runs the program once in a sway of its own; returns the run's line
    for the report and its outcome."""
    folder = tempfile.mkdtemp(prefix=f"hide-race-{number:03}-")
    session = wayland.Sway(folder, xwayland=False)
    case = list(ENDINGS)[(number - 1) % len(ENDINGS)] if args.endings else None
    seed = args.seed + number - 1
    started = time.monotonic()
    try:
        session.start()
        env = {k: v for k, v in os.environ.items() if k not in harness.QT_VARIABLES_TO_DROP + ("DISPLAY",)}
        env.update(session.client_environment())
        env["QT_QPA_PLATFORM"] = "wayland"
        if case:
            command = [args.program, "--ending", case]
            # The program moves its dialog with swaymsg, and the wait tells
            # how it ended.
            env["SWAYSOCK"] = session.ipc_socket
            env["QT_LOGGING_RULES"] = HIDING_LOG_RULE
        else:
            command = [args.program, "--cycles", str(args.cycles), "--seed", str(seed)]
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
    text = read(os.path.join(folder, "output.txt"))
    outcome, ended, line = run_outcome(code, text, read(session.log_path))
    if outcome == "ok" and case:
        wrong = ending_outcome(case, text)
        if wrong:
            outcome, line = "failure", wrong
        else:
            line = harness.line_of(text, HIDING_LINE)
    seconds = time.monotonic() - started
    if outcome == "ok":
        shutil.rmtree(folder, ignore_errors=True)
    else:
        kept = os.path.join(args.report_dir, f"run-{number:03}")
        shutil.rmtree(kept, ignore_errors=True)
        shutil.move(folder, kept)
        line += f"  (kept: {kept})"
    what = f"{case:12}" if case else f"seed {seed:<7}"
    return outcome, f"run {number:3}: {outcome:7} {what} {seconds:6.1f} s  {ended + '  ' if ended else ''}{line}".rstrip()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--parallel", type=int, default=4)
    parser.add_argument("--cycles", type=int, default=2000)
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--seed", type=int, help="run N's seed is this + N - 1 (default: a random one)")
    parser.add_argument("--endings", action="store_true",
                        help="the wait's three endings in turn, one dialog in each run, instead of the race")
    parser.add_argument("--report-dir", help="default: a new folder in TMPDIR")
    args = parser.parse_args(argv)
    if args.endings and args.plain:
        parser.error("--endings drives the toolkit's dialogs: no --plain")
    if args.seed is None:
        args.seed = random.randint(1, 999999)
    args.report_dir = args.report_dir or tempfile.mkdtemp(prefix="hide-race-report-")
    os.makedirs(args.report_dir, exist_ok=True)
    # The runs of this call alone, where a report folder is used again.
    open(os.path.join(args.report_dir, "runs.txt"), "w").close()
    counts = {"ok": 0, "abort": 0, "failure": 0}
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
        futures = [pool.submit(one_run, n, args) for n in range(1, args.runs + 1)]
        for future in concurrent.futures.as_completed(futures):
            outcome, line = future.result()
            counts[outcome] += 1
            print(line, flush=True)
            with open(os.path.join(args.report_dir, "runs.txt"), "a") as f:
                f.write(line + "\n")
    minutes = (time.monotonic() - started) / 60
    if args.endings:
        what = f"{args.runs} runs of the wait's endings ({', '.join(ENDINGS)} in turn)"
    else:
        dialogs = "plain dialogs" if args.plain else "the toolkit's dialogs"
        what = (f"{args.runs} runs of {args.cycles} cycles ({dialogs}), seed {args.seed} "
                f"(run N: {args.seed} + N - 1)")
    print(f"\n{what} in {minutes:.1f} min, {args.parallel} at once: {counts['ok']} ok, {counts['abort']} abort, "
          f"{counts['failure']} failure", flush=True)
    print(f"report folder: {args.report_dir}", flush=True)
    return 0 if counts["ok"] == args.runs else 1


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main(sys.argv[1:]))
