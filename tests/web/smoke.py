#!/usr/bin/env python3
"""The browser build end to end, in headless Chromium: the page's query carries the command line
and the script; the game agrees to the terms, readies the gun, aims, fires and is awarded; the
console shows no error; the save (on IndexedDB) holds the shot's stamina time and the award's
points, and a reload finds the same save; a booth screenshot shows a picture. Prints the frame
rate beside the native build's on the same script (whichever build scripts/test-web was given,
the debug one in scripts/test; bench/web-fps measures against the release build, like with
like), and the download sizes. On a phone's screen, upright and sideways at a device-pixel ratio
of 3, nothing covers a button or a prize (tests/e2e/covering.py).

Usage: smoke.py WEB_DIR NODE_MODULES NATIVE_BINARY
"""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from covering import coverings  # noqa: E402  (the native checks' rule)
from e2e_support import OPENING, Checks, aimed_shots, ui  # noqa: E402  (the native checks' aiming)

ROOT = os.path.join(HERE, "..", "..")
RUN = {"fixed-dt": "0.0166667", "seed": "5", "locale": "en"}
# The canvas size of both builds. Script coordinates and the dump's screen points are both in
# the 1920-wide reference, so aiming from the screen needs no scale for the smaller canvas.
VIEW = (960, 540)
SHOTS = 4
# Phones in CSS pixels, upright and sideways.
PHONES = ((390, 844), (844, 390))
# A fresh browser is a fresh device: it asks for the notification permission first.
WEB_OPENING = "wait 0.5\ntap PermissionDialogAllowButton\n" + OPENING


class Browser:
    """tests/web/browser.mjs: one headless Chromium profile, pages loaded one after another."""

    def __init__(self, modules, profile, view=VIEW, ratio=1):
        self.seconds = 0.0
        self.loading = None  # what the last page's loading screen said
        self.proc = subprocess.Popen(["node", os.path.join(HERE, "browser.mjs"), modules, profile,
                                      str(view[0]), str(view[1]), str(ratio)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        first = json.loads(self.proc.stdout.readline() or "{}")
        if "ready" not in first:
            sys.exit("headless Chromium did not start")

    def load(self, url, timeout=240):
        """The page's console lines [(type, text)] and its exit status (None on time-out)."""
        self.proc.stdin.write(json.dumps({"load": url, "timeout": timeout}) + "\n")
        self.proc.stdin.flush()
        lines = []
        while True:
            raw = self.proc.stdout.readline()
            if not raw:
                sys.exit("headless Chromium went away")
            msg = json.loads(raw)
            if "console" in msg:
                lines.append((msg["console"], msg["text"]))
            elif "exit" in msg:
                self.seconds = msg["seconds"]
                self.loading = msg.get("loading")
                return lines, msg["exit"]
            elif "timeout" in msg:
                return lines, None

    def close(self):
        self.proc.stdin.write(json.dumps({"quit": True}) + "\n")
        self.proc.stdin.flush()
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()  # our own child; Chromium's processes go with its pipe
            self.proc.wait()


def check_loading_screen(check, loading, lang, word):
    """The loading screen spoke the page's language, showed no byte counts and went away."""
    check(loading is not None, "the page has its loading screen")
    if loading:
        check(loading["lang"] == lang, f"the page's language is {lang}: {loading['lang']}")
        check(loading["text"] == word, f"the loading screen says {word!r}: {loading['text']!r}")
        check(not any(c.isdigit() for c in loading["text"]), "and shows no figures")
        check(not loading["shown"], "it is gone once the game runs")


def outputs(lines, kind):
    """{file: payload} of the game's "DUMP file json" / "SCREENSHOT file url" console lines."""
    out = {}
    for _, text in lines:
        if text.startswith(kind + " "):
            name, _, payload = text[len(kind) + 1:].partition(" ")
            out[name] = payload
    return out


def frame_rate(lines):
    """Frames per second from the game's "frames: N in S s (F per second)" log line."""
    for text in lines:
        if "frames: " in text and "per second" in text:
            return float(text.split("(")[1].split()[0])
    return None


def png_pixels(data):
    """(width, height, bytes per pixel, rows) of an 8-bit RGB or RGBA PNG (what the game writes)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, bpp = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "expected 8-bit RGB or RGBA"
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows = zlib.decompress(idat), width * bpp, []
    prev = bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def region_means(width, height, bpp, rows, n=4):
    """Mean brightness of each of n x n regions."""
    means = []
    for ry in range(n):
        for rx in range(n):
            total = count = 0
            for y in range(ry * height // n, (ry + 1) * height // n, 4):
                row = rows[y]
                for x in range(rx * width // n, (rx + 1) * width // n, 4):
                    total += row[bpp * x] + row[bpp * x + 1] + row[bpp * x + 2]
                    count += 3
            means.append(total / max(1, count))
    return means


def native_frame_rate(binary, script_text):
    """The native build on the same script, windowed on SDL's offscreen driver."""
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "script.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write(script_text)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        settings = os.path.join(work, "settings.toml")
        with open(settings, "w", encoding="utf-8") as f:
            f.write(f"[window]\nwidth = {VIEW[0]}\nheight = {VIEW[1]}\n")  # the browser's canvas size
        args = [binary, "--data-dir", os.path.join(work, "save"), "--log", os.path.join(work, "game.log"),
                "--script", script, "--settings", settings]
        for k, v in RUN.items():
            args += ["--" + k, v]
        subprocess.run(args, cwd=work, env=env, capture_output=True, timeout=300)
        with open(os.path.join(work, "game.log"), encoding="utf-8") as f:
            return frame_rate(f.read().splitlines())


def only_loopback(script=__file__):
    """Runs `script` (this one by default) again in a network namespace of its own with only
    loopback up, so nothing it starts can reach beyond this machine; returns when that is not
    allowed here (no user namespaces), and the run goes on as it is."""
    if os.environ.get("SHELF_WEB_NETNS") or not shutil.which("unshare") or not shutil.which("ip"):
        return
    probe = subprocess.run(["unshare", "-rn", "ip", "link", "set", "lo", "up"], capture_output=True)
    if probe.returncode != 0:
        print("web smoke: no network namespace on this machine; Chromium's own switches keep it local")
        return
    env = dict(os.environ, SHELF_WEB_NETNS="1")
    done = subprocess.run(["unshare", "-rn", "sh", "-c", 'ip link set lo up && exec "$@"', "sh",
                           sys.executable, os.path.abspath(script), *sys.argv[1:]], env=env)
    sys.exit(done.returncode)


def main():
    only_loopback()
    if os.environ.get("SHELF_WEB_NETNS"):
        print("web smoke: in a network namespace with only loopback")
    web, modules, native = (os.path.abspath(a) for a in sys.argv[1:4])
    check = Checks()
    scripts = os.path.join(web, "smoke-test")
    os.makedirs(scripts, exist_ok=True)
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "serve-web"), "--dir", web],
                              stdout=subprocess.PIPE, text=True)
    profile = tempfile.mkdtemp(prefix="shelf-chromium-")
    browser = None
    try:
        base = server.stdout.readline().split()[-1]
        browser = Browser(modules, profile)

        def page(script_name, text, **extra):
            with open(os.path.join(scripts, script_name), "w", encoding="utf-8") as f:
                f.write(text)
            query = "&".join(f"{k}={v}" for k, v in {**RUN, **extra, "script": "smoke-test/" + script_name}.items())
            lines, status = browser.load(f"{base}?{query}")
            print(f"web smoke: {script_name}: exit {status} after {browser.seconds:.1f} s", flush=True)
            errors = [t for kind, t in lines if kind == "error"]
            check(status == 0, f"{script_name}: the game exited with {status}")
            if status != 0 or errors:
                print("\n".join(f"  {kind}: {t[:200]}" for kind, t in lines if not t.startswith(("DUMP", "SCREENSHOT"))))
            check(not errors, f"{script_name}: console errors: {errors[:5]}")
            return lines

        # The loading screen, in each language.
        page("en.txt", "wait 0.5\nquit\n", **{"data-dir": "/scratch"})
        check_loading_screen(check, browser.loading, "en", "Loading…")
        page("ja.txt", "wait 0.5\nquit\n", locale="ja", **{"data-dir": "/scratch"})
        check_loading_screen(check, browser.loading, "ja", "読み込み中…")

        def replay(script):
            """The game on `script` on a save kept in memory only (not the browser's store)."""
            lines = page("aim.txt", script + "dump aim.json\nquit\n", **{"data-dir": "/scratch"})
            dump = json.loads(outputs(lines, "DUMP").get("aim.json", "null") or "null")
            if not dump:
                sys.exit("web smoke: no dump from the page:\n" + "\n".join(t for _, t in lines[-30:]))
            return dump

        # Each shot aimed from the screen, each drag checked by a page of its own.
        opening = WEB_OPENING + "screenshot booth.png\n"
        play = aimed_shots(replay, opening, SHOTS) + "wait 2\nscreenshot after.png\ndump after.json\nquit\n"

        # The real run, on the browser's store: terms, ready, aim, fire, award.
        lines = page("play.txt", play)
        after = json.loads(outputs(lines, "DUMP").get("after.json", "null") or "null")
        check(after is not None, "the played page dumped its state")
        log = [t for _, t in lines]
        awards = sum("パネルを表示します" in t for t in log)
        check(awards >= 1, "at least one prize was knocked down and awarded")
        if after:
            prefs = after["prefs"]
            points = prefs.get("PlayerPoint", {}).get("value", 0)
            check(points > 0, f"the award's points are in the save ({points})")
            check("FullRecoveryTime" in prefs, "the shot's stamina time is in the save")
            shown = ui(after, "pointText")
            check(shown and shown.get("text") == str(points), f"and the points on the HUD: {shown}")

            # A reload finds the same save.
            again_lines = page("again.txt", "wait 0.5\ndump again.json\nquit\n")
            again = json.loads(outputs(again_lines, "DUMP").get("again.json", "null") or "null")
            check(again is not None, "the reloaded page dumped its state")
            if again:
                for key in ("PlayerPoint", "FullRecoveryTime"):
                    check(again["prefs"].get(key) == prefs.get(key),
                          f"{key} after the reload: {again['prefs'].get(key)} (was {prefs.get(key)})")
                won = {k for k in prefs if k.startswith("NumberOfGoodsWon")}
                check(all(again["prefs"].get(k) == prefs[k] for k in won), "the prizes won after the reload")

        after_shot = outputs(lines, "SCREENSHOT").get("after.png", "")
        if after_shot:
            with open(os.path.join(ROOT, "build", "web-smoke-after.png"), "wb") as f:
                f.write(base64.b64decode(after_shot.split(",", 1)[1]))  # to look at
        shot = outputs(lines, "SCREENSHOT").get("booth.png", "")
        check(shot.startswith("data:image/png;base64,"), "the booth screenshot reached the console")
        if shot:
            png = base64.b64decode(shot.split(",", 1)[1])
            with open(os.path.join(ROOT, "build", "web-smoke-booth.png"), "wb") as f:
                f.write(png)  # to look at
            means = region_means(*png_pixels(png))
            check(max(means) - min(means) > 20, f"the booth screenshot is not blank (regions {means})")
            check(len({round(m / 8) for m in means}) >= 4, "its regions differ from each other")

        # A phone, upright and sideways: the HUD and the aiming view, nothing over a button or a
        # prize. Each its own browser and profile (a fresh device), on a save kept in memory.
        browser.close()
        browser = None
        for phone in PHONES:
            phone_profile = tempfile.mkdtemp(prefix="shelf-chromium-")
            browser = Browser(modules, phone_profile, phone, 3)
            try:
                name = f"phone-{phone[0]}x{phone[1]}.txt"
                lines = page(name, WEB_OPENING + "wait 1\ndump hud.json\ntap bulletButton\nwait 1.5\n"
                             "dump aim.json\nquit\n", **{"data-dir": "/scratch"})
                dumps = outputs(lines, "DUMP")
                for dump_name, aiming in (("hud.json", False), ("aim.json", True)):
                    dump = json.loads(dumps.get(dump_name, "null") or "null")
                    check(dump is not None, f"{name}: {dump_name} arrived")
                    if dump and aiming:
                        check(ui(dump, "reticle") is not None, f"{name}: the gun is readied")
                    for breach in coverings(dump, aiming) if dump else []:
                        check(False, f"{name}, {dump_name}: {breach}")
            finally:
                browser.close()
                browser = None
                shutil.rmtree(phone_profile, ignore_errors=True)

        web_fps = frame_rate(log)
        native_fps = native_frame_rate(native, play)
        sizes = {n: os.path.getsize(os.path.join(web, "shelfshot." + n)) for n in ("wasm", "data", "js")}
        ratio = f"{web_fps / native_fps:.2f}" if web_fps and native_fps else "?"
        print(f"web_smoke fps_web={web_fps} fps_native={native_fps} ratio={ratio} native={native} "
              + " ".join(f"{n}_bytes={b}" for n, b in sizes.items()))
    finally:
        try:
            if browser:
                browser.close()
        finally:
            server.terminate()
            server.wait(timeout=10)
            shutil.rmtree(profile, ignore_errors=True)
            shutil.rmtree(scripts, ignore_errors=True)
    check.finish("web_smoke")


if __name__ == "__main__":
    main()
