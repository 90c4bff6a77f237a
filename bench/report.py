"""Pairs each benchmark "<figure>" with "<figure>_baseline" from Google Benchmark's JSON
output and prints one line per figure. A benchmark that sets the counter "figure" reports
that value (for example a lateness in microseconds) instead of its time; its label may hold
the goal in words. The goals themselves are read from goals.txt beside this file: a figure
over its goal is marked MISSED, and with --missed FILE its line is also added to FILE.
Exits with 1 when a figure has no baseline, a benchmark reported an error or the output is
cut short (the program crashed); a missed goal does not change the exit status (a timing on
a shared machine is no test)."""
import fnmatch
import json
import os
import sys

GOALS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "goals.txt")


def value(b):
    counters = b.get("counters") or {}
    if "figure" in b:
        return b["figure"], b.get("figure_unit", "")
    if "figure" in counters:
        return counters["figure"], ""
    return b["real_time"], b.get("time_unit", "")


# Keys Google Benchmark writes for every run; any other number is a user counter.
STANDARD_KEYS = {"family_index", "per_family_instance_index", "repetitions", "repetition_index",
                 "threads", "iterations", "real_time", "cpu_time"}


def counters_of(b):
    counters = dict(b.get("counters") or {})
    for k, v in b.items():
        if k not in STANDARD_KEYS and isinstance(v, (int, float)) and not isinstance(v, bool):
            counters.setdefault(k, v)
    return counters


class Goal:
    """A figure's goal: figure <= limit x reference (or >=), the reference being the figure's
    baseline or, when `against` is set, another figure of the same program."""

    def __init__(self, program, pattern, direction, limit, against=None):
        self.program = program
        self.pattern = pattern
        self.direction = direction
        self.limit = limit
        self.against = against

    def met(self, figure, reference):
        # Compared as a product, so that a figure and a reference of 0 meet a goal of 1.
        bound = self.limit * reference
        return figure <= bound if self.direction == "<=" else figure >= bound

    def __str__(self):
        text = f"ratio {self.direction} {self.limit:g}"
        return text + (f" of {self.against}" if self.against else "")


def parse_goals(text):
    """The goals of a goals table; a malformed line raises ValueError naming it."""
    goals = []
    for number, line in enumerate(text.splitlines(), 1):
        fields = line.split("#", 1)[0].split()
        if not fields:
            continue
        if len(fields) not in (4, 5) or fields[2] not in ("<=", ">="):
            raise ValueError(f"goals line {number}: {line.strip()!r}")
        try:
            limit = float(fields[3])
        except ValueError:
            raise ValueError(f"goals line {number}: {line.strip()!r}") from None
        goals.append(Goal(fields[0], fields[1], fields[2], limit, fields[4] if len(fields) == 5 else None))
    return goals


def goal_of(goals, program, figure):
    for goal in goals:
        if goal.program == program and fnmatch.fnmatchcase(figure, goal.pattern):
            return goal
    return None


def main(argv=None, stdin=None, goals=None):
    argv = sys.argv[1:] if argv is None else argv
    missed_file = None
    if len(argv) >= 2 and argv[0] == "--missed":
        missed_file = argv[1]
        argv = argv[2:]
    program = argv[0] if argv else "bench"
    if goals is None:
        with open(GOALS_FILE, encoding="utf-8") as f:
            goals = parse_goals(f.read())
    text = (stdin or sys.stdin).read()
    if not text.strip():
        return 0  # the filter matched nothing in this program
    try:
        data = json.loads(text)
    except json.JSONDecodeError:
        print(f"{program}: FAILED, its figures are cut short")
        return 1
    failed = False
    missed = []
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            print(f"{program} {b.get('name', '?')}: FAILED, {b.get('error_message', 'error')}")
            failed = True
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b["run_name"] if b.get("run_type") == "aggregate" else b["name"]
        runs[name] = b
    def figure_name(name):
        # "timer_lateness/iterations:1/real_time" -> "timer_lateness"; arguments stay:
        # "reassembly/1024" pairs with "reassembly_baseline/1024".
        parts = [p for p in name.split("/") if ":" not in p and p not in ("real_time", "manual_time")]
        return "/".join(parts)

    def baseline_of(name):
        first, _, rest = name.partition("/")
        return first + "_baseline" + ("/" + rest if rest else "")

    by_figure = {figure_name(n): b for n, b in runs.items()}
    for name, b in by_figure.items():
        if name.split("/")[0].endswith("_baseline"):
            continue
        base = by_figure.get(baseline_of(name))
        fig, unit = value(b)
        goal = b.get("label", "")
        extra = "".join(f"  {k} {v:.3f}" for k, v in counters_of(b).items() if k != "figure")
        if base is None:
            print(f"{program} {name}: {fig:.3f} {unit} FAILED, no baseline{extra}  {goal}")
            failed = True
            continue
        bfig, bunit = value(base)
        ratio = fig / bfig if bfig else float("inf")
        mark = ""
        target = goal_of(goals, program, name)
        if target is not None:
            if target.against is None:
                reference = bfig
            else:
                other = by_figure.get(target.against)
                reference = value(other)[0] if other is not None else None
            if reference is None:
                mark = f"  goal not judged: no {target.against} in this run"
            elif not target.met(fig, reference):
                mark = f"  MISSED (goal: {target})"
                if target.against:
                    mark = f"  MISSED (goal: {target}, is {fig / reference if reference else float('inf'):.2f})"
            if mark.startswith("  MISSED"):
                missed.append(f"{program} {name}: ratio {ratio:.2f}{mark}")
        print(f"{program} {name}: {fig:.3f} {unit}  baseline {bfig:.3f} {bunit}  ratio {ratio:.2f}{mark}{extra}  {goal}")
    if missed_file is not None and missed:
        with open(missed_file, "a", encoding="utf-8") as f:
            f.writelines(m + "\n" for m in missed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
