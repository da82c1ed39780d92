#!/usr/bin/env python3
"""The menus, end to end: a player with points in the save buys the shotgun, equips it, buys a
shop level, fires spread volleys that cost the shotgun's bullets, sees the shorter refill delay
in the award log, and finds the won prizes in the collection.

Usage: menus.py SHELFSHOT
"""
import os
import sqlite3
import sys
import tempfile

from e2e_support import (AWAY, OPENING, READY, RUN, Checks, Replay, aimed_shots, clear_of_the_prizes, load, log_lines,
                         run_game, ui)

POINTS = 5000


def seed_points(work, points):
    """Writes the points into the save the first run left, as an earlier session would have."""
    with sqlite3.connect(os.path.join(work, "save", "prefs.sqlite3")) as db:
        db.execute("INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('PlayerPoint', 0, ?)", (points,))


def under(dump, parent, name):
    """The UI entry `name` below the object called `parent`, or None."""
    return next((e for e in dump["ui"] if e["name"] == name and f"/{parent}/" in e["path"]), None)


def main():
    binary = os.path.abspath(sys.argv[1])
    check = Checks()

    def save_setup(work):
        run_game(binary, OPENING + "quit\n", work, *RUN)
        seed_points(work, POINTS)

    lines = ["wait 0.5",
             "tap upgradeButton", "wait 0.3", "tap PushUpgradePanelWeaponButton1", "wait 0.3",
             "tap purchaseButtons1", "wait 0.3", "dump bought.json",
             "tap equipButtons1", "wait 0.3", "dump equipped.json",
             "tap weaponUpgradePanelBackButton", "wait 0.3", "tap upgradePanelCloseButton", "wait 0.3",
             "tap shopButton", "wait 0.3", "tap levelUpButton_GoodsSpawnTimeReduction", "wait 0.3",
             "dump shop.json", "tap PushShopPanelCloseButton", "wait 0.3", "dump ready.json", ""]
    menus = "\n".join(lines)
    replay = Replay(binary, *RUN, save_setup=save_setup)
    # The first volley goes wide of the shelves, so no prize falls and the count shows its cost.
    clear = clear_of_the_prizes(replay(menus + READY + AWAY))
    check(clear is not None and clear >= 1, f"the view turned away clear of every prize ({clear} gaps away)")
    first = menus + READY + AWAY + "release\nwait 2.5\ndump first.json\n"
    script = aimed_shots(replay, first, 4)
    with tempfile.TemporaryDirectory() as work:
        save_setup(work)
        run_game(binary, script + "wait 6\ntap collectionButton\nwait 0.5\ndump collection.json\nquit\n", work, *RUN)
        log = log_lines(work)

        bought = load(work, "bought.json")
        check(bought["prefs"]["ShotGunLevel"]["value"] == 1, "the shotgun is bought")
        check(bought["prefs"]["PlayerPoint"]["value"] == POINTS - 600, f"for 600 points: {bought['prefs']['PlayerPoint']}")
        check(bought["prefs"].get("ShotMode", {"value": 0})["value"] == 0, "buying does not equip")
        equipped = load(work, "equipped.json")
        check(equipped["prefs"]["ShotMode"]["value"] == 1, "the shotgun is equipped")
        caption = under(equipped, "equipButtons1", "caption")
        check(caption and caption.get("text") == "Equipped", f"its button says so: {caption}")

        shop = load(work, "shop.json")
        check(shop["prefs"]["GoodsSpawnTimeReductionLevel"]["value"] == 1, "a shop level is bought")
        check(shop["prefs"]["PlayerPoint"]["value"] == POINTS - 600 - 1400, "for 1400 points")
        ready = load(work, "ready.json")
        name = ui(ready, "currentWeaponName")
        check(name and name.get("text") == "Shotgun", f"the HUD shows the shotgun: {name}")
        check((ui(ready, "pointText") or {}).get("text") == str(POINTS - 2000), "and the points left")

        volleys = sum("9個のポイントから3個選択します" in line for line in log)
        check(volleys == 5, f"every release fired a three-pellet volley ({volleys} of 5)")
        first = load(work, "first.json")
        count = (ui(first, "bulletCountText") or {}).get("text", "")
        check(count.replace(" ", "").startswith("9/"), f"a volley costs the level-1 shotgun's one bullet: {count!r}")
        delays = [line for line in log if "GoodsSpawnDelayTime is" in line]
        check(delays, "at least one prize was won and its slot refills")
        check(all(line.endswith("GoodsSpawnDelayTime is 9.9") for line in delays),
              f"after the shorter delay of shop level 1: {delays[:3]}")

        collection = load(work, "collection.json")
        won = {int(k[len("NumberOfGoodsWon"):]) for k, v in collection["prefs"].items()
               if k.startswith("NumberOfGoodsWon") and v["value"] > 0}
        check(won, "prizes were won")
        for i in range(24):
            entry = under(collection, f"goodsButtons{i}", "goodsName")
            text = entry and entry.get("text")
            if i in won:
                check(text and text != "???", f"won prize {i} is named in the collection: {entry}")
            else:
                check(text == "???", f"prize {i} is still a question mark: {entry}")
    check.finish("menus")


if __name__ == "__main__":
    main()
