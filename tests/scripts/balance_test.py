#!/usr/bin/env python3
"""The balance runner on a few levels and seeds: a well-formed CSV and report, level 1 won by the good
policy, a level lost when the ring is wiped out, and runs that stall or fail counted as errors."""

import csv
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

FIELDS = ["level", "seed", "policy", "result", "wave", "waves", "duration", "coins_earned", "gears_lost",
          "cards_bought", "drags", "detail"]
TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run_balance(binary, out, *options):
    command = [os.path.join(TOP, "scripts", "balance.sh"), "--binary", binary, "--out", out, "-j", "4", *options]
    return subprocess.run(command, capture_output=True, text=True, check=False)


def read_rows(out):
    with open(os.path.join(out, "runs.csv"), newline="", encoding="utf-8") as f:
        reader = csv.DictReader(f)
        check(reader.fieldnames == FIELDS, f"CSV header {reader.fieldnames}")
        return list(reader)


def check_row(row):
    label = f"level {row['level']} seed {row['seed']} {row['policy']}"
    for name in ("wave", "waves", "coins_earned", "gears_lost", "cards_bought", "drags"):
        check(row[name].isdigit(), f"{label}: {name} '{row[name]}' is not a count")
    if not (row["wave"].isdigit() and row["waves"].isdigit()):
        return
    wave, waves = int(row["wave"]), int(row["waves"])
    check(1 <= wave <= waves, f"{label}: wave {wave} of {waves}")
    check(row["result"] != "victory" or wave == waves, f"{label}: won before the last wave")
    check(float(row["duration"]) > 0, f"{label}: duration {row['duration']}")


def main(binary):
    with tempfile.TemporaryDirectory(prefix="gw_balance_test_") as tmp:
        out = os.path.join(tmp, "plain")
        run = run_balance(binary, out, "--levels", "1,10", "--seeds", "1-3", "--policies", "good,random")
        check(run.returncode == 0, f"runner failed: {run.stderr[-2000:]}")
        rows = read_rows(out)
        expected = {(level, seed, policy) for level in ("1", "10") for seed in ("1", "2", "3")
                    for policy in ("good", "random")}
        check({(r["level"], r["seed"], r["policy"]) for r in rows} == expected and len(rows) == len(expected),
              f"rows {[(r['level'], r['seed'], r['policy']) for r in rows]}")
        for row in rows:
            check(row["result"] in ("victory", "defeat"), f"{row}: result")
            check_row(row)
        check(any(r["level"] == "1" and r["policy"] == "good" and r["result"] == "victory" for r in rows),
              "the good policy never wins level 1")
        with open(os.path.join(out, "report.md"), encoding="utf-8") as f:
            report = f.read()
        check("| level | good | random |" in report and "\n| 1 | " in report and "\n| 10 | " in report,
              f"report table:\n{report}")
        svg = ElementTree.parse(os.path.join(out, "report.svg")).getroot()
        bars = [e for e in svg.iter("{http://www.w3.org/2000/svg}rect") if e.find(
            "{http://www.w3.org/2000/svg}title") is not None]
        check(svg.tag == "{http://www.w3.org/2000/svg}svg" and len(bars) == 4, f"{len(bars)} bars in the chart")

        # Every gear broken at once: the level is lost, and the lost gears counted.
        script = os.path.join(tmp, "wipe.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("at 3 damage-gears 100000\n")
        out = os.path.join(tmp, "wiped")
        run = run_balance(binary, out, "--levels", "1", "--seeds", "1", "--policies", "good", "--script", script)
        check(run.returncode == 0, f"runner failed: {run.stderr[-2000:]}")
        rows = read_rows(out)
        check(len(rows) == 1 and rows[0]["result"] == "defeat" and int(rows[0]["gears_lost"]) >= 2,
              f"wiped ring: {rows}")

        # A run that reaches its time limit without a result is an error row, its log kept.
        out = os.path.join(tmp, "stalled")
        run = run_balance(binary, out, "--levels", "1", "--seeds", "1", "--policies", "random", "--max-seconds", "5")
        check(run.returncode == 0, f"runner failed: {run.stderr[-2000:]}")
        rows = read_rows(out)
        check(len(rows) == 1 and rows[0]["result"] == "error" and "max-seconds" in rows[0]["detail"],
              f"stalled run: {rows}")
        check(os.path.isfile(os.path.join(out, "errors", "level1-random-seed1.jsonl")), "the stalled run's log")

        # A policy the game does not know stops the runner before any run.
        run = run_balance(binary, os.path.join(tmp, "unknown"), "--levels", "1", "--seeds", "1", "--policies", "best")
        check(run.returncode != 0 and "best" in run.stderr, f"unknown policy: {run.returncode} {run.stderr}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
