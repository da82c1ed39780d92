#!/usr/bin/env python3
"""The bullets on the server clock, end to end: the real game against a real time server
(chronyd on loopback), and against a port where nothing answers.

Usage: server_clock.py SHELFSHOT ASSETS_DIR
"""
import csv
import os
import subprocess
import sys
import tempfile

import time

import e2e_support
from e2e_support import AWAY, Checks, TimeServer, free_udp_port, load, run_game, start_game, ui

# Real time, not --fixed-dt: the clock exchanges happen in real seconds.
READY = "wait 0.5\ntap PushAgreeButton\nwait 0.3\ntap PushHelpPanelCloseButton\n"


def main():
    binary, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with open(os.path.join(assets, "tables", "Entity_PlayerStatus.csv"), encoding="utf-8") as f:
        capacity = int(list(csv.DictReader(f))[0]["MaxBulletCount"])
    check = Checks()

    with TimeServer() as server, tempfile.TemporaryDirectory() as work:
        # The shot goes as far down as the view turns, under the lowest board: a win would give
        # its bullet back.
        run_game(binary, READY + "wait 3\ndump synced.json\n" + e2e_support.READY + AWAY +
                 "release\nwait 2.5\ndump shot.json\nquit\n", work,
                 "--time-server", f"127.0.0.1:{server.port}")
        synced, shot = load(work, "synced.json"), load(work, "shot.json")
        count = ui(synced, "bulletCountText")
        check(count and count.get("text") == f"{capacity} / {capacity}", f"a fresh save starts full: {count}")
        button = ui(synced, "bulletButton")
        check(button and button.get("interactable") is True, f"the gun button is enabled: {button}")
        check(ui(synced, "errorMessage") is None, "no connection error with a server")
        count = ui(shot, "bulletCountText")
        check(count and count.get("text") == f"{capacity - 1} / {capacity}", f"a shot spends one bullet: {count}")
        check(ui(shot, "countDownText") is not None, "and starts the countdown")
        timer = ui(shot, "countDownTimerText")
        # The countdown runs on the real clock while the script waits in game time, which falls
        # behind when a loaded machine clamps long frames: a few seconds of slack.
        check(timer and timer.get("text") in ("60", "59", "58", "57", "56", "55"), f"of a minute: {timer}")
        check("FullRecoveryTime" in shot["prefs"], "the full-recovery time is stored")

    with tempfile.TemporaryDirectory() as work:
        silent = free_udp_port()
        run_game(binary, READY + "wait 9\ndump offline.json\nquit\n", work, "--time-server", f"127.0.0.1:{silent}")
        offline = load(work, "offline.json")
        check(ui(offline, "errorMessage") is not None, "no server: the error message shows")
        button = ui(offline, "bulletButton")
        check(button is None or button.get("interactable") is False, f"and the gun stays disabled: {button}")
        check("FullRecoveryTime" not in offline["prefs"], "and nothing is spent")

    # The server comes up while the game runs: the error goes and the gun is offered.
    with tempfile.TemporaryDirectory() as work:
        port = free_udp_port()
        game = start_game(binary, READY + "wait 8\ndump before.json\nwait 24\ndump after.json\nquit\n", work,
                          "--time-server", f"127.0.0.1:{port}")
        # The server comes up once the game has shown its error, however slowly it got there.
        deadline = time.monotonic() + 120
        while not os.path.exists(os.path.join(work, "before.json")) and game.poll() is None \
                and time.monotonic() < deadline:
            time.sleep(0.1)
        with TimeServer(port):
            output, _ = game.communicate(timeout=120)
        check(game.returncode == 0, f"the late-server run exits 0: {output}")
        before, after = load(work, "before.json"), load(work, "after.json")
        check(ui(before, "errorMessage") is not None, "the error shows before the server is up")
        check(ui(after, "errorMessage") is None, "and goes once it answers")
        button = ui(after, "bulletButton")
        check(button and button.get("interactable") is True, f"the gun is offered then: {button}")

    # The browser's way (--clock http): the Date header of an HTTP server, here the one that
    # serves the browser build, on a folder of its own.
    serve = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-web")
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "site"))
        http = subprocess.Popen([sys.executable, serve, "--dir", os.path.join(work, "site")],
                                stdout=subprocess.PIPE, text=True)
        try:
            url = http.stdout.readline().split()[-1]
            with open(os.path.join(work, "http.toml"), "w", encoding="utf-8") as f:
                f.write(f'[net]\ntime_url = "{url}"\n')
            run_game(binary, READY + "wait 3\ndump http.json\nquit\n", work, "--clock", "http",
                     "--settings", os.path.join(work, "http.toml"))
            dated = load(work, "http.json")
            check(ui(dated, "errorMessage") is None, "the Date header connects the clock")
            button = ui(dated, "bulletButton")
            check(button and button.get("interactable") is True, f"and the gun is offered: {button}")
        finally:
            http.terminate()
            http.wait(timeout=10)

    check.finish("server_clock")


if __name__ == "__main__":
    main()
