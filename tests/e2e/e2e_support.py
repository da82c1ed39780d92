"""What the end-to-end checks share: running the real binary on a script, reading its dumps,
and a real time server (chronyd) on a loopback port."""
import json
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


# Terms agreed and the help closed: the booth as a returning player meets it.
OPENING = "wait 0.5\ntap PushAgreeButton\nwait 0.3\ntap PushHelpPanelCloseButton\nwait 0.5\n"
# A fixed frame time and seed, so two runs put the same prizes in the same places.
RUN = ["--fixed-dt", "0.0166667", "--seed", "5", "--clock", "device"]

# Aiming as a player does, from what the screen shows alone: the gun is readied with the finger
# down in the middle of the canvas (reference pixels, origin bottom left), then dragged.
CANVAS = (1920.0, 1080.0)
PRESS = (960.0, 540.0)
READY = f"tap bulletButton\nwait 1.5\npress {PRESS[0]:.0f} {PRESS[1]:.0f}\n"
# The finger to the canvas's bottom edge: the view turns as far down as it goes.
DOWN = f"drag {PRESS[0]:.0f} {PRESS[1]:.0f} {PRESS[0]:.0f} 0 0.3\nwait 0.1\n"
PROBE = 20.0      # pixels of the first drag on each axis
ON_TARGET = 3.0   # reference pixels between the reticle's centre and the prize's
MAX_STEPS = 10


def drag_lines(drags):
    return "".join(f"drag {a:.2f} {b:.2f} {c:.2f} {d:.2f} 0.25\nwait 0.1\n" for a, b, c, d in drags)


def reticle_centre(dump):
    r = ui(dump, "reticle")["rect"]
    return (r[0] + r[2] / 2, r[1] + r[3] / 2)


def stands_at(prize, base):
    """Whether `prize` stands where `base` is (its "position" is its base)."""
    return sum((a - b) ** 2 for a, b in zip(prize["position"], base)) < 0.03 ** 2


def prize_at(dump, base):
    """The prize standing at `base`, or None."""
    return next((o for o in dump["objects"] if o["tag"] == "Goods" and stands_at(o, base)), None)


def nearest_the_reticle(dump, bases=None):
    """The prizes on the screen, those whose visible centre is nearest the reticle first; only
    those standing at one of `bases` when given (a knocked prize lies elsewhere)."""
    r = reticle_centre(dump)
    prizes = [o for o in dump["objects"] if o["tag"] == "Goods" and o["screen"] is not None
              and (bases is None or any(stands_at(o, b) for b in bases))]
    prizes.sort(key=lambda o: (o["screen"][0] - r[0]) ** 2 + (o["screen"][1] - r[1]) ** 2)
    return prizes


def rows_of(dump):
    """The prizes by board, lowest board first."""
    rows = {}
    for o in dump["objects"]:
        if o["tag"] == "Goods":
            rows.setdefault(round(o["position"][1], 1), []).append(o)
    return [rows[y] for y in sorted(rows)]


def under_the_prizes(dump):
    """How far the reticle's centre is below the lowest prize on the screen, in gaps between the
    two lowest boards there: half a gap or more keeps a shot under the lowest board."""
    rows = [[o["screen"][1] for o in row if o["screen"] is not None] for row in rows_of(dump)]
    if len(rows) < 2 or not rows[0] or not rows[1]:
        return None
    gap = sum(rows[1]) / len(rows[1]) - sum(rows[0]) / len(rows[0])
    return (min(rows[0]) - reticle_centre(dump)[1]) / gap if gap > 0 else None


def aim(play, before, base, first=None):
    """The drags that put the reticle on the visible centre of the prize standing at `base`, or
    None. `play(script)` runs the game from the start on `script` and returns its last dump (the
    same seed and frame time replay the same booth, which is how a script looks before it
    moves); `before` readies the gun and leaves the finger down (it ends with READY), and
    `first` may be its dump already.

    The first drag is a small probe towards the prize; how far the prize moved on the screen for
    it gives the drag's gain on each axis, and the later drags close the gap. Nothing here knows
    the camera, the muzzle or the line of fire.
    """
    drags, pointer = [], list(PRESS)
    gain = [None, None]  # screen pixels the prize moves per pixel of drag
    last = None
    for _ in range(MAX_STEPS):
        dump = first if first is not None and not drags else play(before + drag_lines(drags))
        prize = prize_at(dump, base)
        if prize is None or prize["screen"] is None:
            return None
        r = reticle_centre(dump)
        s = prize["screen"]
        err = (s[0] - r[0], s[1] - r[1])
        if last is not None:
            for k in (0, 1):
                moved, dragged = s[k] - last[0][k], last[1][k]
                if abs(dragged) > 1 and abs(moved) > 1:
                    gain[k] = moved / dragged
        if abs(err[0]) < ON_TARGET and abs(err[1]) < ON_TARGET:
            return drags
        # Towards the prize: the view turns the way of the drag, so the prize moves against it.
        step = [(-err[k] / gain[k]) if gain[k] else (PROBE if err[k] > 0 else -PROBE) for k in (0, 1)]
        nxt = [min(max(pointer[k] + step[k], 0.0), CANVAS[k]) for k in (0, 1)]
        step = [nxt[k] - pointer[k] for k in (0, 1)]
        drags.append((pointer[0], pointer[1], nxt[0], nxt[1]))
        pointer = nxt
        last = (s, step)
    return None


class Replay:
    """play() for aim(): the game headless on a script in a fresh folder each time, its save
    first made by `save_setup(work)` when given; returns the dump the script ends with."""

    def __init__(self, binary, *extra, save_setup=None, timeout=180):
        self.binary, self.extra, self.save_setup, self.timeout = binary, extra, save_setup, timeout

    def __call__(self, script):
        with tempfile.TemporaryDirectory() as work:
            if self.save_setup:
                self.save_setup(work)
            run_game(self.binary, script + "dump aim.json\nquit\n", work, *self.extra, timeout=self.timeout)
            return load(work, "aim.json")


def aimed_shots(play, before, count, after_each="wait 3\n"):
    """`before` followed by `count` shots, each aimed from the screen at the standing prize
    nearest the reticle when the gun is readied and fired on the release; a missed prize may be
    tried again. Exits when the reticle cannot reach a prize."""
    script, bases = before, None
    for n in range(count):
        ready = play(script + READY)
        if bases is None:  # the slots prizes stand in, before any shot
            bases = [o["position"] for o in ready["objects"] if o["tag"] == "Goods"]
        standing = nearest_the_reticle(ready, bases)
        if not standing:
            sys.exit(f"shot {n + 1}: no prize stands on the screen")
        target = standing[0]
        drags = aim(play, script + READY, target["position"], first=ready)
        if drags is None:
            sys.exit(f"shot {n + 1}: the reticle never reached {target['name']} at {target['position']}")
        script += READY + drag_lines(drags) + "release\n" + after_each
    return script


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
