#!/usr/bin/env python3
"""The browser build as a phone game, in headless Chromium (tests/web/phone.mjs): two tabs, a
reload in the middle of a save, a damaged stored entry, the notification prompt after each
answer, bad options, portrait and landscape at device-pixel ratio 3 with touch, and a second
visit with the network cut. The desktop build gives the exit status and message each bad
option must match.

Usage: phone.py WEB_DIR NODE_MODULES NATIVE_BINARY   (SHELF_PHONE_ONLY=tabs,save,... picks parts)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from smoke import ROOT, only_loopback  # noqa: E402

BAD_OPTIONS = ["seed=abc", "clock=bogus", "frames=1e99"]


def desktop_answers(binary, work):
    """{query: {"status", "message"}} of the desktop build on each bad option."""
    out = {}
    for query in BAD_OPTIONS:
        key, value = query.split("=", 1)
        done = subprocess.run([binary, "--headless", "--data-dir", os.path.join(work, "save"), "--" + key, value],
                              capture_output=True, text=True, timeout=120)
        line = next((l for l in done.stderr.splitlines() if l.startswith("shelfshot: ")), "")
        out[query] = {"status": done.returncode, "message": line[len("shelfshot: "):]}
    return out


def main():
    only_loopback(__file__)
    web, modules, native = (os.path.abspath(a) for a in sys.argv[1:4])
    work = tempfile.mkdtemp(prefix="shelf-phone-")
    try:
        answers = os.path.join(work, "native.json")
        with open(answers, "w", encoding="utf-8") as f:
            json.dump(desktop_answers(native, work), f)
        serve = os.path.join(ROOT, "scripts", "serve-web")
        return subprocess.run(["node", os.path.join(HERE, "phone.mjs"), modules, serve, web, work, answers]).returncode
    finally:
        shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    sys.exit(main())
