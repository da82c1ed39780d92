#!/usr/bin/env python3
"""A newcomer's first shots, end to end: the real game, played only from what the screen shows.

For each chosen prize the gun is readied and the finger drags until the reticle sits on the
prize's visible centre, read from dumps ("screen" of the prize, "rect" of the reticle); each
dump closes the loop, and how far the view moves per pixel of drag is learnt from the drags
themselves. Then the finger lifts and the prize must come off its shelf. Nothing here knows
the camera, the muzzle or the line of fire.

A run is replayed from the start for every dump (same seed, same frame time, so the same
booth), which is how a script can look before it moves.

Usage: aimed_shots.py SHELFSHOT
"""
import os
import sqlite3
import sys

from e2e_support import OPENING, READY, RUN, Checks, Replay, aim, drag_lines, prize_at, rows_of, run_game


class Shooter:
    def __init__(self, binary, save_setup=None):
        self.binary, self.save_setup = binary, save_setup
        self.replay = Replay(binary, *RUN, save_setup=save_setup)

    def play(self, body):
        """Runs the opening, readies the gun, then `body`; returns the last dump."""
        return self.replay(OPENING + READY + body)

    def aim(self, base):
        """Drags until the reticle is on the prize standing at `base`; returns the drags."""
        return aim(self.replay, OPENING + READY, base)

    def shoot(self, base, drags):
        """Fires from the aim `drags` reach; True if the prize left its place and was won (it
        reached the floor: a fresh save counts one win)."""
        dump = self.play(drag_lines(drags) + "release\nwait 3\n")
        wins = sum(v["value"] for k, v in dump["prefs"].items() if k.startswith("NumberOfGoodsWon"))
        gone = prize_at(dump, base)
        return (gone is None or gone["state"] == "won") and wins >= 1


def spread_save(work):
    """A save with the shotgun equipped, made by the game itself and then edited."""
    run_game(BINARY, "quit\n", work, *RUN)
    db = sqlite3.connect(os.path.join(work, "save", "prefs.sqlite3"))
    db.execute("INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('ShotMode', 0, 1)")
    db.commit()
    db.close()


def chosen_prizes(dump):
    """Ten prizes over all four boards: slots 0, 2 and 4 of the even boards, 1 and 3 of the odd."""
    rows = rows_of(dump)
    boards = [round(row[0]["position"][1], 1) for row in rows]
    picks = []
    for i, row in enumerate(rows):
        line = sorted(row, key=lambda o: o["position"][0])
        picks += line[0::2] if i % 2 == 0 else line[1::2]
    return boards, picks[:10]


def main():
    global BINARY
    BINARY = os.path.abspath(sys.argv[1])
    check = Checks()
    gun = Shooter(BINARY)
    start = gun.play("")
    boards, picks = chosen_prizes(start)
    prizes = [o for o in start["objects"] if o["tag"] == "Goods"]
    check(all(o["state"] == "standing" and 0 <= o["number"] < 24 for o in prizes),
          "every prize in the dump names its number and stands")
    check(start["bullets"]["count"] == start["bullets"]["max"] > 0, f"a full magazine while aiming ({start['bullets']})")
    check(len(boards) == 4, f"four boards of prizes ({len(boards)})")
    check(len({round(p["position"][1], 1) for p in picks}) == 4, "the chosen prizes are on all four boards")

    hits = []
    for p in picks:
        drags = gun.aim(p["position"])
        check(drags is not None, f"the reticle reached {p['name']} at {p['position']}")
        hit = drags is not None and gun.shoot(p["position"], drags)
        hits.append(hit)
        print(f"{p['name']:14} at {[round(v, 2) for v in p['position']]}: {'down' if hit else 'missed'}")
    print(f"aimed shots: {sum(hits)} of {len(hits)} knocked down")
    check(sum(hits) >= 9, f"at least 9 of 10 aimed shots knock their prize down ({sum(hits)})")

    # One spread volley, centred on the widest prize of the lowest board.
    spread = Shooter(BINARY, spread_save)
    first = spread.play("")
    low = [o for o in first["objects"] if o["tag"] == "Goods" and round(o["position"][1], 1) == boards[0]]
    target = next((o for o in low if o["name"] == "PaperBalloon"), low[len(low) // 2])
    drags = spread.aim(target["position"])
    check(drags is not None, "the reticle reached the spread volley's prize")
    volley_hit = drags is not None and spread.shoot(target["position"], drags)
    print(f"spread volley at {target['name']}: {'down' if volley_hit else 'missed'}")
    check(volley_hit, "a spread volley centred on a prize knocks it down")
    check.finish("aimed_shots")


if __name__ == "__main__":
    main()
