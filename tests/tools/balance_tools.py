#!/usr/bin/env python3
"""tools/win-table and tools/simulate-progression on small hand-made bot runs: the fold keeps
repeats at a prize that stood up to the shots before apart from first shots, the simulator
plays them at the measured odds, and its outputs stay what tools/plot-progression reads."""
import csv
import importlib.machinery
import importlib.util
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")


def load_tool(name):
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), os.path.join(TOOLS, name))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def write_run(folder, shots, restock_before=()):
    """A bot run: shots as (weapon, weapon level, player level, kind, won), a restock before
    the shots whose index is in restock_before, 6 s between shots."""
    os.makedirs(folder)
    with open(os.path.join(folder, "shots.jsonl"), "w") as s, open(os.path.join(folder, "progress.jsonl"), "w") as p:
        for i, (w, wl, level, kind, won) in enumerate(shots):
            t = 6.0 * i
            if i in restock_before:
                p.write(json.dumps({"event": "restock", "t": t - 3}) + "\n")
            p.write(json.dumps({"event": "shot", "t": t, "weapon": w, "weapon_level": wl, "cost": 1}) + "\n")
            s.write(json.dumps({"t": t + 3.5, "weapon": w, "weapon_level": wl, "level": level, "prize": kind,
                                "aim_error": 5.0, "target_won": won, "won": int(won)}) + "\n")


def fold(out, *runs):
    subprocess.run([sys.executable, os.path.join(TOOLS, "win-table"), out, *runs], check=True)
    with open(out, newline="") as f:
        return list(csv.DictReader(f))


class WinTableFold(unittest.TestCase):
    def test_repeats_after_misses_are_apart_from_first_shots(self):
        with tempfile.TemporaryDirectory() as d:
            # Kind 2 wins, then stands up to three shots, is shot again after a kind-1 shot
            # (still a repeat: the same prize, come back to) and falls; a restock before the
            # last kind-2 shot makes it a first shot again. A run from a set-up save (level 4)
            # misses in a row too, but picks at random: all first shots.
            shots = [(0, 1, 1, 2, True), (0, 1, 1, 2, False), (0, 1, 1, 2, False), (0, 1, 1, 2, False),
                     (0, 1, 1, 1, True), (0, 1, 1, 2, False), (0, 1, 1, 2, True), (0, 1, 1, 2, False),
                     (0, 1, 1, 2, False)]
            write_run(os.path.join(d, "main"), shots, restock_before={8})
            write_run(os.path.join(d, "stage"), [(0, 1, 4, 2, False)] * 3)
            rows = fold(os.path.join(d, "t.csv"), os.path.join(d, "main"), os.path.join(d, "stage"))
        cell = {(r["Weapon"], r["WeaponLevel"], r["Prize"]): r for r in rows}
        # first shots at kind 2: the opening win, the miss after it, the miss after the second
        # win and the one after the restock; plus the stage run's three
        self.assertEqual((cell[("0", "1", "2")]["Shots"], cell[("0", "1", "2")]["TargetWins"]), ("7", "1"))
        streak = {(r["Weapon"], r["Prize"]): r for r in rows if r["Weapon"].startswith("streak")}
        self.assertEqual((streak[("streak1", "")]["Shots"], streak[("streak1", "")]["TargetWins"]), ("1", "0"))
        self.assertEqual((streak[("streak2", "")]["Shots"], streak[("streak2", "")]["TargetWins"]), ("1", "0"))
        # the third and fourth misses in a row (3+): one lost, one won
        self.assertEqual((streak[("streak3", "")]["Shots"], streak[("streak3", "")]["TargetWins"]), ("2", "1"))
        # Mantel-Haenszel against the cell's 1 of 7: (1 x 6 / 9) / (1 x 1 / 9) = 6
        self.assertAlmostEqual(float(streak[("streak3", "")]["Wins"]), 6.0)
        self.assertEqual(streak[("streak1", "")]["Wins"], "")  # no repeat won: no ratio to tell
        times = {r["Weapon"]: r for r in rows if r["Weapon"] in ("cycle", "restock")}
        self.assertAlmostEqual(float(times["restock"]["Wins"]), 0.0)  # this fixture's restock costs nothing


class SimulatedRepeats(unittest.TestCase):
    def table(self, rows):
        fd, path = tempfile.mkstemp(suffix=".csv")
        with os.fdopen(fd, "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["Weapon", "WeaponLevel", "Prize", "AimError", "Shots", "TargetWins", "Wins"])
            w.writerow([0, 1, 0, 5.0, 100, 90, 90])
            w.writerows(rows)
        self.addCleanup(os.remove, path)
        return load_tool("simulate-progression").WinTable(path, 5.0)

    def test_a_repeat_takes_the_measured_ratio_of_odds_leaning_on_broader_figures(self):
        cases = [
            # rows, weapon level, misses, expected ratio of odds
            ([], 1, 1, 1.0),                                                  # none measured
            ([["streak1", 0, "", 5.0, 1000, 10, 0.1]], 1, 1, 0.1),             # all weapons are this one
            ([["streak1", 0, "", 5.0, 1000, 10, 0.1]], 1, 3, 0.1),             # no 3+ figure: after 1
            ([["streak1", 0, "", 5.0, 10, 1, 0.1], ["streak1", 2, "", 5.0, 990, 500, 1.0]], 1, 1,
             math.exp((10 * math.log(0.1) + 10 * 10 / 1000 * math.log(0.1)) / 20)),
            ([["streak1", 0, "", 5.0, 1000, 10, 0.1], ["streak1", 0, 1, 5.0, 10, 1, 0.5]], 1, 1,
             math.exp((10 * math.log(0.5) + 10 * math.log(0.1)) / 20)),      # a level leans on its weapon
        ]
        for rows, level, misses, ratio in cases:
            with self.subTest(rows=rows, misses=misses):
                t = self.table(rows)
                p = t.repeat_chance(0, level, 0.9, misses)
                self.assertAlmostEqual(p / (1 - p), 9.0 * ratio, places=6)
                self.assertEqual(t.repeat_chance(0, level, 0.9, 0), 0.9)

    def test_outputs_stay_readable_by_the_plot(self):
        with tempfile.TemporaryDirectory() as d:
            sim = [sys.executable, os.path.join(TOOLS, "simulate-progression"), "--aim-error", "25", "--minutes", "20",
                   "--runs", "3", "--seed", "4", "--series", os.path.join(d, "s.csv"),
                   "--events", os.path.join(d, "s.json"), "--log", os.path.join(d, "s.jsonl")]
            out = subprocess.run(sim, check=True, capture_output=True, text=True).stdout
            self.assertIn("median of 3 runs (seeds 4-6)", out)
            plot = load_tool("plot-progression")
            series, events, purchases = plot.sim_run(os.path.join(d, "s"))
            self.assertGreater(len(series), 100)
            self.assertIn("first win", events)
            with open(os.path.join(d, "s.jsonl")) as f:
                log = [json.loads(line) for line in f]
        # the log is the run the series shows, in the game's progress-log form
        self.assertEqual({"shot", "award", "bullets"} - {e["event"] for e in log}, set())
        self.assertEqual(max(e["level"] for e in log if e["event"] == "level"), series[-1][1])

    def test_the_bullets_never_pass_the_magazine(self):
        # A careful player wins nearly every shot back; the game stops the bullet back and the
        # refill advert at the magazine, so the simulated player must too.
        with tempfile.TemporaryDirectory() as d:
            log = os.path.join(d, "s.jsonl")
            subprocess.run([sys.executable, os.path.join(TOOLS, "simulate-progression"), "--aim-error", "5",
                            "--minutes", "60", "--runs", "1", "--seed", "1", "--log", log],
                           check=True, capture_output=True)
            with open(log) as f:
                counts = [(e["count"], e["max"]) for e in map(json.loads, f) if e["event"] == "bullets"]
        self.assertTrue(any(c == m for c, m in counts))  # full at some point, so the cap was met
        self.assertEqual([(c, m) for c, m in counts if c > m], [])

    def test_a_milestone_most_runs_miss_is_not_reached(self):
        sim = load_tool("simulate-progression")
        results = [({"level 10": 30.0, "level 20": 90.0},), ({"level 10": 40.0},), ({"level 10": 35.0},)]
        middle, pick = sim.typical(results, 3)
        self.assertEqual(middle, {"level 10": 35.0})
        self.assertEqual(pick, 2)


if __name__ == "__main__":
    unittest.main()
