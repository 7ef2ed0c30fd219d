#!/usr/bin/env python3
"""Plays levels x seeds x bot policies with the headless game, side by side, and reports how they went.

Writes runs.csv (one row per run), report.md (win rate and mean wave reached per level and
policy) and report.svg (the win rates as a bar chart) into the output folder. A run that
fails, hangs or ends without a result is a row with the result "error", its log kept in
errors/ beside the report.
"""

import argparse
import concurrent.futures
import csv
import html
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

DEFAULT_POLICIES = ["dearest-first", "random", "good"]
LEVEL_SCENES = range(1, 11)  # the level with index k is scene k + 1
CSV_FIELDS = ["level", "seed", "policy", "result", "wave", "waves", "duration", "coins_earned", "gears_lost",
              "cards_bought", "drags", "detail"]
# Only these lines are parsed; the rest of a log is skipped unread.
WANTED_EVENTS = ("level_result", "run_ended", "OnCoinsUpdateEventHandler", "unit_died", "card_bought", "bot_drag")


def parse_numbers(text, least, most, what):
    """'1-3,7' -> [1, 2, 3, 7], each from least to most (most None: no upper bound)."""
    numbers = []
    for part in text.split(","):
        part = part.strip()
        try:
            if "-" in part:
                first, last = (int(x) for x in part.split("-", 1))
            else:
                first = last = int(part)
        except ValueError:
            raise argparse.ArgumentTypeError(f"{what}: expected numbers or ranges like 1-3,7, got '{text}'")
        if first > last or first < least or (most is not None and last > most):
            bounds = f"{least} to {most}" if most is not None else f"{least} or more"
            raise argparse.ArgumentTypeError(f"{what}: '{part}' is not a range within {bounds}")
        numbers.extend(n for n in range(first, last + 1) if n not in numbers)
    return numbers


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="balance.sh", description=__doc__.splitlines()[0])
    parser.add_argument("--levels", default="1-10", type=lambda t: parse_numbers(t, 1, 10, "--levels"),
                        help="level scenes to play, e.g. 1-3,7 (default 1-10)")
    parser.add_argument("--seeds", default="1-20", type=lambda t: parse_numbers(t, 0, None, "--seeds"),
                        help="seeds, e.g. 1-5 (default 1-20)")
    parser.add_argument("--policies", default=",".join(DEFAULT_POLICIES),
                        type=lambda t: [p.strip() for p in t.split(",") if p.strip()],
                        help="bot policies, comma separated (default: all)")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1, help="runs at once (default: nproc)")
    parser.add_argument("--out", default=None, help="output folder (default build/balance)")
    parser.add_argument("--binary", default=None, help="the gearward executable (default: build it)")
    parser.add_argument("--script", default=None, help="scripted input given to every run")
    parser.add_argument("--max-seconds", type=float, default=900.0,
                        help="game seconds after which a run counts as stalled (default 900)")
    parser.add_argument("--wall-seconds", type=float, default=600.0,
                        help="real seconds after which a run is killed (default 600)")
    args = parser.parse_args(argv)
    if args.jobs < 1:
        parser.error("-j: expected 1 or more")
    if not args.policies:
        parser.error("--policies: expected at least one name")
    if not (args.max_seconds > 0 and args.wall_seconds > 0):
        parser.error("--max-seconds and --wall-seconds: expected numbers > 0")
    if args.script:
        if not os.path.isfile(args.script):
            parser.error(f"--script: no file '{args.script}'")
        args.script = os.path.abspath(args.script)
    return args


def read_log(path):
    """The row's fields that the event log gives."""
    fields = {"coins_earned": 0, "gears_lost": 0, "cards_bought": 0, "drags": 0}
    result = None
    ended = None
    coins = 0
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            if not any(name in line for name in WANTED_EVENTS):
                continue
            try:
                event = json.loads(line)
            except ValueError:
                continue  # a run killed mid-line
            name = event.get("event")
            if name == "OnCoinsUpdateEventHandler":
                now = event.get("coins", 0)
                fields["coins_earned"] += max(now - coins, 0)  # spending lowers the coins; kills raise them
                coins = now
            elif name == "unit_died" and event.get("unitType") == "Gear":
                fields["gears_lost"] += 1
            elif name == "card_bought":
                fields["cards_bought"] += 1
            elif name == "bot_drag":
                fields["drags"] += 1
            elif name == "level_result":
                result = event
            elif name == "run_ended":
                ended = event
    return result, ended, fields


def play(binary, scene, seed, policy, args, errors_dir):
    row = {"level": scene, "seed": seed, "policy": policy, "result": "error", "wave": "", "waves": "",
           "duration": "", "coins_earned": "", "gears_lost": "", "cards_bought": "", "drags": "", "detail": ""}
    with tempfile.TemporaryDirectory(prefix="gw_balance_") as tmp:
        log_path = os.path.join(tmp, "events.jsonl")
        command = [binary, "--headless", "--bot", "--bot-policy", policy, "--scene", str(scene), "--seed", str(seed),
                   "--data-dir", os.path.join(tmp, "data"), "--log", log_path,
                   "--max-seconds", f"{args.max_seconds:g}"]
        if args.script:
            command += ["--script", args.script]
        try:
            done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  timeout=args.wall_seconds, check=False)
            status = done.returncode
            stderr = done.stderr.decode("utf-8", "replace").strip().splitlines()
        except subprocess.TimeoutExpired:
            status, stderr = None, []
        result, ended, fields = read_log(log_path) if os.path.exists(log_path) else (None, None, {})
        row.update(fields)
        if status is None:
            row["detail"] = f"killed after {args.wall_seconds:g} s of real time"
        elif status != 0:
            last = stderr[-1] if stderr else ""
            row["detail"] = (f"exit status {status}" if status > 0 else f"signal {-status}") + (
                f": {last}" if last else "")
        elif result is None:
            reason = ended.get("reason") if ended else "no run_ended line"
            row["detail"] = f"no level result (run ended: {reason})"
        else:
            row.update(result=result.get("result", "error"), wave=result.get("wave", ""),
                       waves=result.get("waves", ""), duration=f"{float(result.get('t', 0.0)):.2f}")
        if row["result"] == "error" and os.path.exists(log_path):
            os.makedirs(errors_dir, exist_ok=True)
            shutil.copyfile(log_path, os.path.join(errors_dir, f"level{scene}-{policy}-seed{seed}.jsonl"))
    return row


class Progress:
    """A bar on standard error: redrawn in place on a terminal, a line per tenth otherwise."""

    def __init__(self, total):
        self.total, self.done, self.errors = total, 0, 0
        self.started = time.monotonic()
        self.is_tty = sys.stderr.isatty()
        self.lock = threading.Lock()
        self.next_tenth = 1

    def step(self, row):
        with self.lock:
            self.done += 1
            self.errors += row["result"] == "error"
            if self.is_tty:
                self.draw("\r")
            elif self.done * 10 >= self.next_tenth * self.total:
                self.next_tenth = self.done * 10 // self.total + 1
                self.draw("")
                sys.stderr.write("\n")

    def draw(self, start):
        width = 30
        filled = width * self.done // self.total
        elapsed = time.monotonic() - self.started
        left = elapsed / self.done * (self.total - self.done) if self.done else 0.0
        sys.stderr.write(f"{start}[{'#' * filled}{'.' * (width - filled)}] {self.done}/{self.total} runs, "
                         f"{self.errors} errors, {elapsed:.0f} s, ~{left:.0f} s left ")
        sys.stderr.flush()

    def finish(self):
        if self.is_tty:
            sys.stderr.write("\n")
        return time.monotonic() - self.started


def summarise(rows, levels, policies):
    """(level, policy) -> runs, wins, errors, mean wave reached over the runs that ended."""
    table = {}
    for level in levels:
        for policy in policies:
            mine = [r for r in rows if r["level"] == level and r["policy"] == policy]
            ended = [r for r in mine if r["result"] != "error"]
            table[level, policy] = {
                "runs": len(mine),
                "wins": sum(r["result"] == "victory" for r in mine),
                "errors": len(mine) - len(ended),
                "wave": sum(int(r["wave"]) for r in ended) / len(ended) if ended else None,
                "waves": max((int(r["waves"]) for r in ended), default=None),
            }
    return table


def win_rate(cell):
    return 100.0 * cell["wins"] / cell["runs"] if cell["runs"] else 0.0


def write_report_md(path, table, levels, policies, seeds, elapsed, jobs):
    lines = ["# Balance report", "",
             f"{len(levels)} levels x {len(seeds)} seeds ({format_numbers(seeds)}) x {len(policies)} policies, "
             f"{len(levels) * len(seeds) * len(policies)} runs in {elapsed:.0f} s on {jobs} jobs.", "",
             "Each cell: win rate, then the mean wave reached of the level's waves; errors are runs that",
             "crashed, hung or ended without a result (their logs are in errors/).", "",
             "| level | " + " | ".join(policies) + " |",
             "|---|" + "---|" * len(policies)]
    for level in levels:
        cells = []
        for policy in policies:
            cell = table[level, policy]
            text = f"{win_rate(cell):.0f} %"
            if cell["wave"] is not None:
                text += f", wave {cell['wave']:.1f}/{cell['waves']}"
            if cell["errors"]:
                text += f", {cell['errors']} errors"
            cells.append(text)
        lines.append(f"| {level} | " + " | ".join(cells) + " |")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def format_numbers(numbers):
    """[1, 2, 3, 7] -> '1-3,7'."""
    parts, start = [], None
    for i, n in enumerate(numbers):
        if start is None:
            start = n
        if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
            parts.append(str(start) if start == n else f"{start}-{n}")
            start = None
    return ",".join(parts)


COLOURS = ["#4e79a7", "#e15759", "#59a14f", "#f28e2b", "#b07aa1", "#76b7b2"]


def write_report_svg(path, table, levels, policies):
    left, top, right, bottom = 60, 50, 20, 60
    group = max(24 * len(policies) + 16, 60)
    width = left + right + group * len(levels)
    height = 360
    plot_h = height - top - bottom
    bar = (group - 16) / len(policies)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="sans-serif" font-size="12">',
           f'<rect width="{width}" height="{height}" fill="white"/>',
           f'<text x="{width / 2}" y="20" text-anchor="middle" font-size="15">Win rate per level and policy</text>']
    for pct in range(0, 101, 20):
        y = top + plot_h * (1 - pct / 100)
        out.append(f'<line x1="{left}" y1="{y:.1f}" x2="{width - right}" y2="{y:.1f}" stroke="#ddd"/>')
        out.append(f'<text x="{left - 6}" y="{y + 4:.1f}" text-anchor="end">{pct} %</text>')
    for i, level in enumerate(levels):
        x0 = left + group * i + 8
        for k, policy in enumerate(policies):
            cell = table[level, policy]
            rate = win_rate(cell)
            h = plot_h * rate / 100
            x = x0 + bar * k
            tip = f"level {level}, {policy}: {rate:.0f} % won"
            if cell["wave"] is not None:
                tip += f", mean wave {cell['wave']:.1f}/{cell['waves']}"
            out.append(f'<rect x="{x:.1f}" y="{top + plot_h - h:.1f}" width="{bar - 2:.1f}" height="{h:.1f}" '
                       f'fill="{COLOURS[k % len(COLOURS)]}"><title>{html.escape(tip)}</title></rect>')
            out.append(f'<text x="{x + (bar - 2) / 2:.1f}" y="{top + plot_h - h - 3:.1f}" text-anchor="middle" '
                       f'font-size="9">{rate:.0f}</text>')
        out.append(f'<text x="{x0 + (group - 16) / 2:.1f}" y="{top + plot_h + 16}" text-anchor="middle">'
                   f'{level}</text>')
    out.append(f'<line x1="{left}" y1="{top + plot_h}" x2="{width - right}" y2="{top + plot_h}" stroke="#333"/>')
    out.append(f'<text x="{left + (width - left - right) / 2}" y="{top + plot_h + 34}" text-anchor="middle">'
               'level</text>')
    legend_x = left
    for k, policy in enumerate(policies):
        y = height - 12
        out.append(f'<rect x="{legend_x}" y="{y - 10}" width="12" height="12" fill="{COLOURS[k % len(COLOURS)]}"/>')
        out.append(f'<text x="{legend_x + 16}" y="{y}">{html.escape(policy)}</text>')
        legend_x += 24 + 8 * len(policy)
    out.append("</svg>")
    with open(path, "w", encoding="utf-8") as svg:
        svg.write("\n".join(out) + "\n")


def check_policies(binary, policies):
    """Stops before any run when the game does not know a policy."""
    for policy in policies:
        with tempfile.TemporaryDirectory(prefix="gw_balance_") as tmp:
            done = subprocess.run([binary, "--headless", "--bot", "--bot-policy", policy, "--scene", "1",
                                   "--data-dir", tmp, "--max-seconds", "0.01"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
        if done.returncode != 0:
            message = done.stderr.decode("utf-8", "replace").strip().splitlines()
            sys.exit(f"balance: policy '{policy}': {message[-1] if message else 'the game refused it'}")


def main(argv):
    args = parse_args(argv)
    if not args.binary:
        sys.exit("balance: give the game with --binary PATH (scripts/balance.sh builds it and passes it)")
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = args.out or os.path.join(top, "build", "balance")
    os.makedirs(out_dir, exist_ok=True)
    errors_dir = os.path.join(out_dir, "errors")
    shutil.rmtree(errors_dir, ignore_errors=True)  # the last run's errors are not this one's
    check_policies(args.binary, args.policies)

    runs = [(scene, seed, policy) for scene in args.levels for policy in args.policies for seed in args.seeds]
    progress = Progress(len(runs))
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(play, args.binary, *run, args, errors_dir) for run in runs]
        for future in concurrent.futures.as_completed(futures):
            progress.step(future.result())
    rows = [f.result() for f in futures]  # in the order of `runs`, whatever order they finished in
    elapsed = progress.finish()

    with open(os.path.join(out_dir, "runs.csv"), "w", newline="", encoding="utf-8") as out:
        writer = csv.DictWriter(out, fieldnames=CSV_FIELDS)
        writer.writeheader()
        writer.writerows(rows)
    table = summarise(rows, args.levels, args.policies)
    write_report_md(os.path.join(out_dir, "report.md"), table, args.levels, args.policies, args.seeds, elapsed,
                    args.jobs)
    write_report_svg(os.path.join(out_dir, "report.svg"), table, args.levels, args.policies)
    errors = sum(r["result"] == "error" for r in rows)
    print(f"balance: {len(rows)} runs in {elapsed:.1f} s, {errors} errors; report in {out_dir}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
