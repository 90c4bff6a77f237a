"""Pairs each benchmark "<figure>" with "<figure>_baseline" from Google Benchmark's JSON
output and prints one line per figure. A benchmark that sets the counter "figure" reports
that value (for example a lateness in microseconds) instead of its time; its label may hold
the goal. Exits with 1 when a figure has no baseline, a benchmark reported an error or the
output is cut short (the program crashed)."""
import json
import sys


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


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "bench"
    text = sys.stdin.read()
    if not text.strip():
        return 0  # the filter matched nothing in this program
    try:
        data = json.loads(text)
    except json.JSONDecodeError:
        print(f"{program}: FAILED, its figures are cut short")
        return 1
    failed = False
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
        print(f"{program} {name}: {fig:.3f} {unit}  baseline {bfig:.3f} {bunit}  ratio {ratio:.2f}{extra}  {goal}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
