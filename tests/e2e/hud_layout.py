#!/usr/bin/env python3
"""Nothing covers what a player needs, on the real game's dumps: at 1280x720 and 1920x1080 in
both languages, the HUD and the aiming view on the device clock, and an offline start (the time
server's port closed) whose connection error must show, within the grace, uncovered by the
banner advert or anything else.

Usage: hud_layout.py SHELFSHOT
"""
import os
import subprocess
import sys
import tempfile

from covering import coverings
from e2e_support import OPENING, Checks, free_udp_port, game_command, load, ui

# Three seconds of grace, and one more for the advert network's banner to load.
ONLINE = OPENING + "wait 1\ndump hud.json\ntap bulletButton\nwait 1.5\ndump aim.json\nquit\n"
OFFLINE = OPENING + "wait 3.5\ndump offline.json\nquit\n"


def run_windowed(binary, script, work, width, height, *extra):
    """The game in a real (offscreen) window of that size, not headless: the size is the point."""
    settings = os.path.join(work, "window.toml")
    with open(settings, "w") as f:
        f.write(f"[window]\nwidth = {width}\nheight = {height}\n")
    cmd = [a for a in game_command(binary, script, work, "--settings", settings, *extra) if a != "--headless"]
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
    done = subprocess.run(cmd, cwd=work, capture_output=True, text=True, timeout=180, env=env)
    if done.returncode != 0:
        sys.exit(f"{' '.join(cmd)} exited with {done.returncode}\n{done.stdout}\n{done.stderr}")


def main():
    binary = os.path.abspath(sys.argv[1])
    check = Checks()
    for width, height in ((1280, 720), (1920, 1080)):
        for locale in ("en", "ja"):
            where = f"{width}x{height} {locale}"
            with tempfile.TemporaryDirectory() as work:
                run_windowed(binary, ONLINE, work, width, height, "--locale", locale, "--clock", "device")
                hud, aim = load(work, "hud.json"), load(work, "aim.json")
                check(ui(aim, "reticle") is not None, f"{where}: the gun is readied")
                for name, dump, aiming in (("HUD", hud, False), ("aiming", aim, True)):
                    for breach in coverings(dump, aiming):
                        check(False, f"{where}, {name}: {breach}")

            with tempfile.TemporaryDirectory() as work:  # a fresh save: the terms are asked again
                run_windowed(binary, OFFLINE, work, width, height, "--locale", locale, "--time-server",
                             f"127.0.0.1:{free_udp_port()}")
                offline = load(work, "offline.json")
                check(ui(offline, "errorMessage") is not None, f"{where}: offline, the connection error shows")
                check(ui(offline, "adBannerA") is not None, f"{where}: offline, with the banner advert up")
                for breach in coverings(offline, False):
                    check(False, f"{where}, offline: {breach}")
    check.finish("hud_layout")


if __name__ == "__main__":
    main()
