#!/usr/bin/env python3
"""The advert rewards, end to end through the real game: network A's consent form on a first
start in the EEA, the bullets shot down to 0, the refill offer taken and its advert watched;
then the boost taken against a real time server (chronyd on loopback), the game closed and
opened again with the boost's remainder on its button; and a prize won during a boost paying
twice the EXP and four times the base points of its row.

Usage: adverts.py SHELFSHOT ASSETS_DIR
"""
import csv
import itertools
import json
import os
import re
import sys
import tempfile
import time

from e2e_support import (DOWN, READY, RUN, Checks, Replay, TimeServer, aimed_shots, load, log_lines, run_game, ui,
                         under_the_prizes)

OPENING = "tap PushAgreeButton\nwait 0.3\ntap PushHelpPanelCloseButton\nwait 0.5\n"
# As far down as the view turns, under the lowest board: a won prize would give its bullet back.
SHOT = READY + DOWN + "release\nwait 1.4\n"
EEA = '[ads.a]\nregion = "eea"\nrewarded_seconds = 3.0\n'
BOOST_LABEL = re.compile(r"^Boosting!\n(\d+):(\d\d)$")


def boost_left(dump):
    """Seconds the boost button says are left, or None."""
    label = ui(dump, "adBoostButtonText")
    m = BOOST_LABEL.match(label["text"]) if label else None
    return int(m.group(1)) * 60 + int(m.group(2)) if m else None


def table(assets, name, column):
    with open(os.path.join(assets, "tables", name + ".csv"), encoding="utf-8") as f:
        return [float(row[column]) for row in csv.DictReader(f)]


def main():
    binary, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    capacity = int(table(assets, "Entity_PlayerStatus", "MaxBulletCount")[0])
    check = Checks()

    with TimeServer() as server, tempfile.TemporaryDirectory() as work:
        settings = os.path.join(work, "eea.toml")
        with open(settings, "w") as f:
            f.write(EEA)
        clock = ["--time-server", f"127.0.0.1:{server.port}", "--settings", settings]

        # A first start in the EEA: the consent form, then the bullets down to 0 and the refill.
        first = "wait 1\ndump consent.json\ntap consentAgreeButton\nwait 0.3\n" + OPENING + "wait 3\n"
        low = under_the_prizes(Replay(binary, *clock)(first + READY + DOWN))
        check(low is not None and low >= 0.5, f"the view turned down clear of every prize ({low} gaps below)")
        script = (first + SHOT * capacity + "dump empty.json\ntap showAdButton\nwait 0.3\ndump offer.json\n"
                  "tap PushConfirmAdYesOrNoButton0\nwait 1\ndump advert.json\nwait 2.5\ntap adCloseButton\n"
                  "wait 0.5\ndump reward.json\ntap PushOKButton\nwait 0.3\nquit\n")
        run_game(binary, script, work, *clock, timeout=240)
        consent, empty, offer = load(work, "consent.json"), load(work, "empty.json"), load(work, "offer.json")
        advert, reward = load(work, "advert.json"), load(work, "reward.json")
        check(ui(consent, "consentAgreeButton") is not None, "the consent form shows on a first start in the EEA")
        with open(os.path.join(work, "save", "ads-a-consent.json"), encoding="utf-8") as f:
            check(json.load(f).get("choice") == "agreed", "the consent service remembers the choice in its own file")
        count = ui(empty, "bulletCountText")
        check(count and count["text"] == f"0 / {capacity}", f"{capacity} shots empty the gun: {count}")
        check(ui(empty, "showAdButton") is not None, "and the refill button takes the gun button's place")
        text = ui(offer, "confirmAdShowText")
        check(text and text["text"] == f"Watch a short ad to refill {capacity // 2} bullets?", f"the offer: {text}")
        check(ui(advert, "adCountDownText") is not None and ui(advert, "adCloseButton") is not None,
              "the advert covers the game with its countdown and close control")
        text = ui(reward, "getRewardText")
        check(text and text["text"] == "Bullets refilled!", f"the reward notice: {text}")
        count = ui(reward, "bulletCountText")
        check(count and count["text"] == f"{capacity // 2} / {capacity}", f"half the capacity back: {count}")

        # The boost, then closing and opening the game again.
        script = ("wait 3.5\ndump idle.json\ntap adBoostButton\nwait 0.3\ntap PushConfirmAdYesOrNoButton0\n"
                  "wait 3.5\ntap adCloseButton\nwait 0.5\ntap PushOKButton\nwait 1\ndump boosting.json\nquit\n")
        run_game(binary, script, work, *clock)
        idle, boosting = load(work, "idle.json"), load(work, "boosting.json")
        check(ui(idle, "consentAgreeButton") is None, "no consent form once the choice is made")
        end = boosting["prefs"].get("BoostEndTime", {}).get("value")
        check(end is not None, "the boost's end is in the save")
        before = boost_left(boosting)
        check(before is not None and 590 <= before <= 599, f"the boost counts down from 10:00: {before}")
        time.sleep(4)
        run_game(binary, "wait 3\ndump resumed.json\nquit\n", work, *clock)
        resumed = load(work, "resumed.json")
        left = boost_left(resumed)
        check(left is not None, f"the boost goes on after a restart: {ui(resumed, 'adBoostButtonText')}")
        if left is not None and end is not None:
            since2020 = time.time() - 1577836800
            check(abs(left - (end - since2020)) <= 3, f"with what the clock says is left: {left} vs {end - since2020:.0f}")
            check(before is None or left < before, f"less than before the restart: {left} after {before}")

    # A prize won during a boost: shots aimed as in the core loop, on the device clock.
    boost = ("wait 0.5\n" + OPENING + "wait 4\ntap adBoostButton\nwait 0.3\ntap PushConfirmAdYesOrNoButton0\n"
             "wait 10.5\ntap adCloseButton\nwait 0.5\ntap PushOKButton\nwait 0.5\n")
    script = aimed_shots(Replay(binary, *RUN), boost, 6)
    with tempfile.TemporaryDirectory() as work:
        run_game(binary, script + "wait 2\ndump after.json\nquit\n", work, *RUN)
        after, log = load(work, "after.json"), log_lines(work)
        check(boost_left(after) is not None, "the boost still runs after the shots")
        exp = table(assets, "Entity_GoodsExpAndPointData", "Exp")
        wins = {int(k[len("NumberOfGoodsWon"):]): v["value"] for k, v in after["prefs"].items()
                if k.startswith("NumberOfGoodsWon")}
        check(sum(wins.values()) >= 1, f"a prize was won during the boost: {wins}")
        triple = table(assets, "Entity_TripleChanceLevel", "Probability")[0]
        double = table(assets, "Entity_DoubleChanceLevel", "Probability")[0]
        draws3 = [float(l.rsplit(" ", 1)[1]) for l in log if "TripleChance Number is" in l]
        draws2 = [float(l.rsplit(" ", 1)[1]) for l in log if "DoubleChance Number is" in l]
        # Each award draws the triple chance, then the double chance; the prizes it paid for are
        # the save's win counters, in some order.
        mults = [3 if r3 < triple else 2 if r2 < double else 1 for r3, r2 in zip(draws3, draws2)]
        paid = [n for n, c in wins.items() for _ in range(c)]
        check(len(mults) == len(paid), f"one award per won prize: {mults} for {paid}")
        bases = {sum(int(exp[n]) * m for n, m in zip(order, mults))
                 for order in itertools.permutations(paid)}
        points = after["prefs"].get("PlayerPoint", {}).get("value", 0)
        check(any(points == 4 * b for b in bases), f"four times the base points: {points} for bases {sorted(bases)}")
        levels = int(after["prefs"].get("PlayerLevel", {}).get("value", 1))
        needed = table(assets, "Entity_PlayerStatus", "Exp")
        earned = sum(int(needed[lv]) for lv in range(1, levels)) + after["prefs"].get("PlayerEXP", {}).get("value", 0)
        check(2 * earned == points, f"and twice the EXP: {earned} EXP for {points} Pt")
    check.finish("adverts")


if __name__ == "__main__":
    main()
