"""Pairs each benchmark "<figure>" with "<figure>_baseline" from Google Benchmark's JSON
output and prints one line per figure. A benchmark that sets the counter "figure" reports
that value (for example a lateness in microseconds) instead of its time; its label may hold
the goal."""
import json
import sys


def value(b):
    counters = b.get("counters") or {}
    if "figure" in b:
        return b["figure"], b.get("figure_unit", "")
    if "figure" in counters:
        return counters["figure"], ""
    return b["real_time"], b.get("time_unit", "")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "bench"
    text = sys.stdin.read()
    if not text.strip():
        return  # the filter matched nothing in this program
    data = json.loads(text)
    runs = {}
    for b in data.get("benchmarks", []):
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
        extra = "".join(f"  {k} {v:.3f}" for k, v in (b.get("counters") or {}).items() if k != "figure")
        if not extra:
            extra = "".join(f"  {k} {b[k]:.3f}" for k in ("median_ms", "p95_ms", "dropped") if k in b)
        if base is None:
            print(f"{program} {name}: {fig:.3f} {unit} (no baseline){extra}  {goal}")
            continue
        bfig, bunit = value(base)
        ratio = fig / bfig if bfig else float("inf")
        print(f"{program} {name}: {fig:.3f} {unit}  baseline {bfig:.3f} {bunit}  ratio {ratio:.2f}{extra}  {goal}")


if __name__ == "__main__":
    main()
