#!/usr/bin/env python3
"""A first start without a pointer, end to end: the real game agrees to the terms with Enter,
closes the help with Escape, readies the gun, aims with the stick (the held arrows' steady turn,
in fractions), fires with Space, wins a prize, opens the weapons panel, levels the normal gun up
and leaves the panel with Escape. No command of the script is a pointer's.

Each button is reached by stepping the focus with Tab from where it is, and each aim step is
found from the screen alone, as the other end-to-end tests aim: the run is replayed from the
start with a dump after each step (same seed and frame time, so the same booth).

Usage: keyboard_play.py SHELFSHOT
"""
import os
import sqlite3
import sys

from e2e_support import RUN, Checks, Replay, nearest_the_reticle, prize_at, reticle_centre, run_game, ui

HOLD = 0.5        # seconds the stick is held for one aim step
ON_TARGET = 3.0   # reference pixels between the reticle's centre and the prize's
POINTER = ("tap ", "press ", "move ", "release", "drag ")


def focused(dump):
    return [e["name"] for e in dump["ui"] if e.get("focused")]


def focus(play, script, name, limit=30):
    """`script` with as many Tabs after it as bring the focus to `name`."""
    for k in range(limit):
        if focused(play(script + "key tab\n" * k)) == [name]:
            return script + "key tab\n" * k
    sys.exit(f"Tab never reached {name}")


def stick_lines(steps):
    return "".join(f"stick {x:.4f} {y:.4f}\nwait {HOLD}\nstick 0 0\nwait 0.1\n" for x, y in steps)


def aim(play, before, base):
    """Stick pushes that put the reticle on the prize standing at `base`, or None: a small push
    first, then what the prize's movement on the screen says each push is worth."""
    steps, gain, last = [], [None, None], None
    for _ in range(10):
        dump = play(before + stick_lines(steps))
        prize = prize_at(dump, base)
        if prize is None or prize["screen"] is None:
            return None
        r, s = reticle_centre(dump), prize["screen"]
        err = (s[0] - r[0], s[1] - r[1])
        if last is not None:
            for k in (0, 1):
                moved, pushed = s[k] - last[0][k], last[1][k]
                if abs(pushed) > 1e-3 and abs(moved) > 1:
                    gain[k] = moved / pushed
        if abs(err[0]) < ON_TARGET and abs(err[1]) < ON_TARGET:
            return steps
        step = [(-err[k] / gain[k]) if gain[k] else (0.1 if err[k] > 0 else -0.1) for k in (0, 1)]
        step = [max(-1.0, min(1.0, v)) for v in step]
        steps.append(tuple(step))
        last = (s, step)
    return None


def points_save(work):
    """A fresh save with the points for the normal gun's first level-up (770), which one win
    does not bring."""
    run_game(BINARY, "quit\n", work, *RUN)
    db = sqlite3.connect(os.path.join(work, "save", "prefs.sqlite3"))
    db.execute("INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('PlayerPoint', 0, 800)")
    db.commit()
    db.close()


def main():
    global BINARY
    BINARY = os.path.abspath(sys.argv[1])
    check = Checks()
    play = Replay(BINARY, *RUN, save_setup=points_save)

    start = "wait 0.5\nkey down\n"
    first = play(start)
    check(ui(first, "checkTermsPanel") is not None and len(focused(first)) == 1,
          f"the first key shows the focus on the terms panel: {focused(first)}")
    script = focus(play, start, "PushAgreeButton") + "key enter\nwait 0.5\n"
    helped = play(script)
    check(ui(helped, "helpPanel") is not None, "agreeing opens the help")
    script += "key escape\nwait 0.5\n"
    check(ui(play(script), "helpPanel") is None, "Escape closes it")

    script = focus(play, script, "bulletButton") + "key enter\nwait 1.5\n"
    ready = play(script)
    targets = nearest_the_reticle(ready)
    check(bool(targets), "prizes stand on the screen when the gun is readied")
    won = False
    for target in targets[:3]:
        base = target["position"]
        steps = aim(play, script, base)
        if steps is None:
            continue
        shot = play(script + stick_lines(steps) + "key space\nwait 3\n")
        wins = sum(v["value"] for k, v in shot["prefs"].items() if k.startswith("NumberOfGoodsWon"))
        if wins >= 1 and prize_at(shot, base) is None:
            script += stick_lines(steps) + "key space\nwait 3\n"
            won = True
            break
        # Missed: ready again from wherever the focus came back to.
        script = focus(play, script + stick_lines(steps) + "key space\nwait 3\n", "bulletButton")
        script += "key enter\nwait 1.5\n"
    check(won, "a prize aimed at with the stick and fired at with Space was won")

    points = play(script)["prefs"]["PlayerPoint"]["value"]
    script = focus(play, script, "upgradeButton") + "key enter\nwait 0.3\n"
    script = focus(play, script, "PushUpgradePanelWeaponButton0") + "key enter\nwait 0.3\n"
    script = focus(play, script, "LvUpButtons0") + "key enter\nwait 0.3\n"
    bought = play(script)
    check(bought["prefs"]["NormalGunLevel"]["value"] == 2, "Enter on Level Up bought the level")
    check(bought["prefs"]["PlayerPoint"]["value"] == points - 770, "for 770 points")
    script += "key escape\nwait 0.2\nkey escape\nwait 0.3\n"
    done = play(script)
    check(ui(done, "upgradePanel") is None, "two Escapes: back to the list, then the panel closed")
    check(not any(line.startswith(POINTER) for line in script.splitlines()),
          "the whole run used keys and the stick only")
    check.finish("keyboard_play")


if __name__ == "__main__":
    main()
