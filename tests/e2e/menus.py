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

from e2e_support import OPENING, RUN, Checks, load, log_lines, prizes_by_the_middle, run_game, shot_at, ui

POINTS = 5000
DROP = 0.25  # pellets are light and slow: aim above the prize for the fall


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
    with tempfile.TemporaryDirectory() as work:
        run_game(binary, OPENING + "dump start.json\nquit\n", work, *RUN)
        prizes = prizes_by_the_middle(load(work, "start.json"))
        seed_points(work, POINTS)

        lines = ["wait 0.5",
                 "tap upgradeButton", "wait 0.3", "tap PushUpgradePanelWeaponButton1", "wait 0.3",
                 "tap purchaseButtons1", "wait 0.3", "dump bought.json",
                 "tap equipButtons1", "wait 0.3", "dump equipped.json",
                 "tap weaponUpgradePanelBackButton", "wait 0.3", "tap upgradePanelCloseButton", "wait 0.3",
                 "tap shopButton", "wait 0.3", "tap levelUpButton_GoodsSpawnTimeReduction", "wait 0.3",
                 "dump shop.json", "tap PushShopPanelCloseButton", "wait 0.3", "dump ready.json"]
        # The first volley goes into the counter, so no prize falls and the count shows its cost.
        lines += ["tap bulletButton", "wait 1.5", "press 900 500", "drag 900 500 900 100 0.3", "release", "wait 2.5",
                  "dump first.json"]
        for p in prizes[:4]:
            x, y, z = p["position"]
            lines += shot_at((x, y + DROP, z))
            lines.append("wait 3")
        lines += ["wait 6", "tap collectionButton", "wait 0.5", "dump collection.json", "quit"]
        run_game(binary, "\n".join(lines) + "\n", work, *RUN)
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
        check(shop["prefs"]["PlayerPoint"]["value"] == POINTS - 600 - 150, "for 150 points")
        ready = load(work, "ready.json")
        name = ui(ready, "currentWeaponName")
        check(name and name.get("text") == "Shotgun", f"the HUD shows the shotgun: {name}")
        check((ui(ready, "pointText") or {}).get("text") == str(POINTS - 750), "and the points left")

        volleys = sum("9個のポイントから3個選択します" in line for line in log)
        check(volleys == 5, f"every release fired a three-pellet volley ({volleys} of 5)")
        first = load(work, "first.json")
        count = (ui(first, "bulletCountText") or {}).get("text", "")
        check(count.replace(" ", "").startswith("8/"), f"a volley costs the shotgun's two bullets: {count!r}")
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
