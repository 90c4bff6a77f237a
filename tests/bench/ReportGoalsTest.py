"""The benchmark report's goals: the table is read as written, and a figure over its goal, and
only such a figure, is marked MISSED and listed, without failing the report."""
import io
import json
import os
import re
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench")
sys.path.insert(0, BENCH)
import report  # noqa: E402

GOALS = report.parse_goals("""
# program  figure  direction  limit  [reference]
bench_x  search        <= 1.3
bench_x  envelope_*    <= 1.25   # parameterised figures
bench_x  write         >= 0.9
bench_x  allocations   <= 1
bench_x  enveloped     <= 3      plain
bench_y  search        <= 10
""")


def figure(name, value, aggregate=False):
    b = {"name": name, "run_name": name.split("/")[0] if aggregate else name, "real_time": value,
         "time_unit": "ms", "run_type": "aggregate" if aggregate else "iteration"}
    if aggregate:
        b["aggregate_name"] = "median"
    return b


def run(benchmarks, program="bench_x"):
    with tempfile.NamedTemporaryFile("r", suffix=".txt") as missed:
        out = io.StringIO()
        with redirect_stdout(out):
            status = report.main(["--missed", missed.name, program],
                                 io.StringIO(json.dumps({"benchmarks": benchmarks})), GOALS)
        return status, out.getvalue(), missed.read()


class ReportGoalsTest(unittest.TestCase):
    def test_figures_against_their_goals(self):
        cases = [
            # (benchmarks, figure, missed)
            ([figure("search", 1.31), figure("search_baseline", 1.0)], "search", True),
            ([figure("search", 1.3), figure("search_baseline", 1.0)], "search", False),
            ([figure("search", 0.5), figure("search_baseline", 1.0)], "search", False),
            ([figure("envelope_1KiB/1024", 2.6), figure("envelope_1KiB_baseline/1024", 2.0)],
             "envelope_1KiB/1024", True),
            ([figure("write", 0.8), figure("write_baseline", 1.0)], "write", True),
            ([figure("write", 0.95), figure("write_baseline", 1.0)], "write", False),
            # Nothing allocated on either side meets a goal of 1.
            ([figure("allocations", 0), figure("allocations_baseline", 0)], "allocations", False),
            ([figure("allocations", 1), figure("allocations_baseline", 0)], "allocations", True),
            # Compared with another figure of the program, not with its own baseline.
            ([figure("enveloped", 4), figure("enveloped_baseline", 4), figure("plain", 1),
              figure("plain_baseline", 1)], "enveloped", True),
            ([figure("enveloped", 2.9), figure("enveloped_baseline", 0.1), figure("plain", 1),
              figure("plain_baseline", 1)], "enveloped", False),
            # A figure of repetitions is judged by its median.
            ([figure("search/iterations:1/repeats:3_median", 2.0, True),
              figure("search_baseline/iterations:1/repeats:3_median", 1.0, True)], "search", True),
            # A figure without a goal is never missed.
            ([figure("other", 100), figure("other_baseline", 1)], "other", False),
        ]
        for benchmarks, name, missed in cases:
            with self.subTest(name=name, benchmarks=benchmarks):
                status, out, listed = run(benchmarks)
                self.assertEqual(status, 0)
                line = next(l for l in out.splitlines() if l.startswith(f"bench_x {name}:"))
                self.assertEqual("MISSED" in line, missed, line)
                self.assertEqual(listed.startswith(f"bench_x {name}: ratio") and "MISSED" in listed, missed,
                                 listed)

    def test_goal_is_the_programs_own(self):
        status, out, listed = run([figure("search", 5), figure("search_baseline", 1)], "bench_y")
        self.assertEqual((status, listed), (0, ""))
        self.assertNotIn("MISSED", out)

    def test_failures_still_fail_beside_a_missed_goal(self):
        status, out, listed = run([figure("search", 5), figure("search_baseline", 1), figure("write", 1)])
        self.assertEqual(status, 1)
        self.assertIn("write: 1.000 ms FAILED, no baseline", out)
        self.assertIn("bench_x search: ratio 5.00  MISSED (goal: ratio <= 1.3)", listed)

    def test_malformed_goal_lines_are_refused(self):
        for line in ["bench_x search < 1.3", "bench_x search <= fast", "bench_x search <=",
                     "bench_x search <= 1 plain extra"]:
            with self.subTest(line=line):
                with self.assertRaisesRegex(ValueError, "goals line 1"):
                    report.parse_goals(line)

    def test_every_program_of_the_table_exists(self):
        with open(report.GOALS_FILE, encoding="utf-8") as f:
            goals = report.parse_goals(f.read())
        defined = set()
        for folder, _, files in os.walk(BENCH):
            for name in files:
                if name == "CMakeLists.txt" or name.endswith(".cmake"):
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        defined.update(re.findall(r"vn_add_(?:live_)?benchmark\(\s*(bench_\w+)", f.read()))
        self.assertGreater(len(goals), 90)
        self.assertEqual(sorted({g.program for g in goals} - defined), [])


if __name__ == "__main__":
    unittest.main()
