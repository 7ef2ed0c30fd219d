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


def check_log_reading(tmp):
    """Coins earned are the rises of the coins, not the spending; only gears count as lost."""
    sys.path.insert(0, os.path.join(TOP, "scripts"))
    import balance  # pylint: disable=import-outside-toplevel

    lines = [
        '{"t":0,"frame":0,"event":"OnCoinsUpdateEventHandler","coins":0}',
        '{"t":1,"frame":60,"event":"unit_died","title":"grunt","unitType":"Enemy","id":5}',
        '{"t":1,"frame":60,"event":"OnCoinsUpdateEventHandler","coins":3}',
        '{"t":2,"frame":120,"event":"unit_died","title":"meleeGear","unitType":"Gear","id":2}',
        '{"t":3,"frame":180,"event":"OnCoinsUpdateEventHandler","coins":8}',
        '{"t":4,"frame":240,"event":"card_bought","slot":1,"title":"meleeGear","price":6,"coins":2}',
        '{"t":4,"frame":240,"event":"OnCoinsUpdateEventHandler","coins":2}',
        '{"t":5,"frame":300,"event":"bot_drag","from":3,"to":1,"title":"healerGear"}',
        '{"t":6,"frame":360,"event":"OnCoinsUpdateEventHandler","coins":6}',
        '{"t":7,"frame":420,"event":"unit_died","title":"rangeGear","unitType":"Gear","id":3}',
        '{"t":8,"frame":480,"event":"level_result","scene":1,"level":0,"result":"defeat","wave":2,"waves":2}',
        '{"t":8,"frame":480,"event":"run_ended","reason":"defeat"}',
        '{"t":8,"frame":480,"event":"unit_di',  # a run killed mid-line
    ]
    path = os.path.join(tmp, "fixture.jsonl")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    result, ended, fields = balance.read_log(path)
    check(fields == {"coins_earned": 12, "gears_lost": 2, "cards_bought": 1, "drags": 1}, f"read from the log: {fields}")
    check(result is not None and result["result"] == "defeat" and ended["reason"] == "defeat", f"{result} {ended}")


def main(binary):
    with tempfile.TemporaryDirectory(prefix="gw_balance_test_") as tmp:
        check_log_reading(tmp)
        out = os.path.join(tmp, "plain")
        run = run_balance(binary, out, "--levels", "1,10", "--seeds", "1-3", "--policies", "good,random")
        check(run.returncode == 0, f"runner failed: {run.stderr[-2000:]}")
        rows = read_rows(out)
        expected = {(level, seed, policy) for level in ("1", "10") for seed in ("1", "2", "3")
                    for policy in ("good", "random")}
        check({(r["level"], r["seed"], r["policy"]) for r in rows} == expected and len(rows) == len(expected),
              f"rows {[(r['level'], r['seed'], r['policy']) for r in rows]}")
        for row in rows:
            # A level that stalls is the game's fault, not the runner's: shown, not failed on.
            if row["result"] == "error" and "max-seconds" in row["detail"]:
                print(f"note: level {row['level']} seed {row['seed']} {row['policy']} stalled: {row['detail']}")
                continue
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
