#!/usr/bin/env python3
"""The core loop, end to end: the real game readies the gun, aims by dragging, fires on the
release, a prize falls to the floor and its award lands in the log and in the save.

A first run dumps where the prizes stand; the second, with the same seed and frame time (so
the same prizes), drags the aim onto a few of them in turn, as a player would.

Usage: core_loop.py SHELFSHOT
"""
import os
import sys
import tempfile

from e2e_support import OPENING, RUN, Checks, load, log_lines, prizes_by_the_middle, run_game, shot_at, ui

def main():
    binary = os.path.abspath(sys.argv[1])
    check = Checks()
    with tempfile.TemporaryDirectory() as work:
        run_game(binary, OPENING + "dump start.json\nquit\n", work, *RUN)
        prizes = prizes_by_the_middle(load(work, "start.json"))
        check(len(prizes) >= 15, f"prizes on the shelves ({len(prizes)})")
        # The prizes nearest the middle of the view, aimed a little above their base.
        targets = [p["position"] for p in prizes[:6]]

    with tempfile.TemporaryDirectory() as work:
        lines = [OPENING.strip()]
        for x, y, z in targets:
            lines += shot_at((x, y + 0.04, z)) + ["wait 3"]
        lines += ["wait 2", "dump after.json", "quit"]
        run_game(binary, "\n".join(lines) + "\n", work, *RUN)
        after = load(work, "after.json")
        log = log_lines(work)
        fired = sum("何も押されませんでした。弾を発射します。" in line for line in log)
        awards = sum("パネルを表示します" in line for line in log)
        check(fired == len(targets), f"every release fired once ({fired} of {len(targets)})")
        check(awards >= 1, "at least one prize was knocked down and awarded")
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
