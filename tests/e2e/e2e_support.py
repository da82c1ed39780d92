"""What the end-to-end checks share: running the real binary on a script, reading its dumps,
and a real time server (chronyd) on a loopback port."""
import json
import math
import os
import pwd
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time


def device_allows_notifications(save):
    """The device already allowed the game's notifications (its own file in the data folder), so
    its permission dialog does not cover the booth at the first start. A test that wants the
    dialog presets `[notifications] permission` instead."""
    os.makedirs(save, exist_ok=True)
    path = os.path.join(save, "notification-permission.json")
    if not os.path.exists(path):
        with open(path, "w") as f:
            json.dump({"permission": "allowed"}, f)


def game_command(binary, script_text, work, *extra):
    device_allows_notifications(os.path.join(work, "save"))
    script = os.path.join(work, "script.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(script_text)
    return [binary, "--headless", "--locale", "en", "--data-dir", os.path.join(work, "save"),
            "--log", os.path.join(work, "game.log"), "--script", script, *extra]


def start_game(binary, script_text, work, *extra):
    """Starts the game headless on `script_text` in `work` without waiting for it."""
    return subprocess.Popen(game_command(binary, script_text, work, *extra), cwd=work,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def run_game(binary, script_text, work, *extra, timeout=180, env=None):
    """Runs the game headless on `script_text` in `work`; returns the completed process."""
    cmd = game_command(binary, script_text, work, *extra)
    done = subprocess.run(cmd, cwd=work, capture_output=True, text=True, timeout=timeout, env=env)
    if done.returncode != 0:
        sys.exit(f"{' '.join(cmd)} exited with {done.returncode}\n{done.stdout}\n{done.stderr}")
    return done


def load(work, name):
    with open(os.path.join(work, name), encoding="utf-8") as f:
        return json.load(f)


def log_lines(work):
    with open(os.path.join(work, "game.log"), encoding="utf-8") as f:
        return f.read().splitlines()


def ui(dump, name):
    """The active UI object called `name` in a dump, or None."""
    return next((e for e in dump["ui"] if e["name"] == name), None)


# Aiming the gun as a player does: the view and the drag that turns it.
EYE = (0.0, 4.0, 7.0)          # the aiming object's place when the gun is readied
SENSITIVITY = 0.1              # degrees per pixel of drag (the default setting)
# Terms agreed and the help closed: the booth as a returning player meets it.
OPENING = "wait 0.5\ntap PushAgreeButton\nwait 0.3\ntap PushHelpPanelCloseButton\nwait 0.5\n"
# A fixed frame time and seed, so two runs put the same prizes in the same places.
RUN = ["--fixed-dt", "0.0166667", "--seed", "5", "--clock", "device"]


def aim_at(target):
    """Pitch (+ down) and yaw (+ right) that put the reticle, the middle of the view, on
    `target`; the gun's line of fire crosses the reticle's point at the shelves."""
    d = [target[i] - EYE[i] for i in range(3)]
    n = math.sqrt(sum(c * c for c in d))
    return -math.degrees(math.asin(d[1] / n)), math.degrees(math.atan2(d[0], d[2]))


def shot_at(target):
    """The script lines that ready the gun, drag the aim onto `target` and fire on the release."""
    pitch, yaw = aim_at(target)
    dx, dy = yaw / SENSITIVITY, -pitch / SENSITIVITY
    return ["tap bulletButton", "wait 1.5", "press 900 500", f"drag 900 500 {900 + dx:.1f} {500 + dy:.1f} 0.3",
            "release"]


def prizes_by_the_middle(dump):
    """The prizes of a dump, those nearest the middle of the aiming view first."""
    prizes = [o for o in dump["objects"] if o["tag"] == "Goods"]
    prizes.sort(key=lambda o: abs(o["position"][0]) + abs(o["position"][1] - EYE[1]))
    return prizes


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def ntp_answers(port):
    """One SNTP client exchange: True once something answers like a server."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(0.2)
        request = bytearray(48)
        request[0] = (4 << 3) | 3  # version 4, client
        struct.pack_into("!I", request, 40, int(time.time()) + 2208988800)
        s.sendto(bytes(request), ("127.0.0.1", port))
        try:
            reply = s.recv(128)
        except OSError:
            return False
        return len(reply) >= 48 and (reply[0] & 7) == 4


class TimeServer:
    """chronyd serving its own clock on an unprivileged loopback port, with its configuration,
    pid and drift files in a temporary folder its own user can write; stopped by its pid."""

    def __init__(self, port=None):
        self.port = port or free_udp_port()
        self.dir = tempfile.mkdtemp(prefix="shelf-chrony-")
        self.proc = None

    def __enter__(self):
        exe = shutil.which("chronyd") or next(
            (p for p in ("/usr/sbin/chronyd", "/sbin/chronyd") if os.access(p, os.X_OK)), None)
        if not exe:
            sys.exit("chronyd is not installed (scripts/setup installs chrony)")
        if os.geteuid() == 0:
            try:
                user = pwd.getpwnam("_chrony")
                os.chown(self.dir, user.pw_uid, user.pw_gid)
            except KeyError:
                pass
        os.chmod(self.dir, 0o770)
        conf = os.path.join(self.dir, "chrony.conf")
        with open(conf, "w") as f:
            f.write(f"port {self.port}\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\n"
                    f"cmdport 0\nbindcmdaddress /\npidfile {self.dir}/chronyd.pid\ndriftfile {self.dir}/drift\n")
        log = open(os.path.join(self.dir, "chronyd.log"), "w")
        self.proc = subprocess.Popen([exe, "-x", "-d", "-f", conf], stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 10
        while not ntp_answers(self.port):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.__exit__(None, None, None)
                sys.exit(f"chronyd did not come up on port {self.port}; see {self.dir}/chronyd.log")
            time.sleep(0.1)
        return self

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


class Checks:
    def __init__(self):
        self.failures = []

    def __call__(self, ok, what):
        if not ok:
            self.failures.append(what)

    def finish(self, name):
        if self.failures:
            sys.exit(f"{name}:\n  " + "\n  ".join(self.failures))
        print(f"{name}: ok")
