#!/usr/bin/env python3
"""The terms gate, end to end: a first start shows the terms panel over the booth with its
prizes on the shelves; agreeing hides it, opens the first help topic and stores the agreement,
so that the next start on the same save has no panel.

Usage: terms_gate.py SHELFSHOT
"""
import os
import sys
import tempfile

from e2e_support import Checks, load, run_game, ui

FIRST_START = """wait 0.5
dump before.json
tap PushAgreeButton
wait 0.5
dump after.json
"""

LATER_START = """wait 0.5
dump restart.json
"""


def names(dump):
    return {entry["name"] for entry in dump["ui"]}


def main():
    binary = os.path.abspath(sys.argv[1])
    check = Checks()
    with tempfile.TemporaryDirectory() as work:
        args = ("--fixed-dt", "0.0166667", "--seed", "5", "--clock", "device")
        run_game(binary, FIRST_START, work, *args)
        before, after = load(work, "before.json"), load(work, "after.json")

        check("checkTermsPanel" in names(before), "a fresh save shows the terms panel")
        check("PushAgreeButton" in names(before), "with its agree button")
        check("bulletButton" in names(before), "the HUD is up behind it")
        prizes = [o for o in before["objects"] if o["tag"] == "Goods"]
        check(len(prizes) >= 15, f"a prize on every slot (found {len(prizes)})")
        for p in prizes:
            x, y, z = p["position"]
            check(3.4 < y < 5.7 and 9.2 < z < 9.8 and abs(x) < 1.2, f"{p['name']} stands on a shelf: {p['position']}")
        check("IsCheckTerms" not in before["prefs"], "nothing is stored before agreeing")

        check("checkTermsPanel" not in names(after), "agreeing hides the terms panel")
        title = ui(after, "helpTitle")
        check(title is not None and title.get("text") == "Basic Play", f"and opens the first help topic: {title}")
        check(after["prefs"].get("IsCheckTerms") == {"type": "int", "value": 1}, "the agreement is stored")

        run_game(binary, LATER_START, work, *args)
        restart = load(work, "restart.json")
        check("checkTermsPanel" not in names(restart), "a later start has no terms panel")
        check("bulletButton" in names(restart), "and the HUD as usual")
    check.finish("terms_gate")


if __name__ == "__main__":
    main()
