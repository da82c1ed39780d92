#!/usr/bin/env python3
"""Playing on after the network went: the real game synchronises with a real time server
(chronyd on loopback), the server goes away, and later starts in the same boot play on the
clock anchored to the boot clock. Another boot, or a device clock wound a day forward, must not
give bullets back.

Usage: offline_clock.py SHELFSHOT ASSETS_DIR
"""
import csv
import os
import re
import sqlite3
import sys
import tempfile
import time

import e2e_support
from e2e_support import AWAY, Checks, TimeServer, free_udp_port, load, log_lines, run_game, ui

READY = "wait 0.5\ntap PushAgreeButton\nwait 0.3\ntap PushHelpPanelCloseButton\n"
# As far down as the view turns, under the lowest board, so no prize is won (a win gives its
# bullet back).
SHOOT = e2e_support.READY + AWAY + "release\nwait 2.5\n"
# Long enough for the one configured server to time out (net.timeout_seconds is 2 s).
OFFLINE_WAIT = "wait 4\n"
EPOCH_2020 = 1577836800
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def anchor_record(work):
    db = sqlite3.connect(os.path.join(work, "save", "prefs.sqlite3"))
    try:
        row = db.execute("SELECT value FROM records WHERE key = 'RealtimeClockAnchor'").fetchone()
    finally:
        db.close()
    return row[0] if row else None


def server_times(lines):
    """The server times the bullet counter logged in `lines`, in order."""
    return [int(m.group(1)) for line in lines if (m := re.search("現在のサーバー時刻は(-?[0-9]+)です", line))]


def countdown(dump):
    timer = ui(dump, "countDownTimerText")
    return int(timer["text"]) if timer and timer.get("text", "").isdigit() else None


def main():
    binary, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with open(os.path.join(assets, "tables", "Entity_PlayerStatus.csv"), encoding="utf-8") as f:
        capacity = int(list(csv.DictReader(f))[0]["MaxBulletCount"])
    check = Checks()

    with tempfile.TemporaryDirectory() as work:
        port = free_udp_port()
        server_arg = ("--time-server", f"127.0.0.1:{port}")
        with TimeServer(port):
            run_game(binary, READY + "wait 3\n" + SHOOT + "dump shot.json\nquit\n", work, *server_arg)
        shot = load(work, "shot.json")
        full = shot["prefs"].get("FullRecoveryTime", {}).get("value")
        check(ui(shot, "bulletCountText")["text"] == f"{capacity - 1} / {capacity}", "online: a shot spends a bullet")
        anchor = anchor_record(work)
        check(anchor and anchor.startswith("2 ") and len(anchor.split()) == 5, f"the synchronisation is kept in the save: {anchor}")
        check("RealtimeClockAnchor" not in shot["prefs"], "under its own record, not a game key")

        # chronyd is gone: the same boot plays on, on the anchored clock.
        started = time.time() - EPOCH_2020
        logged = len(log_lines(work))  # the log file collects every run
        run_game(binary, OFFLINE_WAIT + "dump offline.json\n" + SHOOT + "dump offline_shot.json\nquit\n", work,
                 *server_arg)
        ended = time.time() - EPOCH_2020
        run_log = log_lines(work)[logged:]
        served = server_times(run_log)
        offline, offline_shot = load(work, "offline.json"), load(work, "offline_shot.json")
        check(ui(offline, "errorMessage") is None, "no connection error on the anchored clock")
        count = ui(offline, "bulletCountText")
        check(count and count.get("text") == f"{capacity - 1} / {capacity}", f"the spent bullet is still missing: {count}")
        # chronyd served this machine's clock, so the anchored one must still agree with it.
        check(served and started - 1 <= served[0] <= ended + 1,
              f"the anchored server time {served[:1]} lies within the run ({started:.0f}..{ended:.0f})")
        # The countdown runs on the real clock from the recomputation on: at most for as long as
        # the whole run took, however a loaded machine stretched the 4 s wait.
        left = countdown(offline)
        due = (full - served[0]) % 60 if served and full else None
        check(left is not None and due is not None and due - (ended - started) - 1 <= left <= due,
              f"the countdown runs on the same clock: {left} s shown, {due} s due at the recomputation")
        button = ui(offline, "bulletButton")
        check(button and button.get("interactable") is True, f"the gun is usable offline: {button}")
        count = ui(offline_shot, "bulletCountText")
        check(count and count.get("text") == f"{capacity - 2} / {capacity}", f"an offline shot spends a bullet: {count}")
        check(offline_shot["prefs"]["FullRecoveryTime"]["value"] == full + 60,
              "and moves the full-recovery time on by one interval of the same clock")
        check(any("serving the clock anchored" in line for line in run_log), "the log says so")

        # The device clock wound forward a day: the bullets stay missing.
        env = dict(os.environ, LD_PRELOAD=FAKETIME, FAKETIME="+1d", FAKETIME_DONT_FAKE_MONOTONIC="1")
        if os.path.exists(FAKETIME):
            run_game(binary, OFFLINE_WAIT + "dump wound.json\nquit\n", work, *server_arg, env=env)
            wound = load(work, "wound.json")
            count = ui(wound, "bulletCountText")
            check(count and count.get("text") == f"{capacity - 2} / {capacity}",
                  f"a device clock a day ahead refills nothing: {count}")
            check(ui(wound, "errorMessage") is None, "and the anchored clock still serves")
        else:
            check(False, "libfaketime is not installed (scripts/setup installs faketime)")

        # Another boot: the anchor is not trusted, and the disconnected behaviour holds.
        fake = os.path.join(work, "boot_id")
        with open(fake, "w") as f:
            f.write("00000000-0000-4000-8000-000000000000\n")
        settings = os.path.join(work, "other_boot.toml")
        with open(settings, "w") as f:
            f.write(f'[net]\nboot_id_file = "{fake}"\n')
        run_game(binary, OFFLINE_WAIT + "dump reboot.json\nquit\n", work, *server_arg, "--settings", settings)
        reboot = load(work, "reboot.json")
        check(ui(reboot, "errorMessage") is not None, "after a reboot the connection error shows")
        button = ui(reboot, "bulletButton")
        check(button is None or button.get("interactable") is False, f"and the gun stays disabled: {button}")
        check(any("taken in another boot" in line for line in log_lines(work)), "the log says why")

        # The setting turns it off.
        with open(settings, "w") as f:
            f.write("[net]\noffline_anchor = false\n")
        run_game(binary, OFFLINE_WAIT + "dump off.json\nquit\n", work, *server_arg, "--settings", settings)
        check(ui(load(work, "off.json"), "errorMessage") is not None, "with the anchor turned off the error shows")

    check.finish("offline_clock")


if __name__ == "__main__":
    main()
