#!/usr/bin/env python3
"""Reminders reach the desktop, end to end: on a session bus of its own (dbus-daemon with its
own configuration) with a notification server that records what it receives, the real game
asks for the permission (the player allows), a bullet is spent, the game is minimised, the
refill delay passes on the device clock (a fixed frame time keeps that clock in step with the
frames, so the minute passes in a moment), and the server receives "bullets full" with the
string table's title and text; back in the game, it is taken off the desktop again. Where
there is no session bus at all, the same reminder is written to the log.

Usage: desktop_notifications.py SHELFSHOT ASSETS_DIR
"""
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from e2e_support import AWAY, READY, Checks, load, log_lines, run_game, ui

RUN = ["--fixed-dt", "0.0166667", "--seed", "5", "--clock", "device"]
SCRIPT = """wait 0.5
dump asking.json
tap PermissionDialogAllowButton
wait 0.3
tap PushAgreeButton
wait 0.3
tap PushHelpPanelCloseButton
wait 0.5
{shot}release
wait 3
pause
dump paused.json
wait 70
dump delivered.json
resume
wait 1
dump resumed.json
quit
""".format(shot=READY + AWAY)  # the view turned away from the shelves: a won prize would give its bullet back

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={dir}/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def python_with_dbus():
    for exe in (sys.executable, "/usr/bin/python3"):
        if exe and subprocess.run([exe, "-c", "import dbus, gi"], capture_output=True).returncode == 0:
            return exe
    sys.exit("no python3 with the dbus and gi modules (scripts/setup installs python3-dbus and python3-gi)")


def strings(assets, locale):
    with open(os.path.join(assets, "strings", "SystemStringTable.csv"), encoding="utf-8", newline="") as f:
        return {row["keys"]: row[locale] for row in csv.DictReader(f)}


def stop(proc):
    if proc and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()


def read_records(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def main():
    binary, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    daemon_exe = shutil.which("dbus-daemon")
    if not daemon_exe:
        sys.exit("dbus-daemon is not installed (scripts/setup installs it)")
    check = Checks()
    texts = strings(assets, "en")
    with tempfile.TemporaryDirectory() as work:
        conf = os.path.join(work, "bus.conf")
        with open(conf, "w") as f:
            f.write(BUS_CONFIG.format(dir=work))
        daemon = server = None
        try:
            daemon_log = open(os.path.join(work, "dbus-daemon.log"), "w")
            daemon = subprocess.Popen([daemon_exe, "--config-file", conf, "--nofork", "--print-address"],
                                      stdout=subprocess.PIPE, stderr=daemon_log, text=True)
            address = daemon.stdout.readline().strip()
            if not address:
                sys.exit("dbus-daemon did not start")
            env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
            record = os.path.join(work, "received.jsonl")
            server = subprocess.Popen([python_with_dbus(), os.path.join(os.path.dirname(__file__),
                                                                        "notification_server.py"), record],
                                      stdout=subprocess.PIPE, text=True, env=env)
            if server.stdout.readline().strip() != "ready":
                sys.exit("the notification server did not start")

            os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
            settings = os.path.join(work, "notify.toml")
            with open(settings, "w") as f:
                f.write('[notifications]\npermission = "ask"\n')
            run_game(binary, SCRIPT, work, *RUN, "--settings", settings)
            # The desktop's server records what reached it on its own time: wait for it, not a moment.
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline and len(read_records(record)) < 2:
                time.sleep(0.1)
            received = read_records(record)
        finally:
            stop(server)
            stop(daemon)

        asking = load(work, "asking.json")
        check(ui(asking, "PermissionDialogAllowButton") is not None, "the device's dialog asks first")
        paused = load(work, "paused.json")
        scheduled = paused["notifications"]
        check([n["number"] for n in scheduled] == [0, 1], f"two reminders scheduled at the pause: {scheduled}")
        check(paused["prefs"].get("NotificationSetting", {}).get("value") == 1, "notifications are on once allowed")
        delivered = load(work, "delivered.json")
        check([n["number"] for n in delivered["notifications"]] == [1], "the bullets-full one left the spool")
        notify = [r for r in received if r["call"] == "Notify"]
        check(len(notify) == 1, f"one notification reached the desktop: {received}")
        if notify:
            n = notify[0]
            check(n["summary"] == texts["NotificationTitle-BulletMax"], f"its title: {n['summary']!r}")
            check(n["body"] == texts["NotificationMessage-BulletMax"], f"its text: {n['body']!r}")
            check(n["app_name"] == "Shelfshot", f"from the game: {n['app_name']!r}")
            check(n["app_icon"].endswith("large_icon.png") and os.path.exists(n["app_icon"]),
                  f"with the game's icon: {n['app_icon']!r}")
            closed = [r for r in received if r["call"] == "CloseNotification"]
            check([c["id"] for c in closed] == [n["id"]], f"taken off the desktop on resume: {closed}")
        check(load(work, "resumed.json")["notifications"] == [], "nothing is left scheduled after the resume")
        check(any("LocalPushNotification has been deleted" in line for line in log_lines(work)), "the game cleared them")

    with tempfile.TemporaryDirectory() as work:
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={work}/no-bus-here"
        os.environ.pop("XDG_RUNTIME_DIR", None)
        settings = os.path.join(work, "notify.toml")
        with open(settings, "w") as f:
            f.write('[notifications]\npermission = "ask"\n')
        run_game(binary, SCRIPT, work, *RUN, "--settings", settings)
        log = log_lines(work)
        check(any("no session bus" in line for line in log), "without a session bus the game says so")
        wanted = f"{texts['NotificationTitle-BulletMax']} — {texts['NotificationMessage-BulletMax']}"
        check(any("shown (no desktop)" in line and wanted in line for line in log),
              "and the reminder lands in the log")
    check.finish("desktop_notifications")


if __name__ == "__main__":
    main()
