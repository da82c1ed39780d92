#!/usr/bin/env python3
"""The core loop, end to end: the real game readies the gun, aims by dragging, fires on the
release, a prize falls to the floor and its award lands in the log and in the save.

Each shot aims from the screen alone, at the standing prize nearest the reticle: the run is
replayed from the start with a dump after each drag until the reticle is on the prize's
visible centre (same seed and frame time, so the same booth); then the whole run is played.

Usage: core_loop.py SHELFSHOT
"""
import os
import sys
import tempfile

from e2e_support import OPENING, RUN, Checks, Replay, aimed_shots, load, log_lines, run_game, ui

SHOTS = 6


def main():
    binary = os.path.abspath(sys.argv[1])
    check = Checks()
    script = aimed_shots(Replay(binary, *RUN), OPENING, SHOTS)
    with tempfile.TemporaryDirectory() as work:
        run_game(binary, script + "wait 2\ndump after.json\nquit\n", work, *RUN)
        after = load(work, "after.json")
        log = log_lines(work)
        fired = sum("何も押されませんでした。弾を発射します。" in line for line in log)
        awards = sum("パネルを表示します" in line for line in log)
        check(fired == SHOTS, f"every release fired once ({fired} of {SHOTS})")
        check(awards >= SHOTS - 1, f"the aimed shots knocked their prizes down and were awarded ({awards})")
        points = after["prefs"].get("PlayerPoint", {}).get("value", 0)
        check(points > 0, f"the award's points are in the save ({points})")
        shown = ui(after, "pointText")
        check(shown and shown.get("text") == str(points), f"and on the HUD: {shown}")
        wins = {k: v["value"] for k, v in after["prefs"].items() if k.startswith("NumberOfGoodsWon")}
        check(sum(wins.values()) == awards, f"each award counted its prize once: {wins}")
        check(ui(after, "bulletCountText") is not None, "the HUD is back after the last shot")
    check.finish("core_loop")


if __name__ == "__main__":
    main()
