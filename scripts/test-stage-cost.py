#!/usr/bin/env python3
"""Tests scripts/stage-cost.sh on planted scripts that source it as the test command does: one
whose second stage fails under set -e, one stopped by a signal in a stage, one that passes.
Each must print the cost line of every stage it began (the failing one named as failed, its
CPU time counted), run its exit commands, print its total once, remove the file the costs are
read through and exit with the status it stopped with. Exits 0 when the script behaves, 1 with
the differences otherwise.

Usage: test-stage-cost.py
"""
import pathlib
import re
import subprocess
import sys
import tempfile

STAGE_COST = pathlib.Path(__file__).resolve().parent / "stage-cost.sh"
LINE = r"cost {}: (\d+\.\d\d) CPU-minutes, \d+\.\d\d minutes"

# A planted script: $1 is its work folder, the ending is the stage that ends it.
PLANT = """set -eu
WORK=$1
. "{stage_cost}"
echo "$_stage_file" >"$WORK/cost-file"
stage_total_at_exit "the script"
stage_at_exit 'rm -rf "$WORK/left"; echo "removed what the stages left"'
mkdir "$WORK/left"
stage_begin first
true
stage_begin second
{ending}
stage_end
echo "after the stages"
"""

# The second stage's ending, what it must exit with and how the stage's line reads.
CASES = [
    ("fails", "python3 -c 'import time\nt = time.process_time()\nwhile time.process_time() - t < 0.9: pass'; false",
     1, r"second \(failed, exit 1\)"),
    ("is stopped", "kill -TERM $$; sleep 5", 143, r"second \(failed, exit 143\)"),
    ("passes", "true", 0, "second"),
]


def run(name, ending, want_status, second, problems):
    with tempfile.TemporaryDirectory() as work:
        script = pathlib.Path(work) / "plant.sh"
        script.write_text(PLANT.format(stage_cost=STAGE_COST, ending=ending))
        result = subprocess.run(["sh", str(script), work], capture_output=True, text=True, timeout=60)
        out = result.stdout
        lines = out.splitlines()
        say = lambda what: problems.append(f"a script whose second stage {name}: {what}\n{out}{result.stderr}")
        if result.returncode != want_status:
            say(f"exit status {result.returncode}, not {want_status}")
        costs = [l for l in lines if l.startswith("cost ")]
        patterns = [LINE.format("first"), LINE.format(second), LINE.format("the script")]
        if len(costs) != 3 or not all(re.fullmatch(p, l) for p, l in zip(patterns, costs)):
            say("the cost lines are not those of the first and second stage and the total, once each")
        if "removed what the stages left" not in lines or (pathlib.Path(work) / "left").exists():
            say("the exit command did not run")
        elif costs and lines.index("removed what the stages left") > lines.index(costs[-1]):
            say("the total is printed before the exit commands ran")
        if ("after the stages" in lines) != (want_status == 0):
            say("the script went on after its stage failed" if want_status else "the script stopped")
        if name == "fails" and costs and not float(re.fullmatch(patterns[1], costs[1]).group(1)) >= 0.01:
            say("the failing stage's CPU time (0.9 s of a program it ran) is not counted")
        cost_file = (pathlib.Path(work) / "cost-file").read_text().strip()
        if pathlib.Path(cost_file).exists():
            say(f"{cost_file} is left behind")


def main():
    problems = []
    for case in CASES:
        run(*case, problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
